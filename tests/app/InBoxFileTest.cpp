// Received files in InBox: the names a peer may send made harmless, the
// file written whole under its own name or a numbered one, never over an
// earlier file, never outside InBox, and a clear error when it cannot be
// written.

#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/InBoxFile.h"

Q_DECLARE_METATYPE(std::string)

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

}  // namespace

class InBoxFileTest : public QObject {
  Q_OBJECT

  fs::path root, inBox;

 private slots:
  void init() {
    root = fs::temp_directory_path() / ("orme-inbox-" + std::to_string(::getpid()));
    fs::remove_all(root);
    inBox = root / "InBox";
    fs::create_directories(inBox);
  }
  void cleanup() { fs::remove_all(root); }

  void names_data() {
    QTest::addColumn<std::string>("received");
    QTest::addColumn<std::string>("kept");
    QTest::newRow("plain") << std::string("report.txt") << std::string("report.txt");
    QTest::newRow("upwards") << std::string("..\\..\\x.txt") << std::string("x.txt");
    QTest::newRow("drive and folders") << std::string("C:\\a\\b.ini") << std::string("b.ini");
    QTest::newRow("drive only") << std::string("C:x") << std::string("x");
    QTest::newRow("slashes") << std::string("../a/b/c") << std::string("c");
    QTest::newRow("folder") << std::string("dir/") << std::string("Unnamed");
    QTest::newRow("empty") << std::string("") << std::string("Unnamed");
    QTest::newRow("dot") << std::string(".") << std::string("Unnamed");
    QTest::newRow("dot dot") << std::string("..") << std::string("Unnamed");
    QTest::newRow("ends upwards") << std::string("a\\..") << std::string("Unnamed");
    QTest::newRow("three dots") << std::string("...") << std::string("...");
    QTest::newRow("control bytes")
        << std::string("x\x01y\x1F\x7F\x98z\tw") << std::string("x_y___z_w");
    QTest::newRow("Cyrillic") << std::string("\xEE\xF2\xF7\xB8\xF2.txt")
                              << std::string("\xEE\xF2\xF7\xB8\xF2.txt");
  }
  void names() {
    QFETCH(std::string, received);
    QFETCH(std::string, kept);
    QCOMPARE(InBoxName(received), kept);
  }

  // Each file keeps its bytes; a name taken gets the next number before its
  // extension; no temporary file stays behind.
  void numberedNeverReplaced() {
    const std::string bytes("one\0\xFF\r\n", 7);
    QCOMPARE(SaveInBoxFile(inBox, "a.txt", bytes), inBox / "a.txt");
    QCOMPARE(SaveInBoxFile(inBox, "a.txt", "two"), inBox / "a (1).txt");
    QCOMPARE(SaveInBoxFile(inBox, "a.txt", "three"), inBox / "a (2).txt");
    QCOMPARE(SaveInBoxFile(inBox, "archive.tar.gz", ""), inBox / "archive.tar.gz");
    QCOMPARE(SaveInBoxFile(inBox, "archive.tar.gz", ""), inBox / "archive.tar (1).gz");
    QCOMPARE(SaveInBoxFile(inBox, ".hidden", "x"), inBox / ".hidden");
    QCOMPARE(SaveInBoxFile(inBox, ".hidden", "y"), inBox / ".hidden (1)");
    QCOMPARE(ReadFile(inBox / "a.txt"), bytes);
    QCOMPARE(ReadFile(inBox / "a (1).txt"), std::string("two"));
    QCOMPARE(ReadFile(inBox / "a (2).txt"), std::string("three"));
    QCOMPARE(Names(inBox),
             (std::set<std::string>{"a.txt", "a (1).txt", "a (2).txt", "archive.tar.gz",
                                    "archive.tar (1).gz", ".hidden", ".hidden (1)"}));
  }

  // A link in InBox that points outside is never written through.
  void linksNotFollowed() {
    const fs::path outside = root / "outside.txt";
    std::ofstream(outside) << "keep me";
    fs::create_symlink(outside, inBox / "link.txt");
    QCOMPARE(SaveInBoxFile(inBox, "link.txt", "received"), inBox / "link (1).txt");
    QCOMPARE(ReadFile(outside), std::string("keep me"));
    QCOMPARE(ReadFile(inBox / "link (1).txt"), std::string("received"));
  }

  // Names too long for the file system are cut, keeping a short extension
  // and never splitting a character.
  void longNamesShortened() {
    const fs::path latin = SaveInBoxFile(inBox, std::string(300, 'a') + ".txt", "1");
    QVERIFY(latin.filename().string().size() <= 255);
    QCOMPARE(latin.extension().string(), std::string(".txt"));
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) cyrillic += "\xD0\xB6";  // "ж" in UTF-8
    const std::string name = SaveInBoxFile(inBox, cyrillic, "2").filename().string();
    QVERIFY(name.size() <= 255);
    QVERIFY(!QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                 .contains(QChar::ReplacementCharacter));
    QCOMPARE(SaveInBoxFile(inBox, cyrillic, "3").filename().string(), name + " (1)");
  }

  // A folder that is gone: a clear error, nothing written anywhere.
  void failuresReported() {
    const std::set<std::string> before = Names(root);
    try {
      SaveInBoxFile(root / "Gone", "lost.txt", "bytes");
      QFAIL("no error");
    } catch (const std::runtime_error& e) {
      QVERIFY(std::string(e.what()).find("lost.txt") != std::string::npos);
      QVERIFY(std::string(e.what()).find("No such file") != std::string::npos);
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, SaveInBoxFile(fs::path(), "here.txt", "bytes"));
    QVERIFY(!fs::exists("here.txt"));
    QCOMPARE(Names(root), before);
  }
};

QTEST_MAIN(InBoxFileTest)
#include "InBoxFileTest.moc"
