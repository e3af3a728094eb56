#include "settings/contacts/CommaText.h"

namespace {

constexpr char Quote = '"';
constexpr char Delimiter = ',';

auto Code(char c) { return static_cast<unsigned char>(c); }

// Blanks and control characters, the only ones skipped between fields.
bool IsSpacing(char c) { return Code(c) >= 1 && Code(c) <= 32; }

bool NeedsQuotes(const std::string& cell) {
  for (const char c : cell)
    if (Code(c) <= 32 || c == Quote || c == Delimiter) return true;
  return false;
}

// The quoted field that starts at Line[pos] (its opening quote); pos ends one
// past the closing quote, or at the end of the line when there is none.
std::string QuotedField(std::string_view line, std::size_t& pos) {
  std::string field;
  ++pos;
  while (pos < line.size()) {
    if (line[pos] != Quote) {
      field += line[pos++];
    } else if (pos + 1 < line.size() && line[pos + 1] == Quote) {
      field += Quote;
      pos += 2;
    } else {
      ++pos;
      break;
    }
  }
  return field;
}

}  // namespace

std::string CommaText(std::span<const std::string> Cells) {
  std::string line;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) line += Delimiter;
    const std::string& cell = Cells[i];
    if (!NeedsQuotes(cell)) {
      line += cell;
      continue;
    }
    line += Quote;
    for (const char c : cell) {
      if (c == Quote) line += Quote;
      line += c;
    }
    line += Quote;
  }
  return line;
}

std::vector<std::string> ReadCommaText(std::string_view Line) {
  Line = Line.substr(0, Line.find('\0'));
  std::vector<std::string> fields;
  std::size_t pos = 0;
  const auto skipSpacing = [&] {
    while (pos < Line.size() && IsSpacing(Line[pos])) ++pos;
  };
  skipSpacing();
  while (pos < Line.size()) {
    if (Line[pos] == Quote) {
      fields.push_back(QuotedField(Line, pos));
    } else {
      const std::size_t start = pos;
      while (pos < Line.size() && Code(Line[pos]) > 32 && Line[pos] != Delimiter) ++pos;
      fields.emplace_back(Line.substr(start, pos - start));
    }
    skipSpacing();
    if (pos < Line.size() && Line[pos] == Delimiter) {
      if (pos + 1 == Line.size()) fields.emplace_back();
      ++pos;
      skipSpacing();
    }
  }
  return fields;
}
