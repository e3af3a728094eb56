#pragma once

// The message log: one entry per message received or sent as a frame, built
// from the message's fields, kept as lines since program start and written
// to a text file (Windows-1251 bytes unchanged, every item followed by
// CR LF). Plain C++; the receive window shows the same entries through
// MessageDisplay.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/ModemConst.h"

// The fields an entry is built from. For a received message they are the
// decoded fields with the time already as local text; for a sent one they
// come from the transmit record (FieldsOfSent).
struct LogFields {
  std::string From;
  std::string Group;
  std::string For;
  std::string FileName;
  std::string Body;
  std::string TimeText;  // "DD.MM.YYYY HH:MM:SS", local time
};

// The fields of a sent message: the record's texts, its time value as local
// time. Throws as TimestampToLocalText does for a bad time value.
LogFields FieldsOfSent(const TProtocol& TxMessage);

// Colours as the system's colour values: 0x00BBGGRR, blue in the highest of
// the three bytes.
using TColor = std::uint32_t;

struct LogEntry {
  std::string Text;             // may hold CR LF line breaks
  std::optional<TColor> Color;  // none: the colour stays as it was (black)
  bool Italic = false;
  bool SkewWarning = false;  // the bold clock warning line follows
};

// Kind: the MessageKind letter; Digit: the KeyMode digit; Received: the
// message came in (else it was sent); Skew: its clock was off.
LogEntry BuildLogEntry(const std::string& Kind, const std::string& Digit, bool Received, bool Skew,
                       const LogFields& fields);

inline const std::string SkewWarningLine = ">>> Wrong Simulation Stability. Use Time Sync.";
inline const std::string SeparatorLine(75, '-');

class MessageLog {
 public:
  // Adds the entry, the warning line when due and the separator, each as
  // one item, and clears LogSaved.
  void Add(const LogEntry& entry);

  const std::vector<std::string>& Items() const { return items; }
  // The whole log as the file holds it: every item followed by CR LF.
  std::string Text() const;

  // Writes the whole log to path, replacing a file there only once the new
  // one is complete, and sets LogSaved. Throws std::runtime_error with the
  // reason on failure; LogSaved is then unchanged.
  void SaveToFile(const std::filesystem::path& path);
  // The file the log goes to at shut-down.
  void KeepIn(const std::filesystem::path& File) { LogFileName = File; }
  // The operator does not want the log saved: nothing waits to be written.
  void Forgo() { LogSaved = true; }

  // True when nothing added since start or since the last save waits to be
  // written; an empty log counts as saved.
  bool LogSaved = true;
  // Where the log goes at shut-down: LogFiles/<start time>.txt (set at start).
  std::filesystem::path LogFileName;

 private:
  std::vector<std::string> items;  // Windows-1251, may hold CR LF
};
