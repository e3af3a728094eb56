#pragma once

// The waterfall's picture, kept column by column. Every input buffer adds
// one column as high as the display, and the display shows it at once: a
// column that is one stretch of memory is written and read in a few cache
// lines, where a picture kept row by row costs a cache line, and often a
// page, per row for every buffer. The columns are a ring: the newest takes
// the place of the oldest, so nothing is moved as the picture scrolls.
// Pixels are 0xFFRRGGBB, opaque, as the screen takes them.

#include <cstdint>
#include <span>
#include <vector>

class TWaterfallColumns {
 public:
  static constexpr std::uint32_t Black = 0xFF000000;

  // A black picture of at least one column; a height below 0 counts as 0.
  TWaterfallColumns(int Width, int Height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Column X of the picture as it scrolls, top row first: 0 is the oldest,
  // width() - 1 the newest.
  std::span<const std::uint32_t> Column(int X) const;
  // The oldest column becomes the newest, to be written by the caller.
  std::span<std::uint32_t> AddColumn();
  // A new height: every column keeps its top rows, and rows added below
  // are black.
  void SetHeight(int Height);

 private:
  int width_ = 0;
  int height_ = 0;
  int newest_ = 0;                     // the ring slot of the newest column
  std::vector<std::uint32_t> pixels_;  // slot after slot, each height_ pixels
};
