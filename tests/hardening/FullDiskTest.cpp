// A station whose disk is full: its settings folder, with InBox and
// LogFiles, is a tmpfs of a few kilobytes that the test fills. A received
// file that cannot be saved loses only the file (the message is shown and
// logged, the operator told in a box that waits for nobody, the station
// goes on receiving); the log and the settings file that cannot be written
// at the close are reported and keep the window open, and nothing already
// on the disk is lost. Once there is room again everything works.

#include <QTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/SettingsFile.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/hardening/FolderFiles.h"
#include "tests/hardening/PrivateMounts.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TemporaryLeft.h"
#include "widgets/Cp1251.h"

namespace {

namespace fs = std::filesystem;

// The visible boxes about received files, which wait for no answer.
std::vector<QMessageBox*> FileBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w);
        box && box->isVisible() && !box->isModal() && box->text().contains("received file"))
      boxes.push_back(box);
  return boxes;
}

TProtocol Message(char kind, const std::string& body, const std::string& fileName = "0") {
  TProtocol m = frame_fixture::TextMessage(ProtocolV20, 0, body);
  m.Header = std::string(1, kind);
  m.FileName = fileName;
  return m;
}

const std::string NoSpace = std::strerror(ENOSPC);

// The station's clock at the frames' time, with their network key.
void AtTheFramesTime(TSharedState& shared) {
  shared.Clock.SetSource([] { return std::int64_t{1797359328000}; });
  shared.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
}

}  // namespace

class FullDiskTest : public QObject {
  Q_OBJECT

 public:
  explicit FullDiskTest(bool privateMounts) : PrivateMounts(privateMounts) {}

 private:
  const bool PrivateMounts;
  std::unique_ptr<SettingsFolder> folder;
  std::unique_ptr<SmallDisk> disk;
  std::unique_ptr<OffscreenModem> modem;  // on the small disk
  TMainModemForm* form = nullptr;
  std::string settingsText;

  void Receive(const TProtocol& m) {
    reception_feed::Feed(*form, reception_feed::Transmission(m, frame_fixture::Sender()));
  }
  std::vector<std::string> LogItems() const {
    std::vector<std::string> entries;
    for (const std::string& item : form->Messages().Log().Items())
      if (item != SeparatorLine) entries.push_back(item);
    return entries;
  }
  fs::path InBox() const { return form->Settings().InBoxFolder; }

 private slots:
  void init() {
    if (!PrivateMounts) QSKIP("no mount namespace of the test's own to put a small disk in");
    folder = std::make_unique<SettingsFolder>("fulldisk", "");
    disk = std::make_unique<SmallDisk>(folder->Path, 256 * 1024);
    QVERIFY(disk->IsMounted());
    settingsText = DesignSettings + "AutoSaveLog=0\r\n[Orme]\r\nPTTControlName=OFF\r\n";
    folder->WriteSettings(settingsText);
    modem = std::make_unique<OffscreenModem>(
        "fulldisk", ModemSetup{.Folder = folder->Path, .Prepare = AtTheFramesTime, .Show = false});
    form = &modem->Form();
    modem->Settings().cbAWS->setChecked(false);
    form->Decoder().SendAnswer = [] {};
    modem->Show();
    QVERIFY(modem->Exposed);
    reception_feed::Listen(*form, ProtocolV20);
  }

  void cleanup() {
    for (QMessageBox* box : FileBoxes()) delete box;
    modem.reset();
    disk.reset();
    folder.reset();
  }

  // The file is lost, not the message: shown and logged, not counted, the
  // reason in one box that keeps count and waits for nobody; InBox holds
  // no part of it. Texts go on arriving, and with room again files land.
  void aFullInBoxLosesOnlyTheFile() {
    MainFormControls& c = form->Controls();
    const std::string body = frame_fixture::IncompressibleBytes(300);
    disk->Fill();
    ModalBoxes modal;
    Receive(Message('F', body, "report.bin"));
    QVERIFY2(modal.Texts.isEmpty(), qPrintable(modal.Texts.join('|')));
    std::vector<QMessageBox*> boxes = FileBoxes();
    QCOMPARE(boxes.size(), 1u);
    const QString why = boxes[0]->text();
    QVERIFY2(why.contains("report.bin") && why.contains(QString::fromStdString(NoSpace)),
             qPrintable(why));
    QCOMPARE(LogItems().size(), 1u);
    QVERIFY(LogItems()[0].starts_with(">>> File From: RK3ABC"));
    QVERIFY(c.Messages.MemoSMSFrom->toPlainText().contains("report.bin"));
    QCOMPARE(form->Decoder().NewFileCount, 0);
    QVERIFY(Names(InBox()).empty());

    Receive(Message('T', "still on the air"));
    Receive(Message('F', body, "second.bin"));
    QVERIFY(modal.Texts.isEmpty());
    QCOMPARE(FileBoxes().size(), 1u);
    QVERIFY(FileBoxes()[0]->text().startsWith("2 received files could not be saved"));
    QVERIFY(FileBoxes()[0]->text().contains("second.bin"));
    QCOMPARE(LogItems().size(), 3u);
    QVERIFY(c.Messages.MemoSMSFrom->toPlainText().contains("still on the air"));
    QCOMPARE(form->Decoder().NewSMSCount, 1);

    disk->Free();
    Receive(Message('F', body, "report.bin"));
    QCOMPARE(ReadFile(InBox() / "report.bin"), body);
    QCOMPARE(Names(InBox()), std::vector<std::string>{"report.bin"});
    QCOMPARE(form->Decoder().NewFileCount, 1);
    QCOMPARE(LogItems().size(), 4u);
  }

