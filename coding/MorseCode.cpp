#include "coding/MorseCode.h"

#include <array>
#include <utility>

namespace {

struct TMorseRow {
  unsigned char latin;     // 0 where only the Cyrillic letter has the code
  unsigned char cyrillic;  // Windows-1251
  std::string_view code;
};

constexpr TMorseRow LetterRows[] = {
    {'a', 224, "01"},   {'b', 225, "1000"}, {'c', 246, "1010"}, {'d', 228, "100"},
    {'e', 229, "0"},    {'f', 244, "0010"}, {'g', 227, "110"},  {'h', 245, "0000"},
    {'i', 232, "00"},   {'j', 233, "0111"}, {'k', 234, "101"},  {'l', 235, "0100"},
    {'m', 236, "11"},   {'n', 237, "10"},   {'o', 238, "111"},  {'p', 239, "0110"},
    {'q', 249, "1101"}, {'r', 240, "010"},  {'s', 241, "000"},  {'t', 242, "1"},
    {'u', 243, "001"},  {'v', 230, "0001"}, {'w', 226, "011"},  {'x', 252, "1001"},
    {'y', 251, "1011"}, {'z', 231, "1100"}, {0, 247, "1110"},   {0, 248, "1111"},
    {0, 253, "00100"},  {0, 254, "0011"},   {0, 255, "0101"},
};

constexpr std::pair<unsigned char, std::string_view> SignRows[] = {
    {'1', "01111"},  {'2', "00111"},  {'3', "00011"},  {'4', "00001"},  {'5', "00000"},
    {'6', "10000"},  {'7', "11000"},  {'8', "11100"},  {'9', "11110"},  {'0', "11111"},
    {'?', "001100"}, {'!', "110011"}, {'.', "000000"}, {',', "010101"}, {':', "111000"},
    {';', "10101"},  {'"', "010010"}, {'/', "10010"},  {'@', "011010"}, {'(', "101101"},
    {')', "101101"},
};

constexpr std::array<std::string_view, 256> MakeCodeTable() {
  std::array<std::string_view, 256> table{};
  for (const auto& row : LetterRows) {
    if (row.latin != 0) table[row.latin] = row.code;
    table[row.cyrillic] = row.code;
  }
  for (const auto& [ch, code] : SignRows) table[ch] = code;
  return table;
}

constexpr std::array<std::string_view, 256> CodeTable = MakeCodeTable();

// Latin A-Z and Cyrillic А-Я (192-223) to their small letters. The other
// Windows-1251 capitals (Ё and the non-Russian letters) have no code in either
// case, so they are left as they are.
unsigned char ToSmall(unsigned char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 192 && ch <= 223))
    return static_cast<unsigned char>(ch + 32);
  return ch;
}

void Append(ByteArray& stream, std::size_t units, std::uint8_t key) {
  stream.insert(stream.end(), units * MorseUnitSamples, key);
}

}  // namespace

std::string_view MorseCodeOf(char Ch) { return CodeTable[static_cast<unsigned char>(Ch)]; }

// Dot: 1 unit down; dash: 3 down; 1 unit up after every element and 3 more
// after every character. A character without a code is 7 units up plus those
// 3, so that it spaces words the way a blank does.
void BuildMorseStream(std::string_view Text, ByteArray& Stream) {
  Stream.clear();
  for (char raw : Text) {
    if (Stream.size() > MorseStreamLimit) break;
    const std::string_view code =
        MorseCodeOf(static_cast<char>(ToSmall(static_cast<unsigned char>(raw))));
    if (code.empty()) Append(Stream, 7, 0);
    for (char element : code) {
      Append(Stream, element == '1' ? 3 : 1, 1);
      Append(Stream, 1, 0);
    }
    Append(Stream, 3, 0);
  }
}
