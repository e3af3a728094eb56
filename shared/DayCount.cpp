/*
 * Converts between milliseconds since 1899-12-30 and calendar dates through a count of days from
 * 0000-03-01, shifted by DayZero. It also turns day counts into frame time values, reads such
 * values from text and checks their range. A stored value reaches a date through StampValue, then
 * StampMilliseconds, then CivilFromMilliseconds. The millisecond routines are exact integer
 * arithmetic; only DayCountFromCivil and StampFromDayCount pass through floating point.
 */
#include "shared/DayCount.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

// Days between 0000-03-01 and a civil date, the era-based method of
// H. Hinnant's "chrono-compatible low-level date algorithms".
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // a year. For example, 2000-02-29 is counted in year 1999.
  y -= m <= 2;
  // This is floor division, so negative years fall into the right 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // This is the day of the year counted from March 1. March gives (0+2)/5 = 0, and April gives
  // (153+2)/5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // A leap day is added every 4 years and removed every 100; the 400-year rule is carried by the
  // era.
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era always holds 146097 days.
  return era * 146097 + doe;
}

// Offset of 1899-12-30 in the count of DaysFromCivil.
const std::int64_t DayZero = DaysFromCivil(1899, 12, 30);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates toward zero, so -1 / 86400000 gives 0. The correction gives -1, which
  // makes ms = -1 read as 1899-12-29 23:59:59.999.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Day counts of 0001-01-01 and of the day after 9999-12-31.
const std::int64_t FirstDay = DaysFromCivil(1, 1, 1) - DayZero;
const std::int64_t EndDay = DaysFromCivil(10000, 1, 1) - DayZero;

}  // namespace

CivilTime CivilFromMilliseconds(std::int64_t ms) {
  const std::int64_t days = FloorDiv(ms, MsPerDay);
  // Because days is floored, rest always lies in 0 to MsPerDay - 1, even for negative ms.
  std::int64_t rest = ms - days * MsPerDay;

  const std::int64_t z = days + DayZero;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Subtracting the leap days that doe contains gives the year within the era, 0 to 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March, 0 to 11.
  const std::int64_t mp = (5 * doy + 2) / 153;

  CivilTime t;
  t.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // mp 10 and 11 map to January and February, and those belong to the year after the March-based
  // one.
  t.Year = static_cast<int>(yoe + era * 400 + (t.Month <= 2));
  t.Hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  t.Minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  t.Second = static_cast<int>(rest / 1000);
  t.Millisecond = static_cast<int>(rest % 1000);
  return t;
}

std::int64_t MillisecondsFromCivil(const CivilTime& t) {
  const std::int64_t days = DaysFromCivil(t.Year, t.Month, t.Day) - DayZero;
  return days * MsPerDay + t.Hour * 3600000LL + t.Minute * 60000LL + t.Second * 1000LL +
         t.Millisecond;
}

double DayCountFromCivil(const CivilTime& t) {
  return static_cast<double>(MillisecondsFromCivil(t)) / static_cast<double>(MsPerDay);
}

std::int64_t StampFromDayCount(double dayCount) {
  // The product is taken in long double and rounded in the current rounding mode. For example, 0.5
  // days gives 50000.
  return static_cast<std::int64_t>(std::nearbyintl(static_cast<long double>(dayCount) *
                                                   static_cast<long double>(StampUnitsPerDay)));
}

std::string DateTimeText(const CivilTime& t, char timeSeparator) {
  char text[40];
  // For example, 1899-12-30 noon with ':' gives "30.12.1899 12:00:00".
  std::snprintf(text, sizeof text, "%.2d.%.2d.%.4d %.2d%c%.2d%c%.2d", t.Day, t.Month, t.Year,
                t.Hour, timeSeparator, t.Minute, timeSeparator, t.Second);
  return text;
}

std::int64_t StampValue(const std::string& stamp) {
  const auto fail = [&stamp]() -> std::int64_t {
    throw std::invalid_argument("'" + stamp + "' is not a valid integer value");
  };
  std::size_t i = 0;
  while (i < stamp.size() && stamp[i] == ' ') ++i;
  bool negative = false;
  if (i < stamp.size() && (stamp[i] == '+' || stamp[i] == '-')) negative = stamp[i++] == '-';
  // An empty text, blanks alone or a lone sign all fail.
  if (i == stamp.size()) return fail();
  // Accumulate negatively so that the most negative value fits too.
  std::int64_t value = 0;
  for (; i < stamp.size(); ++i) {
    const char c = stamp[i];
    if (c < '0' || c > '9') return fail();
    const int digit = c - '0';
    // value is never positive. This test ensures value * 10 - digit cannot fall below the minimum.
    if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return fail();
    value = value * 10 - digit;
  }
  if (!negative) {
    // "9223372036854775808" without a minus sign reaches the minimum, which has no positive
    // counterpart.
    if (value == std::numeric_limits<std::int64_t>::min()) return fail();
    value = -value;
  }
  return value;
}

std::int64_t StampMilliseconds(std::int64_t value) {
  // Compare in units first so that the product cannot overflow.
  const std::int64_t first = FirstDay * StampUnitsPerDay;
  const std::int64_t end = EndDay * StampUnitsPerDay;
  if (value < first || value >= end) {
    throw std::out_of_range("'" + std::to_string(value) + "' is not a valid time value");
  }
  // For example, value 100000 gives 86400000 ms, which is 1899-12-31 00:00.
  return value * MsPerStampUnit;
}
