// The InBox writer: files land whole, in the order handed over, with their
// results back on the GUI thread; a full queue refuses at once instead of
// holding the caller; and a writer that goes waits, within its bound, for
// the saves still pending, so that a close loses nothing received.

#include <QTest>

#include <QThread>
#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/InBoxFile.h"
#include "app/InBoxWriter.h"
#include "shared/ModemConst.h"
#include "shared/WholeFile.h"
#include "tests/support/SettingsFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::string bytes;
  ReadWholeFile(path, bytes, MaxMessageBytes);
  return bytes;
}

// A save that waits for Open before it writes, as a slow disk would.
TInBoxWriter::TSaveFile GatedSave(std::shared_future<void> Open) {
  return [Open](const fs::path& InBox, const std::string& Name, std::string_view Body) {
    Open.wait();
    return SaveInBoxFile(InBox, Name, Body);
  };
}

}  // namespace

class InBoxWriterTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsFolder> folder;

  fs::path InBox() const { return folder->Path; }

 private slots:
  void init() { folder = std::make_unique<SettingsFolder>("inboxwriter"); }
  void cleanup() { folder.reset(); }

  // A name taken already gets a number, and a folder that is gone fails
  // alone, with the system's reason; the results come in the order handed
  // over, on the GUI thread.
  void savesInOrderWithResultsOnTheGuiThread() {
    TInBoxWriter writer;
    std::vector<std::string> results;
    const auto note = [&](const std::string& what) {
      return [&results, what](const TInBoxWriter::TResult& r) {
        QCOMPARE(QThread::currentThread(), qApp->thread());
        results.push_back(what + (r.Saved ? " saved" : " failed: " + r.Failure));
      };
    };
    const std::string big(MaxMessageBytes, '\x5A');
    QVERIFY(writer.Save(InBox(), "a.txt", "first", note("1")));
    QVERIFY(writer.Save(InBox(), "a.txt", big, note("2")));
    QVERIFY(writer.Save(InBox() / "gone", "b.txt", "lost", note("3")));
    QVERIFY(writer.Save(InBox(), "c.txt", "", note("4")));
    QTRY_COMPARE(results.size(), 4u);
    QCOMPARE(results[0], "1 saved");
    QCOMPARE(results[1], "2 saved");
    QVERIFY2(results[2].starts_with("3 failed: Cannot save the received file") &&
                 results[2].ends_with("No such file or directory"),
             results[2].c_str());
    QCOMPARE(results[3], "4 saved");
    QCOMPARE(ReadFile(InBox() / "a.txt"), "first");
    QVERIFY(ReadFile(InBox() / "a (1).txt") == big);
    QVERIFY(fs::exists(InBox() / "c.txt"));
  }

  // While the disk holds the saves, the caller is never held: the saves
  // beyond the queue's room are refused at once, and those taken all land
  // once the disk moves again.
  void aFullQueueRefusesAtOnce() {
    std::promise<void> open;
    TInBoxWriter writer;
    writer.SaveFile = GatedSave(open.get_future().share());
    int saved = 0;
    const auto count = [&saved](const TInBoxWriter::TResult& r) { saved += r.Saved ? 1 : 0; };
    for (std::size_t i = 0; i < TInBoxWriter::MaxPending; ++i)
      QVERIFY(writer.Save(InBox(), "f" + std::to_string(i), "x", count));
    bool refusedRan = false;
    QVERIFY(!writer.Save(InBox(), "one too many", "x", [&](auto&) { refusedRan = true; }));
    open.set_value();
    QTRY_COMPARE(saved, static_cast<int>(TInBoxWriter::MaxPending));
    QVERIFY(!refusedRan);
    QVERIFY(!fs::exists(InBox() / "one too many"));
    QVERIFY(writer.Save(InBox(), "room again", "x", count));
  }

  // A writer that goes lets its pending saves end first; one that never
  // ends within the bound is left to its thread, which still saves it,
  // and its result is dropped.
  void goingWaitsForPendingSaves() {
    std::promise<void> open;
    bool reported = false;
    std::thread later;
    {
      TInBoxWriter writer;
      writer.SaveFile = GatedSave(open.get_future().share());
      QVERIFY(writer.Save(InBox(), "pending.bin", "received", [&](auto&) { reported = true; }));
      later = std::thread([&open] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        open.set_value();
      });
    }
    later.join();
    QCOMPARE(ReadFile(InBox() / "pending.bin"), "received");

    std::promise<void> stuck;
    {
      TInBoxWriter writer;
      writer.CloseWaitMs = 100;
      writer.SaveFile = GatedSave(stuck.get_future().share());
      QVERIFY(writer.Save(InBox(), "late.bin", "late", [&](auto&) { reported = true; }));
    }
    QVERIFY(!fs::exists(InBox() / "late.bin"));
    stuck.set_value();
    QTRY_VERIFY(fs::exists(InBox() / "late.bin"));
    QTest::qWait(20);
    QVERIFY(!reported);
    QCOMPARE(ReadFile(InBox() / "late.bin"), "late");
  }
};

QTEST_MAIN(InBoxWriterTest)
#include "InBoxWriterTest.moc"
