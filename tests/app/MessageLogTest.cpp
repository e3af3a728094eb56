/*
 * Qt Test cases for MessageDisplay and the MessageLog it keeps. Each test wraps a fresh QTextEdit
 * in a MessageDisplay, feeds entries through LogMessage, and then checks two things: the log's
 * items as exact byte strings with CR LF line ends, and the pane's plain text and character
 * formats. Later cases cover how long items are shortened in the pane, zero-width break points in
 * long runs, ShowLog redrawing the pane and scrolling to the end, and what SaveToFile writes,
 * including the LogSaved flag, failures and the saved file's mode. The helpers in the anonymous
 * namespace build fixed header fields and find the block and format to inspect.
 */
#include <QTest>

#include <sys/stat.h>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/MessageDisplay.h"
#include "app/MessageLog.h"
#include "widgets/Cp1251.h"

// Needed so QTest::addColumn<std::string> and QFETCH can hold std::string values in the data
// table.
Q_DECLARE_METATYPE(std::string)

namespace {

// The stamp every expected entry carries; Fields passes it unchanged as the entry's time.
const std::string Time = "18.12.2026 05:57:46";

// Sender, group and recipient stay fixed so every expected header reads "From: RA3XYZ, Group: Each
// and All, For: Every One."; only the body and file name vary.
LogFields Fields(const std::string& body, const std::string& fileName = "0") {
  return {"RA3XYZ", "Each and All", "Every One", fileName, body, Time};
}

// The receive window's block that starts with prefix.
QTextBlock BlockStarting(const QTextDocument& doc, const QString& prefix) {
  // Returns a default-constructed, invalid block when no block matches.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.text().startsWith(prefix)) return b;
  }
  return {};
}

