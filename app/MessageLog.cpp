/*
 * Formats one log entry per message and keeps the log as lines until it is saved. BuildLogEntry
 * assembles the text from the kind prefix, the address fields, a kind-dependent body and the time
 * line with its key-mode suffix, and chooses the colour, italic and skew flags. MessageLog::Add
 * stores each entry as two or three items. Text joins them with CR LF, and SaveToFile writes that
 * text and marks the log saved.
 */
#include "app/MessageLog.h"

#include <stdexcept>

#include "app/DateTime.h"
#include "shared/WholeFile.h"

namespace {

const std::string CrLf = "\r\n";

// "T" depends on the body, so a text frame with an empty body logs as Blank. An unknown kind gets
// no prefix, and its entry starts at "From: ".
std::string KindText(const std::string& Kind, bool hasBody) {
  if (Kind == "T") return hasBody ? ">>> SMS " : ">>> Blank ";
  if (Kind == "F") return ">>> File ";
  if (Kind == "A") return ">>> Delivery Confirmation ";
  if (Kind == "S") return ">>> Time Request ";
  if (Kind == "$") return ">>> Timed ";
  return "";
}

// A digit outside 0..5 gives an empty suffix, so the time line ends at the time text.
std::string KeyModeText(const std::string& Digit) {
  if (Digit == "0") return " >>> All Call.";
  if (Digit == "1") return " >>> Open Group.";
  if (Digit == "2") return " >>> Simulation Stability Group.";
  if (Digit == "3") return " >>> Open For.";
  if (Digit == "4") return " >>> Simulation Stability For.";
  if (Digit == "5") return " >>>";
  return "";
}

// The answer text that stands for "no answer text": the characters 7 and 3.
const std::string NoAnswerText = "\x07\x03";

// Kinds other than S, $, T, A and F get no colour.
std::optional<TColor> KindColor(const std::string& Kind, bool Received) {
  if (Kind == "S" || Kind == "$") return Received ? 0x008000 : 0x000080;  // green, maroon
  if (Kind == "T") return Received ? 0xFF0000 : 0x0000FF;                 // blue, red
  if (Kind == "A") return Received ? 0xFF8000 : 0x0000FF;
  if (Kind == "F") return Received ? 0xA00000 : 0xFF00FF;  // fuchsia when sent
  return std::nullopt;
}

}  // namespace

LogFields FieldsOfSent(const TProtocol& TxMessage) {
  return {TxMessage.From,     TxMessage.Group, TxMessage.For,
          TxMessage.FileName, TxMessage.Body,  TimestampToLocalText(TxMessage.Time)};
}

// Example: Kind "T", Digit "0", body "hi" gives ">>> SMS From: X, Group: G, For: F.", then an
// empty line, "hi", an empty line, then "<<< time >>> All Call.". Kind "A" gives only the header
// and the optional answer line.
LogEntry BuildLogEntry(const std::string& Kind, const std::string& Digit, bool Received, bool Skew,
                       const LogFields& fields) {
  const bool hasBody = !fields.Body.empty();
  // Appended piece by piece into room made once: a body may be megabytes.
  std::string e;
  // The extra 120 covers the fixed labels, the line breaks and the longest kind and key-mode texts
  // on every path, so the appends below do not reallocate.
  e.reserve(fields.From.size() + fields.Group.size() + fields.For.size() +
            fields.FileName.size() + fields.Body.size() + fields.TimeText.size() + 120);
  e.append(KindText(Kind, hasBody)).append("From: ").append(fields.From);
  e.append(", Group: ").append(fields.Group).append(", For: ").append(fields.For).append(".");
  // A delivery confirmation gets no line break after the header and no time line.
  if (Kind != "A") e += CrLf;
  if (Kind == "T" && hasBody) e.append(CrLf).append(fields.Body).append(CrLf).append(CrLf);
  // The answer goes on its own line after ">>> ". It is left out when the body is NoAnswerText.
  if (Kind == "A" && fields.Body != NoAnswerText) e.append(CrLf).append(">>> ").append(fields.Body);
  if (Kind == "F") e.append(fields.FileName).append(CrLf);
  if (Kind != "A") e.append("<<< ").append(fields.TimeText).append(KeyModeText(Digit));

  LogEntry entry;
  entry.Text = std::move(e);
  entry.Color = KindColor(Kind, Received);
  entry.Italic = Kind == "A";
  // Add appends SkewWarningLine only when this flag is set, and only file and text entries set it.
  entry.SkewWarning = Skew && (Kind == "F" || Kind == "T");
  return entry;
}

void MessageLog::Add(const LogEntry& entry) {
  items.push_back(entry.Text);
  if (entry.SkewWarning) items.push_back(SkewWarningLine);
  items.push_back(SeparatorLine);
  LogSaved = false;
}

std::string MessageLog::Text() const {
  std::string text;
  // Example: items {"a", "---"} give "a\r\n---\r\n". An empty log gives an empty string.
  for (const std::string& item : items) text += item + CrLf;
  return text;
}

void MessageLog::SaveToFile(const std::filesystem::path& path) {
  // The log holds the deciphered text of every message: it is its owner's
  // alone, and a failed save never leaves half a log in place of a good one.
  if (const int error = ReplaceWholeFile(path, Text(), 0600); error != 0)
    throw std::runtime_error("Cannot write the message log \"" + path.string() +
                             "\": " + WholeFileReason(error, 0));
  // This line is reached only when the write succeeded, because a failure throws above.
  LogSaved = true;
}
