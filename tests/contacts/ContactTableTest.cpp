// The tables as plain data: the listing they make, the way a listing is put
// back into them, and the address lists built from them.

#include "settings/contacts/ContactTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/SharedState.h"
#include "tests/support/ContactListSupport.h"

namespace {

TEST(ContactTable, AnEmptyListingHasTheHeadersAndOneLinePerRow) {
  const std::string listing = ListingText(EmptyContactTables());
  const std::vector<std::string> lines = ListingLines(listing);
  ASSERT_EQ(lines.size(), ListingLineCount);
  EXPECT_EQ(lines[0], "CallSign,\"CallSign iD Word\",Comment");
  EXPECT_EQ(lines[1], ",,");
  EXPECT_EQ(lines[128], "Group,\"Group iD Word\",Comment");
  EXPECT_EQ(lines[640], "For,\"Personal iD Word\",Comment");
  EXPECT_EQ(lines[1151], ",,");
  EXPECT_TRUE(listing.ends_with(",,\r\n"));
  EXPECT_EQ(listing.size(), 37u + 31 + 32 + 1149 * 4);  // three headers, 1149 empty rows
}

// CR LF, a lone LF and a lone CR each end a line, so "\n\r" is two empty lines. No empty line
// follows a final line end, and a character 0 ends the text.
TEST(ContactTable, ListingLinesEndAtCrLfOrCrLfAndACharacterZeroEndsTheText) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"last without end", {"last without end"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingLines(c.text), c.lines) << c.text;
}

// Line i of the listing goes to a row of the table whose block holds it, header line included. A
// line with fewer fields overwrites only those fields, and lines past the last block are ignored.
TEST(ContactTable, ApplyingAListingFillsRowsAndKeepsCellsBeyondShortLines) {
  TContactTables tables = EmptyContactTables();
  TContactTable& calls = tables[0];
  calls.Cells[3] = {"old0", "old1", "old2"};

  std::vector<std::string> lines = ListingLines(ListingText(EmptyContactTables()));
  lines[0] = "Own,Word,Note";  // the header row comes from the listing too
  lines[3] = "R3,word3";       // two fields: column 2 keeps its text
  lines[128 + 7] = "G7,\"group word\",\"a, comment\"";
  lines.push_back("beyond the tables");
  ApplyListing(tables, lines);

  EXPECT_EQ(calls.Cells[0], (std::vector<std::string>{"Own", "Word", "Note"}));
  EXPECT_EQ(calls.Cells[3], (std::vector<std::string>{"R3", "word3", "old2"}));
  EXPECT_EQ(tables[1].Cells[7], (std::vector<std::string>{"G7", "group word", "a, comment"}));
  for (const TContactTable& table : tables) EXPECT_EQ(table.ColumnCount, 3u);
}

// Each table's ColumnCount is the field count of its block's last line, at least 1. ListingText
// writes only that many columns, so a one-column table writes its header as "CallSign", and a
// four-column table writes its empty rows as ",,,".
TEST(ContactTable, TheColumnCountFollowsTheLastLineOfEachBlock) {
  std::vector<std::string> lines = ListingLines(ListingText(EmptyContactTables()));
  lines[127] = "only";      // one field
  lines[639] = "";          // no field at all: still one column
  lines[1151] = "a,b,c,d";  // four
  TContactTables tables = EmptyContactTables();
  ApplyListing(tables, lines);
  EXPECT_EQ(tables[0].ColumnCount, 1u);
  EXPECT_EQ(tables[1].ColumnCount, 1u);
  EXPECT_EQ(tables[2].ColumnCount, 4u);
  const std::vector<std::string> again = ListingLines(ListingText(tables));
  EXPECT_EQ(again[0], "CallSign");  // only the columns shown are written
  EXPECT_EQ(again[641], ",,,");
  EXPECT_EQ(again[1151], "a,b,c,d");
}

// The list starts with the given label paired with NoWord. Each row with a non-empty name follows
// in row order, with its word, or NoWord when the word is empty. A row with a word but no name is
// left out.
TEST(ContactTable, AddressListsHoldOneItemPerNamedRow) {
  TContactTable groups = TContactTable::Empty(TContactTableKind::Group);
  groups.Cells[5] = {"Net5", "five", "c"};
  TAddressList list = BuildAddressList(groups, "Each and All");
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Each and All", "Net5"}));
  EXPECT_EQ(list.Words, (std::vector<std::string>{NoWord, "five"}));

  groups.Cells[2] = {"", "word without a name", ""};
  groups.Cells[9] = {"NoKey", "", "comment"};
  groups.Cells[511] = {"Last", "w", ""};
  list = BuildAddressList(groups, "Each and All");
  EXPECT_EQ(list.Items, (std::vector<std::string>{"Each and All", "Net5", "NoKey", "Last"}));
  EXPECT_EQ(list.Words, (std::vector<std::string>{NoWord, "five", NoWord, "w"}));
}

}  // namespace
