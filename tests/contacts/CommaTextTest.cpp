// The comma text of a table row, both ways, on the forms that reach the file.

#include "settings/contacts/CommaText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

TEST(CommaText, WritesEachCellBareOrQuoted) {
  const struct {
    Cells cells;
    std::string line;
  } cases[] = {
      {{"Group", "Group iD Word", "Comment"}, "Group,\"Group iD Word\",Comment"},
      {{"", "", ""}, ",,"},
      {{"UA9XYZ", "", "x"}, "UA9XYZ,,x"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a\"b"}, "\"a\"\"b\""},
      {{"a,b", "c"}, "\"a,b\",c"},
      {{" lead", "trail "}, "\" lead\",\"trail \""},
      {{"tab\there", "\x01", std::string(1, '\0')},
       "\"tab\there\",\"\x01\",\"" + std::string(1, '\0') + "\""},
      {{"\xCF\xF0\xE8\xE2\xE5\xF2", "\x7F\xFF"}, "\xCF\xF0\xE8\xE2\xE5\xF2,\x7F\xFF"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaText(c.cells), c.line) << c.line;
}

TEST(CommaText, ReadsFieldsAsTheListingIsRead) {
  const struct {
    std::string line;
    Cells fields;
  } cases[] = {
      {",,", {"", "", ""}},
      {"", {}},
      {"   ", {}},
      {"Group,\"Group iD Word\",Comment", {"Group", "Group iD Word", "Comment"}},
      {"  a , b", {"a", "b"}},
      {"a b", {"a", "b"}},  // a blank ends a bare field
      {"a\x01"
       "b",
       {"a", "b"}},       // so does a control character
      {"a,", {"a", ""}},  // a comma at the very end adds a field
      {"a, ", {"a"}},     // ... but not when blanks follow it
      {",", {"", ""}},
      {"\"\"", {""}},
      {"\"\",\"\"", {"", ""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"unclosed, and on", {"unclosed, and on"}},
      {"\"ab\"c,d", {"ab", "c", "d"}},
      {"\x01\x02 a", {"a"}},
      {std::string("a\0b,c", 5), {"a"}},  // a character 0 ends the line
      {"\xC0\xE1,\"\xE2 \xE3\"", {"\xC0\xE1", "\xE2 \xE3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCommaText(c.line), c.fields) << c.line;
}

TEST(CommaText, EveryRowWithoutCharacterZeroReadsBackAsItWasWritten) {
  const Cells rows[] = {
      {"", "", ""},
      {"R1ABC", "key word with blanks", "comment, with \"quotes\""},
      {"\"", "\"\"", ","},
      {" ", "\t", "\x1F"},
      {"\xC8\xE2\xE0\xED\xEE\xE2", "\xEA\xEB\xFE\xF7 \xF1\xEB\xEE\xE2\xEE", ""},
      {"", "", "last"},
      {"first", "", ""},
  };
  for (const Cells& row : rows) EXPECT_EQ(ReadCommaText(CommaText(row)), row) << CommaText(row);
}

}  // namespace
