#pragma once

// Maps the program's volume scale 0..65535 onto a mixer element's own range
// of raw steps and back. A value written and read back comes back unchanged
// even when the element has far fewer steps; a raw step set by another
// program is scaled. Used by TMixerControl for each control it found.

#include <cstdint>

class TMixerScale {
 public:
  static constexpr std::uint32_t FullScale = 65535;

  TMixerScale() = default;
  TMixerScale(long min, long max);

  // The raw step nearest to Value (values above FullScale count as
  // FullScale); the pair is remembered.
  long ToRaw(std::uint32_t Value);
  // The value of a raw step: the value last written when Raw is its step.
  std::uint32_t FromRaw(long Raw) const;

 private:
  long Min = 0, Max = 0;  // the element's raw range
  bool Written = false;
  std::uint32_t LastValue = 0;
  long LastRaw = 0;
};
