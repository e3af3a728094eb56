#include "app/MessageDisplay.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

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

// Windows-1251 has no such character, so every one in the window is a
// break opportunity that the window added.
constexpr QChar ZeroWidthSpace(0x200B);

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

// The part of Item that the window shows: the whole item, or its head, the
// note and its tail, which starts after the tail's first line break where
// it holds one (and so never inside a CR LF).
std::string ShownPart(const std::string& Item) {
  if (Item.size() <= ShownHeadChars + ShownTailChars) return Item;
  std::size_t head = ShownHeadChars;
  if (Item[head - 1] == '\r' && Item[head] == '\n') --head;  // a CR LF stays whole
  std::size_t tail = Item.size() - ShownTailChars;
  if (const std::size_t lineEnd = Item.find_first_of("\r\n", tail); lineEnd != std::string::npos)
    tail = lineEnd + (Item.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1);
  std::string shown = Item.substr(0, head);
  if (!EndsLine(shown.back())) shown += "\r\n";
  shown += OmittedNote(tail - head);
  if (tail < Item.size()) shown += "\r\n" + Item.substr(tail);
  return shown;
}

bool BreaksRun(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Text as the window's lines: its line breaks (CR LF, CR or LF) as line
// separators within one paragraph, and every run of more than
// UnbrokenRunChars characters with no space or line break cut into pieces
// of BreakEveryChars by zero-width spaces.
QString ScreenLines(const std::string& Text) {
  const QString text = FromCp1251(Text);
  QString lines;
  lines.reserve(text.size());
  qsizetype at = 0;
  while (at < text.size()) {
    qsizetype end = at;
    while (end < text.size() && !BreaksRun(text[end])) ++end;
    const QStringView run = QStringView(text).sliced(at, end - at);
    if (run.size() <= static_cast<qsizetype>(UnbrokenRunChars)) {
      lines += run;
    } else {
      const auto piece = static_cast<qsizetype>(BreakEveryChars);
      for (qsizetype from = 0; from < run.size(); from += piece) {
        if (from > 0) lines += ZeroWidthSpace;
        lines += run.sliced(from, std::min(piece, run.size() - from));
      }
    }
    if (end == text.size()) break;
    if (text[end] == u'\r' || text[end] == u'\n') {
      lines += QChar::LineSeparator;
      if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    } else {
      lines += text[end];
    }
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string OmittedNote(std::size_t Omitted) {
  return ">>> " + std::to_string(Omitted) +
         " characters not shown here: the whole message is in the log.";
}

MessageDisplay::MessageDisplay(QTextEdit& MemoSMSFrom) : memo(MemoSMSFrom) {
  RxTextAttributes.setForeground(Qt::black);
  SetStyle(RxTextAttributes, false, false);
  // Nothing in the window is edited, and an undo history would keep every
  // entry's insertion for as long as the program runs.
  memo.setUndoRedoEnabled(false);
}

void MessageDisplay::AddLines(QTextCursor& Cursor, const std::string& text) {
  if (!memo.document()->isEmpty()) Cursor.insertBlock(QTextBlockFormat(), RxTextAttributes);
  Cursor.insertText(ScreenLines(ShownPart(text)), RxTextAttributes);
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
  text.remove(ZeroWidthSpace);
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
