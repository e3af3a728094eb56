#pragma once

// A settings file with the semantics of a Windows profile file, held in
// memory: sections "[Name]" of "Key=Value" lines, names matched without
// regard to ASCII case, blanks around names and values ignored, a value in
// matching single or double quotes read without them. Reading a key that is
// absent, or an integer that is not a number, gives the caller's default;
// Booleans are integers, any non-zero value true. Writing replaces the
// key's line, or adds it at the end of its section (the section at the end
// of the file), and keeps every other line as it was, unknown keys,
// sections, comments and damaged lines included. A line whose first
// character other than a blank is ';' or '#' is a comment, never a key. The
// file is Windows-1251 bytes with CR LF line ends; a UTF-8 byte-order mark
// is skipped, and written back in front of the file when it had one: the
// first line after it may begin with a second one, which is then no section
// to a reader, and dropping the mark would make it one the next time.
//
// Nothing reaches the disk before UpdateFile, which writes a temporary file
// beside the real one and renames it over, so a crash never leaves half a
// file; a file that exists but could not be read is never written over.
// Plain C++: the settings file room of the main window and the contact list
// read and write through the one instance in the shared state; the network
// keys file is read with the same parser.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/WholeFile.h"

// A settings file that cannot be written; the text names the file and the
// system's reason.
class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether two section or key names are the same, ASCII case aside.
bool SameIniName(std::string_view A, std::string_view B);

class TIniFile {
 public:
  // One line of a section as a reader sees it.
  struct TSectionLine {
    std::size_t Number = 0;  // in the file, from 1
    bool IsKey = false;      // "Key=Value"; otherwise a line that no reader can use
    std::string Key;
    std::string Value;  // as ReadString gives it
  };

  // An empty file with no name; UpdateFile does nothing until Open.
  TIniFile() = default;

  // Reads File. A missing file reads as empty; one that exists but cannot be
  // read, is no regular file or holds more than MaxBytes reads as empty
  // too, and LoadError says why.
  void Open(const std::filesystem::path& File, std::size_t MaxBytes = MaxSettingsFileBytes);

  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;
  // Decimal, or hexadecimal after "$" or "0x", with an optional sign; a
  // value outside 32 bits or with anything else in it gives Default.
  std::int32_t ReadInteger(std::string_view Section, std::string_view Key,
                           std::int32_t Default) const;
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;
  bool ValueExists(std::string_view Section, std::string_view Key) const;
  bool SectionExists(std::string_view Section) const;
  // The lines of Section (its first occurrence) that are neither blank nor
  // comments, in file order.
  std::vector<TSectionLine> ReadSectionLines(std::string_view Section) const;

  // A value with blanks at either end, or one that a reader would take for
  // a quoted one, is written in double quotes so that it reads back exactly.
  // A value is one line: only what comes before its first line break is
  // written.
  void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Key, std::int32_t Value);
  void WriteBool(std::string_view Section, std::string_view Key, bool Value);

  // Writes the file when anything was written since it was read or last
  // written. Throws EIniFileError on failure, and for a file that could not
  // be read (LoadError); the old file is then intact and the changes stay
  // pending for the next attempt.
  void UpdateFile();

  // The whole file as UpdateFile writes it.
  std::string Text() const;

  const std::filesystem::path& FileName() const { return Path; }
  bool Modified() const { return Dirty; }
  const std::string& LoadError() const { return ReadFailure; }

 private:
  // The lines from one "[Name]" line up to the next one; the first block
  // holds those before any, and no reader looks there. Every key is found
  // through the index, so that a read or a write costs about as much in a file
  // of a million lines as in one of sixty.
  struct TBlock {
    std::vector<std::string> Lines;  // without line ends; the first is the "[Name]" line
    std::size_t EndLine = 1;         // one past the last line that is not blank
    // The first line of each key name, the one a reader sees: a table open
    // to every name, each slot a line and the hash of its name, so that a
    // million keys are indexed without a million allocations.
    struct TSlot {
      std::size_t Hash = 0;
      std::size_t Line = 0;  // 0: an empty slot (line 0 is the "[Name]" line)
    };
    std::vector<TSlot> Slots;
    std::size_t KeyCount = 0;
  };

  // Where a key's line is: its block (Blocks.size() when the section is
  // absent) and its line there (NoLine when the key is absent).
  struct TPlace {
    std::size_t Block = 0;
    std::size_t KeyLine = 0;
  };
  static constexpr std::size_t NoLine = static_cast<std::size_t>(-1);

  void Clear();
  // Takes line Line of Block into the block's index.
  static void IndexLine(TBlock& Block, std::size_t Line);
  // The slot of Block that holds Key (whose NameHash is Hash), or the empty
  // slot where it goes; Block has one.
  static std::size_t KeySlot(const TBlock& Block, std::string_view Key, std::size_t Hash);
  // The first line of Block whose key is Key, or NoLine.
  static std::size_t FindKey(const TBlock& Block, std::string_view Key);
  // Adds Line at the end of the file.
  void AppendLine(std::string Line);
  // Adds Line at Place of Block, which is past every key of it.
  void InsertLine(std::size_t Block, std::size_t Place, std::string Line);
  TPlace Find(std::string_view Section, std::string_view Key) const;
  bool Lookup(std::string_view Section, std::string_view Key, std::string& Value) const;

  std::filesystem::path Path;
  std::vector<TBlock> Blocks = std::vector<TBlock>(1);
  // The folded name of each section to its first block: the one a reader sees.
  std::unordered_map<std::string, std::size_t> Sections;
  bool Dirty = false;
  bool ByteOrderMark = false;  // the file began with one
  std::string ReadFailure;
};
