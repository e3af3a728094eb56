/*
 * Keeps the picture as width_ equal slots of one vector, slot s starting at s x height_. AddColumn
 * moves newest_ on by one slot, wrapping round, and Column counts X from the slot after newest_.
 * SetHeight copies each slot's top rows into a new vector.
 */
#include "dsp/WaterfallColumns.h"

#include <algorithm>
#include <cstddef>

namespace {

std::size_t Size(int Width, int Height) {
  return static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
}

}  // namespace

// newest_ starts at the last slot, so the first AddColumn returns slot 0.
TWaterfallColumns::TWaterfallColumns(int Width, int Height)
    : width_(std::max(Width, 1)),
      height_(std::max(Height, 0)),
      newest_(width_ - 1),
      pixels_(Size(width_, height_), Black) {}

std::span<const std::uint32_t> TWaterfallColumns::Column(int X) const {
  // With width 4 and newest_ at 1, X = 0 reads slot 2, the oldest, and X = 3 reads slot 1.
  const int slot = (newest_ + 1 + X) % width_;
  return std::span(pixels_).subspan(Size(slot, height_), static_cast<std::size_t>(height_));
}

std::span<std::uint32_t> TWaterfallColumns::AddColumn() {
  newest_ = (newest_ + 1) % width_;
  return std::span(pixels_).subspan(Size(newest_, height_), static_cast<std::size_t>(height_));
}

void TWaterfallColumns::SetHeight(int Height) {
  Height = std::max(Height, 0);
  if (Height == height_) return;
  std::vector<std::uint32_t> resized(Size(width_, Height), Black);
  const auto kept = static_cast<std::ptrdiff_t>(std::min(Height, height_));
  for (int slot = 0; slot < width_; ++slot) {
    const auto from = pixels_.begin() + static_cast<std::ptrdiff_t>(Size(slot, height_));
    std::copy(from, from + kept, resized.begin() + static_cast<std::ptrdiff_t>(Size(slot, Height)));
  }
  pixels_ = std::move(resized);
  height_ = Height;
}
