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
  // Where a key's line is, or where the section's lines end.
  struct TPlace {
    std::size_t SectionLine = 0;  // index of the "[Section]" line; Lines.size() when absent
    std::size_t EndLine = 0;      // one past the section's last key line
    std::size_t KeyLine = 0;      // index of the key's line; Lines.size() when absent
  };

  TPlace Find(std::string_view Section, std::string_view Key) const;
  bool Lookup(std::string_view Section, std::string_view Key, std::string& Value) const;

  std::filesystem::path Path;
  std::vector<std::string> Lines;  // without line ends
  bool Dirty = false;
  bool ByteOrderMark = false;  // the file began with one
  std::string ReadFailure;
};
