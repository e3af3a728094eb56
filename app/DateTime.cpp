/*
 * Converts between the system clock and frame time values through the day-count helpers, using
 * only the time zone's standard offset.
 */
#include "app/DateTime.h"

#include <ctime>
#include <stdexcept>

#include "shared/DayCount.h"

int StandardBiasMinutes() {
  // tzset refreshes the timezone variable from the zone setting before it is read.
  tzset();
  // timezone: seconds west of UTC of the zone's standard time.
  return static_cast<int>(timezone / 60);
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CivilTime t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec;
  return DateTimeText(t, '.');
}

std::string TimestampToLocalText(const std::string& Stamp) {
  const std::int64_t ms = StampMilliseconds(StampValue(Stamp));
  // The bias is subtracted: with a bias of -60 (an hour east of UTC), 12:00 UTC reads as 13:00.
  const std::int64_t local = ms - static_cast<std::int64_t>(StandardBiasMinutes()) * 60000;
  return DateTimeText(CivilFromMilliseconds(local), ':');
}

bool SetClockFromTimestamp(const std::string& Stamp) {
  const std::int64_t value = StampValue(Stamp);
  std::int64_t ms = 0;
  try {
    ms = StampMilliseconds(value);
  } catch (const std::out_of_range&) {
    return false;  // a date no clock can hold is refused like any other
  }
  // Frame milliseconds are moved to the Unix epoch by subtracting UnixEpochDayCount days; times
  // before it are refused.
  const std::int64_t unixMs = ms - UnixEpochDayCount * MsPerDay;
  if (unixMs < 0) return false;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(unixMs / 1000);
  // The remainder becomes nanoseconds: 1500 ms gives 1 s and 500000000 ns.
  ts.tv_nsec = static_cast<long>(unixMs % 1000) * 1000000L;
  return clock_settime(CLOCK_REALTIME, &ts) == 0;
}
