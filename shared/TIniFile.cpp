#include "shared/TIniFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "shared/WholeFile.h"

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Every read of a key trims each line of its section; the standard search
// does it in one pass from each end.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// The name of a "[Name]" line, or false for any other line.
bool SectionName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  const std::size_t close = line.find(']');
  name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
  return true;
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The key and the raw value of a "Key=Value" line, or false.
bool KeyAndValue(std::string_view line, std::string_view& key, std::string_view& value) {
  if (IsComment(line)) return false;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  key = Trim(line.substr(0, equals));
  value = Trim(line.substr(equals + 1));
  return !key.empty();
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  return IsBlank(value.front()) || IsBlank(value.back()) ||
         (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front());
}

bool ParseInteger(std::string_view text, std::int32_t& result) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // One sign only: the number parser would take a second one.
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return false;
  result = static_cast<std::int32_t>(value);
  return true;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace

bool SameIniName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(A[i]) != lower(B[i])) return false;
  }
  return true;
}

void TIniFile::Open(const std::filesystem::path& File, std::size_t MaxBytes) {
  Path = File;
  Lines.clear();
  Dirty = false;
  ByteOrderMark = false;
  ReadFailure.clear();
  std::string text;
  const int error = ReadWholeFile(File, text, MaxBytes);
  if (error == ENOENT) return;
  if (error != 0) {
    ReadFailure = "Cannot read \"" + File.string() + "\": " + WholeFileReason(error, MaxBytes);
    return;
  }
  ByteOrderMark = text.starts_with(Utf8ByteOrderMark);
  if (ByteOrderMark) text.erase(0, Utf8ByteOrderMark.size());
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      Lines.push_back(text.substr(start));
      break;
    }
    Lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

TIniFile::TPlace TIniFile::Find(std::string_view Section, std::string_view Key) const {
  TPlace place{Lines.size(), Lines.size(), Lines.size()};
  std::size_t i = 0;
  std::string_view name;
  for (; i < Lines.size(); ++i) {
    if (SectionName(Lines[i], name) && SameIniName(name, Section)) break;
  }
  if (i == Lines.size()) return place;
  place.SectionLine = i;
  place.EndLine = i + 1;
  // Every read scans its section, so each line is trimmed once here.
  for (++i; i < Lines.size(); ++i) {
    const std::string_view line = Trim(Lines[i]);
    if (line.empty()) continue;
    if (line.front() == '[') break;  // the next section
    place.EndLine = i + 1;
    std::string_view key, value;
    if (place.KeyLine == Lines.size() && KeyAndValue(line, key, value) && SameIniName(key, Key))
      place.KeyLine = i;
  }
  return place;
}

bool TIniFile::Lookup(std::string_view Section, std::string_view Key, std::string& Value) const {
  const TPlace place = Find(Section, Key);
  if (place.KeyLine == Lines.size()) return false;
  std::string_view key, value;
  KeyAndValue(Lines[place.KeyLine], key, value);
  Value = Unquoted(value);
  return true;
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key,
                                 std::string_view Default) const {
  std::string value;
  return Lookup(Section, Key, value) ? value : std::string(Default);
}

std::int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                                   std::int32_t Default) const {
  std::string text;
  std::int32_t value = 0;
  return Lookup(Section, Key, text) && ParseInteger(text, value) ? value : Default;
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(std::string_view Section, std::string_view Key) const {
  std::string value;
  return Lookup(Section, Key, value);
}

bool TIniFile::SectionExists(std::string_view Section) const {
  return Find(Section, {}).SectionLine != Lines.size();
}

std::vector<TIniFile::TSectionLine> TIniFile::ReadSectionLines(std::string_view Section) const {
  std::vector<TSectionLine> result;
  const TPlace place = Find(Section, {});
  if (place.SectionLine == Lines.size()) return result;
  for (std::size_t i = place.SectionLine + 1; i < place.EndLine; ++i) {
    const std::string& line = Lines[i];
    if (Trim(line).empty() || IsComment(line)) continue;
    TSectionLine entry;
    entry.Number = i + 1;
    std::string_view key, value;
    entry.IsKey = KeyAndValue(line, key, value);
    if (entry.IsKey) {
      entry.Key = key;
      entry.Value = Unquoted(value);
    }
    result.push_back(std::move(entry));
  }
  return result;
}

void TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  // A line break would end the line early and make the rest of the value a
  // line of its own, read back as a key or a section.
  Value = Value.substr(0, Value.find_first_of("\r\n"));
  std::string line(Key);
  line += '=';
  line += NeedsQuotes(Value) ? "\"" + std::string(Value) + "\"" : std::string(Value);
  const TPlace place = Find(Section, Key);
  if (place.KeyLine != Lines.size()) {
    if (Lines[place.KeyLine] == line) return;
    Lines[place.KeyLine] = line;
  } else if (place.SectionLine != Lines.size()) {
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(place.EndLine), line);
  } else {
    Lines.push_back("[" + std::string(Section) + "]");
    Lines.push_back(line);
  }
  Dirty = true;
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Key, std::int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

std::string TIniFile::Text() const {
  std::string text(ByteOrderMark ? Utf8ByteOrderMark : std::string_view());
  for (const std::string& line : Lines) text += line + "\r\n";
  return text;
}

void TIniFile::UpdateFile() {
  if (!Dirty || Path.empty()) return;
  // What could not be read is not known, so writing would lose it.
  if (!ReadFailure.empty()) throw EIniFileError(ReadFailure + "; it is not written over");
  if (const int error = ReplaceWholeFile(Path, Text(), 0600); error != 0)
    throw EIniFileError("Cannot write the settings file \"" + Path.string() +
                        "\": " + SystemReason(error));
  Dirty = false;
}
