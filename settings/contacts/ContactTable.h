#pragma once

// The three tables of the contact list as plain data: the station's own call
// signs, the groups and the persons, each row a name, its iD word (the key
// word of addressed traffic) and a comment. Row 0 is the header row, which
// the file keeps as well. Built from the contact-list window's grids and put
// back into them; the contact-list file is their listing (ListingText). Text
// is Windows-1251 bytes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The three tables in the order of the listing.
enum class TContactTableKind { CallSign, Group, For };

inline constexpr std::size_t ContactTableCount = 3;
// Rows of each table, the header row included.
inline constexpr std::array<std::size_t, ContactTableCount> ContactTableRows = {128, 512, 512};
// Lines of a listing: every row of the three tables.
inline constexpr std::size_t ListingLineCount = 128 + 512 + 512;

// The header rows as a new window shows them.
inline const std::array<std::array<std::string, 3>, ContactTableCount> ContactTableHeaders = {{
    {"CallSign", "CallSign iD Word", "Comment"},
    {"Group", "Group iD Word", "Comment"},
    {"For", "Personal iD Word", "Comment"},
}};

struct TContactTable {
  // Cells[row][column]. Every row holds at least ColumnCount cells; a row
  // may hold more, which only a listing written by hand can give it.
  std::vector<std::vector<std::string>> Cells;
  std::size_t ColumnCount = 3;

  // A table of its kind with its header row and empty entries.
  static TContactTable Empty(TContactTableKind Kind);
  // The cell, or an empty text where the row is shorter.
  const std::string& Cell(std::size_t Row, std::size_t Column) const;
};

using TContactTables = std::array<TContactTable, ContactTableCount>;

// The comma text of every row of the three tables in order, each line ended
// by CR LF: what the contact-list file holds.
std::string ListingText(const TContactTables& Tables);

// The lines of a listing: a line ends at CR, at LF or at CR LF, and a
// character 0 ends the text.
std::vector<std::string> ListingLines(std::string_view Text);

// Puts lines 0 to 127, 128 to 639 and 640 to 1151 into the rows of the three
// tables, field c of a line into column c of its row; cells beyond a line's
// fields keep their contents. Each table's column count becomes the number of
// fields of its last line, at least 1. Lines beyond those are ignored; Lines
// must hold at least ListingLineCount of them.
void ApplyListing(TContactTables& Tables, const std::vector<std::string>& Lines);

// One address selector's items and the key word of each.
struct TAddressList {
  std::vector<std::string> Items;
  std::vector<std::string> Words;
};

// FirstItem with NoWord, then for each entry row (its name not empty) in order
// the name, with its iD word or NoWord when that is empty.
TAddressList BuildAddressList(const TContactTable& Table, std::string_view FirstItem);
