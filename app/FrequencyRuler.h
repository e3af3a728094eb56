#pragma once

// The marks of the waterfall's frequency ruler: where each kHz label and
// minor tick goes for a waterfall span and a ruler height. Plain arithmetic,
// drawn by the displays' ruler painter. The highest frequency is at the top;
// each label's leading "-" is the tick at the waterfall's edge.

#include <string>
#include <vector>

struct RulerMark {
  int Y;             // pixels from the ruler's top to the text's top
  std::string Text;  // "- 4.5", "- 11k", or "-" for a minor tick
};

// WtfRange: 0 (0..4800 Hz), 1 (0..12000 Hz) or 2 (0..24000 Hz); height in
// pixels; decimalSeparator: the system's. Marks in drawing order; none
// for another span value.
std::vector<RulerMark> RulerMarks(int WtfRange, int height, const std::string& decimalSeparator);
