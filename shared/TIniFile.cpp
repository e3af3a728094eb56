#include "shared/TIniFile.h"

#include <algorithm>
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

// Every line is trimmed as it is indexed; the standard search does it in one
// pass from each end.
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

char FoldedChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A name as the index of sections holds it: SameIniName(A, B) when
// Folded(A) == Folded(B).
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldedChar(c);
  return folded;
}

// The same for names that are the same (FNV-1a over the folded bytes).
std::size_t NameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(FoldedChar(c));
    hash *= 1099511628211u;
  }
  return static_cast<std::size_t>(hash);
}

// The first empty slot for Hash in a table whose size is a power of two
// and that has one.
template <class Slot>
std::size_t FreeSlot(const std::vector<Slot>& slots, std::size_t hash) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  while (slots[i].Line != 0) i = (i + 1) & mask;
  return i;
}

}  // namespace

bool SameIniName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (FoldedChar(A[i]) != FoldedChar(B[i])) return false;
  return true;
}

void TIniFile::Open(const std::filesystem::path& File, std::size_t MaxBytes) {
  Path = File;
  Clear();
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
      AppendLine(text.substr(start));
      break;
    }
    AppendLine(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

void TIniFile::Clear() {
  Blocks = std::vector<TBlock>(1);
  Sections.clear();
}

void TIniFile::IndexLine(TBlock& Block, std::size_t Line) {
  const std::string_view line = Block.Lines[Line];
  if (Trim(line).empty()) return;
  Block.EndLine = Line + 1;
  std::string_view key, value;
  if (!KeyAndValue(line, key, value)) return;
  // At most half the slots in use keeps the runs of taken slots short.
  if (2 * (Block.KeyCount + 1) > Block.Slots.size()) {
    std::vector<TBlock::TSlot> slots(std::max<std::size_t>(4, 2 * Block.Slots.size()));
    for (const TBlock::TSlot& slot : Block.Slots)
      if (slot.Line != 0) slots[FreeSlot(slots, slot.Hash)] = slot;
    Block.Slots = std::move(slots);
  }
  const std::size_t hash = NameHash(key);
  const std::size_t slot = KeySlot(Block, key, hash);
  if (Block.Slots[slot].Line != 0) return;  // a key of an earlier line
  Block.Slots[slot] = {hash, Line};
  ++Block.KeyCount;
}

std::size_t TIniFile::KeySlot(const TBlock& Block, std::string_view Key, std::size_t Hash) {
  const std::size_t mask = Block.Slots.size() - 1;
  for (std::size_t i = Hash & mask;; i = (i + 1) & mask) {
    const TBlock::TSlot& slot = Block.Slots[i];
    if (slot.Line == 0) return i;
    std::string_view key, value;
    if (slot.Hash == Hash && KeyAndValue(Block.Lines[slot.Line], key, value) &&
        SameIniName(key, Key))
      return i;
  }
}

std::size_t TIniFile::FindKey(const TBlock& Block, std::string_view Key) {
  if (Block.Slots.empty()) return NoLine;
  const std::size_t line = Block.Slots[KeySlot(Block, Key, NameHash(Key))].Line;
  return line != 0 ? line : NoLine;
}

void TIniFile::AppendLine(std::string Line) {
  std::string_view name;
  if (SectionName(Line, name)) {
    Sections.try_emplace(Folded(name), Blocks.size());
    Blocks.emplace_back().Lines.push_back(std::move(Line));
    return;
  }
  TBlock& block = Blocks.back();
  block.Lines.push_back(std::move(Line));
  if (Blocks.size() > 1) IndexLine(block, block.Lines.size() - 1);
}

void TIniFile::InsertLine(std::size_t Block, std::size_t Place, std::string Line) {
  std::string_view name;
  if (!SectionName(Line, name)) {
    // Only blank lines follow Place, so no key of the block moves.
    TBlock& block = Blocks[Block];
    block.Lines.insert(block.Lines.begin() + static_cast<std::ptrdiff_t>(Place), std::move(Line));
    IndexLine(block, Place);
    return;
  }
  // A key that reads as a section name starts a section of its own there:
  // every block after it moves, so the whole file is indexed again.
  std::vector<TBlock> old = std::move(Blocks);
  old[Block].Lines.insert(old[Block].Lines.begin() + static_cast<std::ptrdiff_t>(Place),
                          std::move(Line));
  Clear();
  for (TBlock& block : old)
    for (std::string& line : block.Lines) AppendLine(std::move(line));
}

TIniFile::TPlace TIniFile::Find(std::string_view Section, std::string_view Key) const {
  const auto section = Sections.find(Folded(Section));
  if (section == Sections.end()) return {Blocks.size(), NoLine};
  return {section->second, FindKey(Blocks[section->second], Key)};
}

bool TIniFile::Lookup(std::string_view Section, std::string_view Key, std::string& Value) const {
  const TPlace place = Find(Section, Key);
  if (place.KeyLine == NoLine) return false;
  std::string_view key, value;
  KeyAndValue(Blocks[place.Block].Lines[place.KeyLine], key, value);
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
  return Sections.contains(Folded(Section));
}

std::vector<TIniFile::TSectionLine> TIniFile::ReadSectionLines(std::string_view Section) const {
  std::vector<TSectionLine> result;
  const TPlace place = Find(Section, {});
  if (place.Block == Blocks.size()) return result;
  std::size_t before = 0;  // lines of the file before the section's
  for (std::size_t b = 0; b < place.Block; ++b) before += Blocks[b].Lines.size();
  const TBlock& block = Blocks[place.Block];
  for (std::size_t i = 1; i < block.EndLine; ++i) {
    const std::string& line = block.Lines[i];
    if (Trim(line).empty() || IsComment(line)) continue;
    TSectionLine entry;
    entry.Number = before + i + 1;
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
  if (place.Block == Blocks.size()) {
    AppendLine("[" + std::string(Section) + "]");
    AppendLine(std::move(line));
  } else if (place.KeyLine != NoLine) {
    // The key read back is the one found, so the index stays as it is.
    std::string& old = Blocks[place.Block].Lines[place.KeyLine];
    if (old == line) return;
    old = std::move(line);
  } else {
    InsertLine(place.Block, Blocks[place.Block].EndLine, std::move(line));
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
  std::size_t size = ByteOrderMark ? Utf8ByteOrderMark.size() : 0;
  for (const TBlock& block : Blocks)
    for (const std::string& line : block.Lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  if (ByteOrderMark) text += Utf8ByteOrderMark;
  for (const TBlock& block : Blocks) {
    for (const std::string& line : block.Lines) {
      text += line;
      text += "\r\n";
    }
  }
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
