/*
 * Turns the three contact tables into the listing text and back, and builds address selector lists
 * from a table. Writing joins each row's first ColumnCount cells with CommaText into CR LF lines.
 * Reading splits the text with ListingLines; ApplyListing then parses each line with ReadCommaText
 * into fixed row counts and sets each table's ColumnCount from its last row. BuildAddressList
 * takes column 0 as the name and column 1 as the iD word, and skips the header row.
 */
#include "settings/contacts/ContactTable.h"

#include <algorithm>

#include "settings/contacts/CommaText.h"
#include "shared/Assert.h"
#include "shared/SharedState.h"

namespace {

constexpr std::size_t NameColumn = 0;
constexpr std::size_t WordColumn = 1;

}  // namespace

TContactTable TContactTable::Empty(TContactTableKind Kind) {
  const auto index = static_cast<std::size_t>(Kind);
  TContactTable table;
  // Each row starts with three empty cells, and the header row then gets its kind's titles. For
  // example, Group gives 512 rows with row 0 "Group", "Group iD Word", "Comment". ColumnCount
  // keeps its default of 3.
  table.Cells.assign(ContactTableRows[index], std::vector<std::string>(3));
  std::ranges::copy(ContactTableHeaders[index], table.Cells[0].begin());
  return table;
}

const std::string& TContactTable::Cell(std::size_t Row, std::size_t Column) const {
  // The static empty text lets a short row still return a reference. A Row out of range throws
  // std::out_of_range from at.
  static const std::string none;
  const std::vector<std::string>& row = Cells.at(Row);
  return Column < row.size() ? row[Column] : none;
}

std::string ListingText(const TContactTables& Tables) {
  std::string text;
  for (const TContactTable& table : Tables) {
    for (const std::vector<std::string>& row : table.Cells) {
      ORME_ASSERT(row.size() >= table.ColumnCount);
      // Cells beyond ColumnCount are left out of the listing.
      text += CommaText(std::span(row).first(table.ColumnCount));
      text += "\r\n";
    }
  }
  return text;
}

std::vector<std::string> ListingLines(std::string_view Text) {
  // Anything after a character 0 is dropped.
  Text = Text.substr(0, Text.find('\0'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    // When no terminator remains, npos is clamped to the size, so a last line without an ending is
    // still taken.
    const std::size_t end = std::min(Text.find_first_of("\r\n", pos), Text.size());
    lines.emplace_back(Text.substr(pos, end - pos));
    pos = end;
    // CR LF counts as one ending, but "a\r\r" gives "a" and an empty line. A final ending adds no
    // empty line, because the loop stops at the end of the text.
    if (pos < Text.size() && Text[pos] == '\r') ++pos;
    if (pos < Text.size() && Text[pos] == '\n') ++pos;
  }
  return lines;
}

void ApplyListing(TContactTables& Tables, const std::vector<std::string>& Lines) {
  ORME_ASSERT(Lines.size() >= ListingLineCount);
  std::size_t line = 0;
  for (std::size_t t = 0; t < ContactTableCount; ++t) {
    TContactTable& table = Tables[t];
    // Every table gets exactly its fixed row count, so missing rows are added empty and extra rows
    // are cut off.
    table.Cells.resize(ContactTableRows[t]);
    std::size_t lastFields = 0;
    for (std::vector<std::string>& row : table.Cells) {
      std::vector<std::string> fields = ReadCommaText(Lines[line++]);
      // A row only grows, never shrinks, so cells beyond a line's fields keep their old contents.
      if (row.size() < fields.size()) row.resize(fields.size());
      std::ranges::move(fields, row.begin());
      lastFields = fields.size();
    }
    // For example, a last line "x,y" gives 2 columns, and an empty last line reads as no fields
    // and gives 1.
    table.ColumnCount = std::max<std::size_t>(lastFields, 1);
    // Short rows are padded so that every row holds at least ColumnCount cells.
    for (std::vector<std::string>& row : table.Cells)
      if (row.size() < table.ColumnCount) row.resize(table.ColumnCount);
  }
}

TAddressList BuildAddressList(const TContactTable& Table, std::string_view FirstItem) {
  // Items and Words grow together and stay the same length, so index i of one matches index i of
  // the other.
  TAddressList list{{std::string(FirstItem)}, {NoWord}};
  for (std::size_t row = 1; row < Table.Cells.size(); ++row) {
    const std::string& name = Table.Cell(row, NameColumn);
    if (name.empty()) continue;
    // A table with a single column has no word cell, so every entry gets NoWord.
    const std::string& word =
        Table.ColumnCount > WordColumn ? Table.Cell(row, WordColumn) : std::string();
    list.Items.push_back(name);
    list.Words.push_back(word.empty() ? NoWord : word);
  }
  return list;
}
