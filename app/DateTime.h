#pragma once

// The modem's time texts and its clock setting: the local time as a file
// name, a frame's time value as local time for display, and setting the
// system clock from a received time value. Used by the message log, the
// frame decoder and program start.

#include <string>

// Current local time as "DD.MM.YYYY HH.MM.SS" (the file-name form).
std::string NowText();

// The frame time value Stamp in local time as "DD.MM.YYYY HH:MM:SS". Local
// time applies the time zone's standard offset only: a frame's time reads
// the same in summer and in winter. Throws std::invalid_argument when Stamp
// is not a decimal integer and std::out_of_range for dates outside the years
// 1 to 9999.
std::string TimestampToLocalText(const std::string& Stamp);

// Sets the system clock (UTC) to the frame time value Stamp. Returns whether
// the system accepted it; without the right to change the clock it returns
// false and the clock stays as it was. Throws std::invalid_argument when
// Stamp is not a decimal integer.
bool SetClockFromTimestamp(const std::string& Stamp);

// The time zone's standard offset as a bias in minutes (UTC = local + bias),
// daylight saving not applied.
int StandardBiasMinutes();
