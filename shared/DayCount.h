#pragma once

// Day counts as the modem's time values use them: days since 1899-12-30
// 00:00 with the time of day as fraction. A frame's time value is
// Round(UTC day count x 100000), so one unit is exactly 864 ms; the routines
// here work in whole milliseconds to stay exact. Used by the time texts of
// the main window and by whoever reads the UTC clock into a day count.

#include <cstdint>
#include <string>

inline constexpr std::int64_t MsPerDay = 86400000;
inline constexpr std::int64_t StampUnitsPerDay = 100000;
inline constexpr std::int64_t MsPerStampUnit = MsPerDay / StampUnitsPerDay;  // 864
inline constexpr std::int64_t UnixEpochDayCount = 25569;                     // 1970-01-01

// A calendar date and time of day (proleptic Gregorian calendar).
struct CivilTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// Milliseconds since 1899-12-30 00:00 to a calendar date and time; times
// before that day count backwards (floor division).
CivilTime CivilFromMilliseconds(std::int64_t ms);
std::int64_t MillisecondsFromCivil(const CivilTime& t);

// The day count of a date and time, milliseconds included.
double DayCountFromCivil(const CivilTime& t);

// A day count as a frame time value: Round(dayCount x 100000), halves to
// even, taken in extended precision where the product is exact.
std::int64_t StampFromDayCount(double dayCount);

// "DD.MM.YYYY HH?MM?SS" with '?' = timeSeparator; milliseconds dropped.
std::string DateTimeText(const CivilTime& t, char timeSeparator);

// A frame time value read as a decimal 64-bit integer (leading blanks and a
// sign allowed, as the class library's integer conversion does); anything
// else throws std::invalid_argument "'<text>' is not a valid integer value".
std::int64_t StampValue(const std::string& stamp);

// The milliseconds since 1899-12-30 of a time value. Values whose date lies
// outside the years 1 to 9999 throw std::out_of_range
// "'<value>' is not a valid time value".
std::int64_t StampMilliseconds(std::int64_t value);
