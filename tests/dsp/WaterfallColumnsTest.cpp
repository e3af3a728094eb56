// The waterfall's column ring: columns come out oldest first however often
// the ring has turned, and a new height keeps each column's top rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/WaterfallColumns.h"

namespace {

constexpr std::uint32_t Black = TWaterfallColumns::Black;

// Writes column number N as N in every row.
void Add(TWaterfallColumns& columns, std::uint32_t n) {
  for (std::uint32_t& pixel : columns.AddColumn()) pixel = n;
}

std::vector<std::uint32_t> Row(const TWaterfallColumns& columns, int y) {
  std::vector<std::uint32_t> row;
  for (int x = 0; x < columns.width(); ++x)
    row.push_back(columns.Column(x)[static_cast<std::size_t>(y)]);
  return row;
}

}  // namespace

TEST(WaterfallColumns, ColumnsScrollOldestFirstAcrossTurns) {
  TWaterfallColumns columns(3, 2);
  EXPECT_EQ(Row(columns, 1), (std::vector<std::uint32_t>{Black, Black, Black}));
  Add(columns, 1);
  EXPECT_EQ(Row(columns, 0), (std::vector<std::uint32_t>{Black, Black, 1}));
  for (std::uint32_t n = 2; n <= 7; ++n) Add(columns, n);
  EXPECT_EQ(Row(columns, 0), (std::vector<std::uint32_t>{5, 6, 7}));
  EXPECT_EQ(Row(columns, 1), (std::vector<std::uint32_t>{5, 6, 7}));
}

TEST(WaterfallColumns, NewHeightKeepsTopRowsAndAddsBlackBelow) {
  TWaterfallColumns columns(2, 2);
  Add(columns, 1);
  Add(columns, 2);
  columns.SetHeight(4);
  ASSERT_EQ(columns.height(), 4);
  EXPECT_EQ(Row(columns, 1), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(Row(columns, 2), (std::vector<std::uint32_t>{Black, Black}));
  EXPECT_EQ(Row(columns, 3), (std::vector<std::uint32_t>{Black, Black}));
  Add(columns, 3);
  EXPECT_EQ(Row(columns, 3), (std::vector<std::uint32_t>{Black, 3}));
  columns.SetHeight(1);
  EXPECT_EQ(Row(columns, 0), (std::vector<std::uint32_t>{2, 3}));
  columns.SetHeight(0);  // a box squeezed to nothing
  EXPECT_TRUE(columns.AddColumn().empty());
  columns.SetHeight(1);
  EXPECT_EQ(Row(columns, 0), (std::vector<std::uint32_t>{Black, Black}));
}

TEST(WaterfallColumns, NoWidthStillHoldsTheNewestColumn) {
  TWaterfallColumns columns(0, 1);
  EXPECT_EQ(columns.width(), 1);
  Add(columns, 9);
  EXPECT_EQ(Row(columns, 0), (std::vector<std::uint32_t>{9}));
}
