#include "app/MessageDisplay.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "widgets/Cp1251.h"

namespace {

QColor ColorOf(TColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

void SetStyle(QTextCharFormat& format, bool bold, bool italic) {
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(italic);
}

// Text as the window's lines: its line breaks (CR LF, CR or LF) as line
// separators within one paragraph.
QString ScreenLines(const std::string& Text) {
  QString lines = FromCp1251(Text);
  lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  lines.replace(QChar('\r'), QChar::LineSeparator);
  lines.replace(QChar('\n'), QChar::LineSeparator);
  return lines;
}

}  // namespace

MessageDisplay::MessageDisplay(QTextEdit& MemoSMSFrom) : memo(MemoSMSFrom) {
  RxTextAttributes.setForeground(Qt::black);
  SetStyle(RxTextAttributes, false, false);
  // Nothing in the window is edited, and an undo history would keep every
  // entry's insertion for as long as the program runs.
  memo.setUndoRedoEnabled(false);
}

void MessageDisplay::AddLines(QTextCursor& Cursor, const std::string& text) {
  if (!memo.document()->isEmpty()) Cursor.insertBlock(QTextBlockFormat(), RxTextAttributes);
  Cursor.insertText(ScreenLines(text), RxTextAttributes);
}

void MessageDisplay::FollowEnd() {
  memo.moveCursor(QTextCursor::End);
  memo.ensureCursorVisible();
}

void MessageDisplay::LogMessage(const std::string& Kind, const std::string& Digit, bool Received,
                                bool Skew, const LogFields& fields) {
  const LogEntry entry = BuildLogEntry(Kind, Digit, Received, Skew, fields);
  log.Add(entry);

  // One edit, so that the window lays the entry out once.
  QTextCursor cursor(memo.document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  if (entry.Color) RxTextAttributes.setForeground(ColorOf(*entry.Color));
  SetStyle(RxTextAttributes, false, entry.Italic);
  AddLines(cursor, entry.Text);
  if (entry.SkewWarning) {
    SetStyle(RxTextAttributes, true, false);
    AddLines(cursor, SkewWarningLine);
  }
  RxTextAttributes.setForeground(Qt::black);
  SetStyle(RxTextAttributes, false, false);
  AddLines(cursor, SeparatorLine);
  cursor.endEditBlock();
  FollowEnd();
}

void MessageDisplay::MoveToEnd() { memo.moveCursor(QTextCursor::End); }

void MessageDisplay::Clear() { memo.clear(); }

void MessageDisplay::KeepRxTextAttributes() { RxTextAttributes = memo.currentCharFormat(); }

QString MessageDisplay::Selection() const {
  QString text = memo.textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void MessageDisplay::ShowLog() {
  memo.clear();
  RxTextAttributes.setForeground(Qt::black);
  QTextCursor cursor(memo.document());
  cursor.beginEditBlock();
  for (const std::string& item : log.Items()) AddLines(cursor, item);
  cursor.endEditBlock();
  FollowEnd();
}