// Reads the format of the block's first fragment, so a block with mixed formats is judged by its
// start only.
QTextCharFormat FormatOf(const QTextBlock& block) { return block.begin().fragment().charFormat(); }

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF pairs as written, so byte-exact comparisons see them.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class MessageLogTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest pairs this slot with entriesHaveTheLayoutOfTheirKind and runs that test once per row.
  void entriesHaveTheLayoutOfTheirKind_data() {
    QTest::addColumn<std::string>("kind");
    QTest::addColumn<std::string>("digit");
    QTest::addColumn<bool>("received");
    QTest::addColumn<std::string>("body");
    QTest::addColumn<std::string>("fileName");
    QTest::addColumn<std::string>("text");
    // The int is read as 0xBBGGRR: 0xFF0000 becomes QColor(0, 0, 255) and 0x0000FF becomes
    // QColor(255, 0, 0).
    QTest::addColumn<int>("colour");  // -1: left as it was
    QTest::addColumn<bool>("italic");

    const std::string from = "From: RA3XYZ, Group: Each and All, For: Every One.";
    QTest::newRow("received text")
        << std::string("T") << std::string("0") << true << std::string("Hello") << std::string("0")
        << ">>> SMS " + from + "\r\n\r\nHello\r\n\r\n<<< " + Time + " >>> All Call." << 0xFF0000
        << false;
    QTest::newRow("sent text, two lines")
        << std::string("T") << std::string("1") << false << std::string("one\r\ntwo")
        << std::string("0")
        << ">>> SMS " + from + "\r\n\r\none\r\ntwo\r\n\r\n<<< " + Time + " >>> Open Group."
        << 0x0000FF << false;
    // An empty body gives a "Blank" header and no blank-line frame around a body.
    QTest::newRow("blank text") << std::string("T") << std::string("2") << true << std::string()
                                << std::string("0")
                                << ">>> Blank " + from + "\r\n<<< " + Time +
                                       " >>> Simulation Stability Group."
                                << 0xFF0000 << false;
    // A file entry shows the file name where a text would show its body.
    QTest::newRow("received file")
        << std::string("F") << std::string("3") << true << std::string("data")
        << std::string("report.txt")
        << ">>> File " + from + "\r\nreport.txt\r\n<<< " + Time + " >>> Open For." << 0xA00000
        << false;
    QTest::newRow("sent file") << std::string("F") << std::string("4") << false
                               << std::string("data") << std::string("a.bin")
                               << ">>> File " + from + "\r\na.bin\r\n<<< " + Time +
                                      " >>> Simulation Stability For."
                               << 0xFF00FF << false;
    QTest::newRow("time request") << std::string("S") << std::string("3") << true
                                  << std::string("0") << std::string("0")
                                  << ">>> Time Request " + from + "\r\n<<< " + Time +
                                         " >>> Open For."
                                  << 0x008000 << false;
    QTest::newRow("sent timed answer")
        << std::string("$") << std::string("5") << false << std::string("0") << std::string("0")
        << ">>> Timed " + from + "\r\n<<< " + Time + " >>>" << 0x000080 << false;
    // This confirmation shows only its header line, with no time line, and is italic.
    QTest::newRow("confirmation, no answer text")
        << std::string("A") << std::string("5") << true << std::string("\x07\x03")
        << std::string("0") << ">>> Delivery Confirmation " + from << 0xFF8000 << true;
    QTest::newRow("sent answer") << std::string("A") << std::string("5") << false
                                 << std::string("Time Correction Disabled.") << std::string("0")
                                 << ">>> Delivery Confirmation " + from +
                                        "\r\n>>> Time Correction Disabled."
                                 << 0x0000FF << true;
    // An unknown kind and digit leave out the ">>> " header word and the suffix after the time,
    // and the colour keeps the pane's default black.
    QTest::newRow("unknown kind and digit")
        << std::string("Q") << std::string("9") << true << std::string("x") << std::string("0")
        << from + "\r\n<<< " + Time << -1 << false;
  }

  void entriesHaveTheLayoutOfTheirKind() {
    QFETCH(std::string, kind);
    QFETCH(std::string, digit);
    QFETCH(bool, received);
    QFETCH(std::string, body);
    QFETCH(std::string, fileName);
    QFETCH(std::string, text);
    QFETCH(int, colour);
    QFETCH(bool, italic);

    QTextEdit pane;
    MessageDisplay display(pane);
    // The fourth argument is false here, so no warning item is added;
    // skewWarnsOnlyForTextsAndFiles passes true.
    display.LogMessage(kind, digit, received, false, Fields(body, fileName));

    // The log: the entry and the separator, each one item.
    const MessageLog& log = display.Log();
    QCOMPARE(log.Items().size(), std::size_t{2});
    QCOMPARE(log.Items()[0], text);
    QCOMPARE(log.Items()[1], std::string(75, '-'));
    QVERIFY(!log.LogSaved);

    // The pane: the same lines, the entry in its colour and style, the
    // separator black and regular.
    QString lines = FromCp1251(text + "\r\n" + std::string(75, '-'));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(pane.toPlainText(), lines);
    const QTextCharFormat first = FormatOf(pane.document()->begin());
    const QColor expected =
        colour < 0 ? QColor(Qt::black) : QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16);
    QCOMPARE(first.foreground().color(), expected);
    QCOMPARE(first.fontItalic(), italic);
    QCOMPARE(first.fontWeight(), int(QFont::Normal));
    const QTextCharFormat separator = FormatOf(pane.document()->lastBlock());
    QCOMPARE(separator.foreground().color(), QColor(Qt::black));
    QVERIFY(!separator.fontItalic());
  }

  void skewWarnsOnlyForTextsAndFiles() {
    QTextEdit pane;
    MessageDisplay display(pane);
    // With the fourth argument true, the file entry gets a bold warning item placed before its
    // separator, while the time request that follows gets none.
    display.LogMessage("F", "0", true, true, Fields("data", "x.txt"));
    display.LogMessage("S", "3", true, true, Fields("0"));
    const auto& items = display.Log().Items();
    // Five items: file entry, warning, separator, time request, separator.
    QCOMPARE(items.size(), std::size_t{5});
    QCOMPARE(items[1], std::string(">>> Wrong Simulation Stability. Use Time Sync."));
    QCOMPARE(items[2], std::string(75, '-'));
    QVERIFY(items[3].rfind(">>> Time Request ", 0) == 0);
    QCOMPARE(items[4], std::string(75, '-'));

    const QTextCharFormat warning =
        FormatOf(BlockStarting(*pane.document(), QStringLiteral(">>> Wrong Simulation")));
    QCOMPARE(warning.foreground().color(), QColor(0, 0, 0xA0));  // the file's colour
    QCOMPARE(warning.fontWeight(), int(QFont::Bold));
    const QTextCharFormat request =
        FormatOf(BlockStarting(*pane.document(), QStringLiteral(">>> Time Request")));
    QCOMPARE(request.fontWeight(), int(QFont::Normal));
  }

  void sentFieldsShowTheFramesOwnTimeInLocalTime() {
    // In POSIX TZ syntax "MSK-3" is three hours east of UTC, so 02:57:46 UTC shows as 05:57:46,
    // which matches Time; tzset makes the C library read the new TZ.
    setenv("TZ", "MSK-3", 1);
    tzset();
    TProtocol message;
    message.From = "RA3XYZ";
    message.Group = "Each and All";
    message.For = "Every One";
    message.Body = "\xCF\xF0\xE8\xE2\xE5\xF2";  // Cyrillic, Windows-1251
    message.Time = "4637412345";                // 02:57:46 UTC
    QTextEdit pane;
    MessageDisplay display(pane);
    // FieldsOfSent takes the time from the message itself, so the entry's stamp depends on TZ
    // rather than on the clock.
    display.LogMessage("T", "0", false, false, FieldsOfSent(message));
    QVERIFY(display.Log().Items()[0].find("<<< " + Time + " >>> All Call.") != std::string::npos);
    QVERIFY(pane.toPlainText().contains(QStringLiteral("\nПривет\n")));
    // A sent text is red, the same as the "sent text" row's 0x0000FF.
    QCOMPARE(FormatOf(pane.document()->begin()).foreground().color(), QColor(255, 0, 0));
  }

  void receiveWindowFollowsNewEntries() {
    // A message that arrives below the visible part is scrolled into view,
    // the caret going to the end, as the window keeps its selection visible.
    QTextEdit pane;
    // An 80-pixel-high pane is too short for six entries, which forces a scrollbar.
    pane.resize(300, 80);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    MessageDisplay display(pane);
    for (int i = 0; i < 6; ++i) display.LogMessage("T", "0", true, false, Fields("Hello"));
    // The caret must be at the document's end and its rectangle must lie inside the viewport.
    const auto lastLineInView = [&pane] {
      return pane.textCursor().atEnd() && pane.viewport()->rect().contains(pane.cursorRect());
    };
    QVERIFY(pane.verticalScrollBar()->value() > 0);
    QVERIFY(lastLineInView());

    // Scrolling back to the top first shows that ShowLog itself brings the end back into view.
    pane.verticalScrollBar()->setValue(0);
    display.ShowLog();
    QVERIFY(lastLineInView());
  }

  // An item up to the limit shows whole; a longer one shows its beginning,
  // a note of how many characters it leaves out and its end, from a line's
  // start where one is near the end, never half of a line break. The log
  // keeps every item whole.
  void longItemsShowInPart() {
    const std::string prefix =
        ">>> Delivery Confirmation From: RA3XYZ, Group: Each and All, For: Every One.\r\n>>> ";
    // Builds n characters in four-letter words with a space after each, so the text has ordinary
    // break points.
    const auto words = [](std::size_t n) {
      std::string text(n, 'w');
      for (std::size_t at = 4; at < n; at += 5) text[at] = ' ';
      return text;
    };
    // Items of up to this many characters are shown whole.
    const std::size_t limit = ShownHeadChars + ShownTailChars;
    const std::string toLastLine = words(ShownHeadChars + 200) + "\r\n";
    // Sized so that the "\r" after it sits at index ShownHeadChars - 1 of the item; cutting at
    // ShownHeadChars would split the CR LF, so the head stops one character short.
    const std::string beforeCut(ShownHeadChars - 1 - prefix.size(), 'b');
    struct Case {
      std::string Body;
      std::size_t Head, Tail;  // of the item; Head == Tail: shown whole
    };
    // The first body makes the item exactly limit long and shows whole; the second starts the tail
    // at its last line's start; the third keeps a plain tail of ShownTailChars characters, since
    // the long 'c' run has no line start near the end.
    const std::vector<Case> cases = {
        {words(limit - prefix.size()), 0, 0},
        {toLastLine + "the last line", ShownHeadChars, prefix.size() + toLastLine.size()},
        {beforeCut + "\r\n" + std::string(1000, 'c'), ShownHeadChars - 1,
         prefix.size() + beforeCut.size() + 2 + 1000 - ShownTailChars},
    };
    for (const Case& c : cases) {
      QTextEdit pane;
      MessageDisplay display(pane);
      display.LogMessage("A", "5", true, false, Fields(c.Body));
      const std::string item = display.Log().Items()[0];
      QCOMPARE(item, prefix + c.Body);
      const std::string shown = c.Head == c.Tail
                                    ? item
                                    : item.substr(0, c.Head) + "\r\n" +
                                          OmittedNote(c.Tail - c.Head) + "\r\n" +
                                          item.substr(c.Tail);
      pane.selectAll();
      QString lines = FromCp1251(shown + "\r\n" + SeparatorLine);
      lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      // The selection gives the shown text, not the whole item.
      QCOMPARE(display.Selection(), lines);
    }
  }

  // A run with no point where a line may break gets break opportunities,
  // zero-width spaces, beyond UnbrokenRunChars characters, so that laying
  // it out takes time in proportion to its length; the selection, which
  // Citation quotes, leaves them out, and "Log" shows the run the same way.
  void longRunsGetBreakOpportunities() {
    for (const std::size_t run : {UnbrokenRunChars, std::size_t{1000}}) {
      QTextEdit pane;
      MessageDisplay display(pane);
      const std::string body(run, 'x');
      display.LogMessage("A", "5", true, false, Fields(body));
      display.ShowLog();
      const QString breaks = pane.toPlainText();
      // The run is shown after ">>> ", and no breaks are added until it is longer than
      // UnbrokenRunChars; a run of exactly UnbrokenRunChars expects zero.
      const qsizetype expected = run > UnbrokenRunChars ? (run - 1) / BreakEveryChars : 0;
      QCOMPARE(breaks.count(QChar(0x200B)), expected);
      // A full BreakEveryChars-long run between two break characters can only appear when there
      // are at least two breaks.
      QVERIFY(breaks.contains(QString(QChar(0x200B)) + QString(BreakEveryChars, 'x') +
                              QChar(0x200B)) == (expected > 1));
      pane.selectAll();
      // The selection leaves out the break characters, so the run comes back whole between its
      // line ends.
      QVERIFY(display.Selection().contains(
          QStringLiteral("\n>>> ") + QString(static_cast<qsizetype>(run), 'x') + '\n'));
    }
  }

  void showingTheLogRewritesThePaneInBlack() {
    QTextEdit pane;
    MessageDisplay display(pane);
    display.LogMessage("T", "0", true, false, Fields("Hello"));
    display.LogMessage("A", "5", true, false, Fields("\x07\x03"));
    const QString shown = pane.toPlainText();
    // ShowLog rewrites the same text, so the plain text must match while the formats change.
    display.ShowLog();
    QCOMPARE(pane.toPlainText(), shown);
    for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
      // Empty blocks are skipped because they have no fragment whose format could be checked.
      if (b.text().isEmpty()) continue;
      QCOMPARE(FormatOf(b).foreground().color(), QColor(Qt::black));
      QVERIFY(!FormatOf(b).fontItalic());
    }
  }

  void logFileHoldsTheBytesWithCrLf() {
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath(QStringLiteral("log.txt")).toStdString();
    QTextEdit pane;
    MessageDisplay display(pane);
    MessageLog& log = display.Log();

    // A fresh display's log starts with LogSaved true.
    QVERIFY(log.LogSaved);  // an empty log is not written at shut-down
    log.SaveToFile(path);   // but "Save Log..." writes an empty file
    QCOMPARE(ReadFile(path), std::string());

    // The body bytes are written to the file exactly as given, with no conversion.
    display.LogMessage("T", "0", true, false, Fields("\xCF\xF0\xE8\xE2\xE5\xF2"));
    QVERIFY(!log.LogSaved);
    log.SaveToFile(path);
    QVERIFY(log.LogSaved);
    const std::string expected =
        ">>> SMS From: RA3XYZ, Group: Each and All, For: Every One.\r\n"
        "\r\n\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n<<< " +
        Time + " >>> All Call.\r\n" + std::string(75, '-') + "\r\n";
    QCOMPARE(ReadFile(path), expected);
    // The temporary directory must contain only log.txt.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                           std::filesystem::directory_iterator()),
             std::ptrdiff_t{1});  // no partial file left behind
  }

  void failedSaveReportsAndKeepsTheFlag() {
    QTextEdit pane;
    MessageDisplay display(pane);
    display.LogMessage("T", "0", true, false, Fields("Hello"));
    QTemporaryDir dir;
    const std::filesystem::path path =
        dir.filePath(QStringLiteral("missing/log.txt")).toStdString();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, display.Log().SaveToFile(path));
    // LogSaved stays false after the failure, so the entry still counts as unsaved.
    QVERIFY(!display.Log().LogSaved);
  }

  // The log holds the deciphered traffic. "Save Log..." may be given any
  // folder: a link planted at the name its temporary once had is never
  // written through, and the log is its owner's alone.
  void theLogIsPrivateAndNeverWrittenThroughALink() {
    QTextEdit pane;
    MessageDisplay display(pane);
    display.LogMessage("T", "0", true, false, Fields("Hello"));
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath(QStringLiteral("log.txt")).toStdString();
    const std::filesystem::path victim = dir.filePath(QStringLiteral("victim")).toStdString();
    std::ofstream(victim) << "precious";
    // A symbolic link named like the save's ".partial" file points at victim, so a save that
    // opened that name without checking would overwrite it.
    std::filesystem::create_symlink(victim, path.string() + ".partial");
    display.Log().SaveToFile(path);
    QCOMPARE(ReadFile(victim), std::string("precious"));
    QCOMPARE(ReadFile(path), display.Log().Text());
    // lstat does not follow links, so S_ISREG confirms that path itself is a regular file rather
    // than a link.
    struct stat status {};
    QCOMPARE(::lstat(path.c_str(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    // Only the owner's read and write bits may be set, with nothing for group or others.
    QCOMPARE(status.st_mode & 07777, 0600u);
  }
};

// Generates main, which creates the application object and runs every private slot of
// MessageLogTest.
QTEST_MAIN(MessageLogTest)
#include "MessageLogTest.moc"
