#pragma once

// The one reader of the UTC clock. Every part that needs "now" (the frame
// builder's time field and time-keyed key words, the detector's arrival
// stamp, the decoder's key time, the timed answer) reads it here into
// UtcSystemTime and UtcNow, so a test can run the whole modem on a clock of
// its own by replacing the source.

#include <cstdint>
#include <functional>

class TUtcClock {
 public:
  // Milliseconds since 1970-01-01 00:00 UTC.
  using TSource = std::function<std::int64_t()>;

  // On the system clock.
  TUtcClock();
  explicit TUtcClock(TSource source);

  void SetSource(TSource source);

  // Reads the clock into UtcSystemTime and UtcNow and returns UtcNow.
  double Read();
  // Reads the clock; the frame time value of now, Round(UtcNow x 100000).
  std::int64_t ReadStamp();

  std::int64_t UtcSystemTime = 0;  // milliseconds since 1899-12-30 00:00 UTC, of the last read
  double UtcNow = 0;               // the same as a day count (days since 1899-12-30)

 private:
  TSource Source;
};
