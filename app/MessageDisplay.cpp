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

}  // namespace

MessageDisplay::MessageDisplay(QTextEdit& MemoSMSFrom) : memo(MemoSMSFrom) {
  RxTextAttributes.setForeground(Qt::black);
  SetStyle(RxTextAttributes, false, false);
}

void MessageDisplay::AddLines(const std::string& text) {
  QString lines = FromCp1251(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar('\r'), QChar('\n'));
  QTextCursor cursor(memo.document());
  cursor.movePosition(QTextCursor::End);
  if (!memo.document()->isEmpty()) cursor.insertBlock(QTextBlockFormat(), RxTextAttributes);
  cursor.insertText(lines, RxTextAttributes);
  // The caret follows to the end and the new lines scroll into view, so the
  // latest message is always in sight.
  memo.setTextCursor(cursor);
  memo.ensureCursorVisible();
}

void MessageDisplay::LogMessage(const std::string& Kind, const std::string& Digit, bool Received,
                                bool Skew, const LogFields& fields) {
  const LogEntry entry = BuildLogEntry(Kind, Digit, Received, Skew, fields);
  log.Add(entry);

  if (entry.Color) RxTextAttributes.setForeground(ColorOf(*entry.Color));
  SetStyle(RxTextAttributes, false, entry.Italic);
  AddLines(entry.Text);
  if (entry.SkewWarning) {
    SetStyle(RxTextAttributes, true, false);
    AddLines(SkewWarningLine);
  }
  RxTextAttributes.setForeground(Qt::black);
  SetStyle(RxTextAttributes, false, false);
  AddLines(SeparatorLine);
}

void MessageDisplay::MoveToEnd() { memo.moveCursor(QTextCursor::End); }

void MessageDisplay::Clear() { memo.clear(); }

void MessageDisplay::KeepRxTextAttributes() { RxTextAttributes = memo.currentCharFormat(); }

QString MessageDisplay::Selection() const {
  QString text = memo.textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

void MessageDisplay::ShowLog() {
  memo.clear();
  RxTextAttributes.setForeground(Qt::black);
  std::string text;
  for (const std::string& item : log.Items()) {
    if (!text.empty()) text += "\r\n";
    text += item;
  }
  AddLines(text);
}
