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

#include <QTextCharFormat>
#include <string>

#include "app/MessageLog.h"

class QTextCursor;
class QTextEdit;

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
  // The text selected in the receive window, its paragraph and line
  // breaks as line breaks.
  QString Selection() const;
  // The receive window's character format now becomes the one received
  // text is shown in.
  void KeepRxTextAttributes();

  MessageLog& Log() { return log; }
  const MessageLog& Log() const { return log; }

  // Colour and style of the text added next to the receive window.
  QTextCharFormat RxTextAttributes;

 private:
  // Adds a log item (CR LF line breaks) as new lines at Cursor, the
  // window's end, in the current attributes.
  void AddLines(QTextCursor& Cursor, const std::string& text);
  // The caret to the end and the last lines into view, so that the latest
  // message is always in sight.
  void FollowEnd();

  QTextEdit& memo;
  MessageLog log;  // the window's MessageLog
};
