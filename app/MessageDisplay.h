#pragma once

// The message display: writes every logged message as one coloured entry
// into the receive window MemoSMSFrom and, as the same text, into the
// message log. The main window owns one; the frame decoder hands it the
// received messages through TMainModemForm::LogMessage, the transmit path
// the sent frames directly.
//
// Each log item is one paragraph of the window, its lines kept apart by
// line separators (a paragraph costs the window some hundred bytes of
// layout), and the window keeps no undo history, so that a frame costs the
// window little more than its text.
//
// Nor does a text hold the window, whatever a station sends: a log item
// longer than ShownHeadChars + ShownTailChars shows its beginning and its
// last lines with a note of how many characters are left out (the log
// keeps the item whole), and a run of more than UnbrokenRunChars
// characters with no space or line break is cut into pieces of
// BreakEveryChars by zero-width spaces, since laying out a line with no
// break point takes time that grows with the square of its length.

#include <QTextCharFormat>
#include <cstddef>
#include <string>

#include "app/MessageLog.h"

class QTextCursor;
class QTextEdit;

// What the receive window shows of a long log item, in characters: its
// first ShownHeadChars (more than a frame carries uncompressed) and at
// most its last ShownTailChars, from the first line's start among them (so
// that a text's time line shows).
inline constexpr std::size_t ShownHeadChars = 16384;
inline constexpr std::size_t ShownTailChars = 256;
// A run longer than this with no space or line break is given break
// opportunities, one every BreakEveryChars, so that it wraps close to the
// window's edge.
inline constexpr std::size_t UnbrokenRunChars = 256;
inline constexpr std::size_t BreakEveryChars = 16;

// The line that stands in the receive window for the Omitted characters of
// an item it does not show.
std::string OmittedNote(std::size_t Omitted);

class MessageDisplay {
 public:
  explicit MessageDisplay(QTextEdit& MemoSMSFrom);

  // Builds the entry (see BuildLogEntry) and adds it, the clock warning
  // when due and the separator line to the log and to the receive window.
  void LogMessage(const std::string& Kind, const std::string& Digit, bool Received, bool Skew,
                  const LogFields& fields);

  // Empties the receive window and shows the whole log since start in
  // black; later entries come in their own colours.
  void ShowLog();
  // The receive window's cursor to its end, where the next entry goes.
  void MoveToEnd();
  // Empties the receive window; the log keeps its entries.
  void Clear();
  // The text selected in the receive window as the messages hold it: its
  // line breaks as line breaks, without the break opportunities the window
  // added.
  QString Selection() const;
  // The receive window's character format now becomes the one received
  // text is shown in.
  void KeepRxTextAttributes();

  MessageLog& Log() { return log; }
  const MessageLog& Log() const { return log; }

  // Colour and style of the text added next to the receive window.
  QTextCharFormat RxTextAttributes;

 private:
  // Adds what the window shows of a log item (CR LF line breaks) as new
  // lines at Cursor, the window's end, in the current attributes.
  void AddLines(QTextCursor& Cursor, const std::string& text);
  // The caret to the end and the last lines into view, so that the latest
  // message is always in sight.
  void FollowEnd();

  QTextEdit& memo;
  MessageLog log;  // the window's MessageLog
};
