#pragma once

// The comma text of one row of a contact table: the line form in which the
// contact-list file keeps each row. Writing and reading are not mirror
// images (reading also accepts loose forms that writing never makes), and
// both must stay exactly as they are, because every stored list was written
// and is read this way. Text is Windows-1251 bytes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Cells in order, separated by single commas. A cell is written as it is when
// it is empty or holds no blank, no control character, no double quote and
// no comma; any other cell is put in double quotes, each double quote in it
// doubled. Three empty cells give ",,".
std::string CommaText(std::span<const std::string> Cells);

// The fields of Line. Characters 1 to 32 before a field and after it are
// skipped. A field that begins with a double quote runs to its closing
// quote, a doubled quote inside standing for one (without a closing quote,
// to the end of the line); any other field runs up to a comma or a character
// 0 to 32. A comma after a field is skipped with the characters 1 to 32 that
// follow it; a comma that ends the line adds one empty field. A character 0
// ends the line. So ",," reads as three empty fields, and "" as none.
std::vector<std::string> ReadCommaText(std::string_view Line);