  // The log that cannot be written at the close is reported and keeps the
  // window open, with nothing half-written in LogFiles; with room again
  // the close writes it whole.
  void aFullDiskKeepsTheLogForTheClose() {
    Receive(Message('T', "to be kept in the log"));
    const std::string log = form->Messages().Log().Text();
    disk->Fill();
    {
      ModalBoxes boxes;
      QVERIFY(!form->close());
      QCOMPARE(boxes.Texts.size(), 1);
      QVERIFY2(boxes.Texts[0].contains("message log") &&
                   boxes.Texts[0].contains(QString::fromStdString(NoSpace)),
               qPrintable(boxes.Texts[0]));
    }
    QVERIFY(form->isVisible());
    QVERIFY(Names(folder->Path / "LogFiles").empty());
    QCOMPARE(folder->ReadSettings(), settingsText);

    disk->Free();
    QVERIFY(form->close());
    QCOMPARE(ReadFile(form->Messages().Log().LogFileName), log);
    QVERIFY(folder->ReadSettings().find("[Orme]\r\nPTTControlName=OFF\r\n") != std::string::npos);
  }

  // "Save Log..." over an earlier log on a full disk: the reason is told,
  // the earlier log stays whole beside no half-written one, the log is
  // still to be saved at the close, and the station goes on receiving.
  void aFullDiskKeepsAnEarlierLogOnSaveLog() {
    const fs::path logs = folder->Path / "LogFiles";
    const std::string earlier = "an earlier log\r\n";
    std::ofstream(logs / "earlier.txt", std::ios::binary) << earlier;
    Receive(Message('T', "to be saved"));
    disk->Fill();
    ModalBoxes boxes(QMessageBox::Yes);  // yes, replace it
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(logs.string()));
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QStringLiteral("earlier.txt"));
      static_cast<QDialog&>(dialog).accept();
    });
    form->Controls().Editing.mnuSaveLog->trigger();
    QVERIFY2(!boxes.Texts.isEmpty() &&
                 boxes.Texts.last().startsWith("Cannot write the message log") &&
                 boxes.Texts.last().contains(QString::fromStdString(NoSpace)),
             qPrintable(boxes.Texts.join('|')));
    QCOMPARE(ReadFile(logs / "earlier.txt"), earlier);
    QCOMPARE(Names(logs), std::vector<std::string>{"earlier.txt"});
    QVERIFY(!form->Messages().Log().LogSaved);

    Receive(Message('T', "still on the air"));
    QCOMPARE(LogItems().size(), 2u);
    QVERIFY(form->Controls().Messages.MemoSMSFrom->toPlainText().contains("still on the air"));
  }

  // The settings file that cannot be written is reported; the operator
  // keeps the window open or closes without it, and the file on the disk
  // stays as it was either way.
  void aFullDiskKeepsTheSettingsFile() {
    form->Controls().Messages.mnuAutoSaveLog->setChecked(false);
    disk->Fill();
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      ModalBoxes boxes(answer);
      QCOMPARE(form->close(), answer == QMessageBox::Yes);
      QCOMPARE(boxes.Texts.size(), 1);
      QVERIFY2(boxes.Texts[0].contains(QString::fromStdString(NoSpace)),
               qPrintable(boxes.Texts[0]));
      QCOMPARE(folder->ReadSettings(), settingsText);
      QVERIFY(!TemporaryLeftBeside(folder->SettingsFile()));
    }
  }
};

int main(int argc, char* argv[]) {
  const bool privateMounts = private_mounts::Enter();  // while the process has one thread
  QApplication application(argc, argv);
  FullDiskTest test(privateMounts);
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "FullDiskTest.moc"
