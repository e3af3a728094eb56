#include "shared/UtcClock.h"

#include <chrono>
#include <utility>

#include "shared/DayCount.h"

namespace {

std::int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

TUtcClock::TUtcClock() : Source(SystemMilliseconds) {}

TUtcClock::TUtcClock(TSource source) : Source(std::move(source)) {}

void TUtcClock::SetSource(TSource source) { Source = std::move(source); }

double TUtcClock::Read() {
  UtcSystemTime = Source() + UnixEpochDayCount * MsPerDay;
  // The whole days plus the time of day as a fraction, each part rounded on
  // its own, as a date and a time of day add up to a day count.
  const std::int64_t days = UtcSystemTime / MsPerDay;
  const std::int64_t timeOfDay = UtcSystemTime % MsPerDay;
  UtcNow =
      static_cast<double>(days) + static_cast<double>(timeOfDay) / static_cast<double>(MsPerDay);
  return UtcNow;
}

std::int64_t TUtcClock::ReadStamp() { return StampFromDayCount(Read()); }
