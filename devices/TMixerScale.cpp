/*
 * Converts between the 0..65535 scale and an element's raw range with rounding, and caches the
 * last written pair.
 */
#include "devices/TMixerScale.h"

#include <algorithm>

namespace {

// a * b / c rounded to nearest, halves up; a, b, c >= 0, c > 0.
long long MulDivRound(long long a, long long b, long long c) { return (a * b + c / 2) / c; }

}  // namespace

// A max below min collapses the range to one step, so Max - Min is never negative.
TMixerScale::TMixerScale(long min, long max) : Min(min), Max(std::max(min, max)) {}

long TMixerScale::ToRaw(std::uint32_t Value) {
  const std::uint32_t value = std::min(Value, FullScale);
  const long raw = Min + static_cast<long>(MulDivRound(value, Max - Min, FullScale));
  Written = true;
  LastValue = value;
  LastRaw = raw;
  return raw;
}

std::uint32_t TMixerScale::FromRaw(long Raw) const {
  // The cache keeps a written value exact. With range 0..31, 32768 gives raw 16, which would scale
  // back to 33825.
  if (Written && Raw == LastRaw) return LastValue;
  if (Max == Min) return 0;
  const long raw = std::clamp(Raw, Min, Max);
  return static_cast<std::uint32_t>(MulDivRound(raw - Min, FullScale, Max - Min));
}
