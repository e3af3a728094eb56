#pragma once

// The level-to-colour scale of the waterfall and of the demodulator's vector
// display: a hue running magenta, blue, cyan, green, yellow, red over levels 0
// to 32767, darker over the lower part of the scale.

#include <cstdint>

// The colour of Value (0 .. 32767) as three bytes; any other value, NaN
// included, is black.
void ColorMap(double Value, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

// The same colours worked out in extended precision throughout: the
// definition of the scale, which ColorMap gives bit for bit.
void ExtendedColorMap(double Value, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

// One colour byte: 0 for a zero Component, otherwise
// Component x Brightness x 255 rounded half to even. Both factors are in
// 0 .. 1 for every use in ColorMap.
std::uint8_t ColorComponent(double Component, double Brightness);
