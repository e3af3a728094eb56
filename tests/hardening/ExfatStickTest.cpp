// A station whose folder is an exFAT stick through FUSE, a file system with
// neither an exclusive rename nor hard links: received files land in InBox
// under their own names, a name taken gets the next number and never
// replaces the earlier file, nothing half-written stays, and the close
// writes the log and the settings there.

#include <QTest>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QCheckBox>
#include <QMessageBox>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "app/FrameDecoder.h"
#include "app/MessageDisplay.h"
#include "app/SettingsFile.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/hardening/ExfatStick.h"
#include "tests/hardening/FolderFiles.h"
#include "tests/hardening/PrivateMounts.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TemporaryLeft.h"

namespace {

namespace fs = std::filesystem;

TProtocol FileMessage(const std::string& body, const std::string& fileName) {
  TProtocol m = frame_fixture::TextMessage(ProtocolV20, 0, body);
  m.Header = "F";
  m.FileName = fileName;
  return m;
}

// The station's clock at the frames' time, with their network key.
void AtTheFramesTime(TSharedState& shared) {
  shared.Clock.SetSource([] { return std::int64_t{1797359328000}; });
  shared.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
}

// The boxes that tell of a received file that could not be saved.
QStringList FileFailures() {
  QStringList texts;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w);
        box && box->isVisible() && box->text().contains("could not be saved"))
      texts << box->text();
  return texts;
}

}  // namespace

class ExfatStickTest : public QObject {
  Q_OBJECT

 public:
  explicit ExfatStickTest(bool privateMounts) : PrivateMounts(privateMounts) {}

 private:
  const bool PrivateMounts;

 private slots:
  // Two files of one name and the close, on a stick that is checked first
  // to lack both exclusive moves.
  void receivedFilesAndTheCloseOnAStick() {
    if (!PrivateMounts) QSKIP("no mount namespace of the test's own to mount a stick in");
    SettingsFolder folder("exfat", "");
    ExfatStick stick(folder.Path, 16 << 20);
    if (!stick.IsMounted()) QSKIP(stick.Why().c_str());
    // The stick is what it stands for: neither way of placing a file
    // without replacing another works there.
    std::ofstream(folder.Path / "probe") << "probe";
    QCOMPARE(::renameat2(AT_FDCWD, (folder.Path / "probe").c_str(), AT_FDCWD,
                         (folder.Path / "moved").c_str(), RENAME_NOREPLACE),
             -1);
    QCOMPARE(errno, EINVAL);
    QCOMPARE(::link((folder.Path / "probe").c_str(), (folder.Path / "linked").c_str()), -1);
    QCOMPARE(errno, EPERM);
    fs::remove(folder.Path / "probe");

    const std::string settings =
        DesignSettings + "AutoSaveLog=0\r\n[Orme]\r\nPTTControlName=OFF\r\n";
    folder.WriteSettings(settings);
    OffscreenModem modem(
        "exfat", ModemSetup{.Folder = folder.Path, .Prepare = AtTheFramesTime, .Show = false});
    TMainModemForm& form = modem.Form();
    modem.Settings().cbAWS->setChecked(false);
    form.Decoder().SendAnswer = [] {};
    modem.Show();
    QVERIFY(modem.Exposed);
    reception_feed::Listen(form, ProtocolV20);
    const fs::path inBox = form.Settings().InBoxFolder;

    const std::string first = frame_fixture::IncompressibleBytes(300), second = "the second";
    for (const std::string& body : {first, second})
      reception_feed::Feed(form, reception_feed::Transmission(FileMessage(body, "report.bin"),
                                                              frame_fixture::Sender()));
    QCOMPARE(FileFailures(), QStringList());
    QCOMPARE(Names(inBox), (std::vector<std::string>{"report (1).bin", "report.bin"}));
    QCOMPARE(ReadFile(inBox / "report.bin"), first);
    QCOMPARE(ReadFile(inBox / "report (1).bin"), second);
    QCOMPARE(form.Decoder().NewFileCount, 2);
    QVERIFY(!TemporaryLeftBeside(inBox / "report.bin"));

    const std::string log = form.Messages().Log().Text();
    {
      ModalBoxes boxes;
      QVERIFY(form.close());
      QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('|')));
    }
    QCOMPARE(ReadFile(form.Messages().Log().LogFileName), log);
    QVERIFY(folder.ReadSettings().size() > settings.size());
    QVERIFY(!TemporaryLeftBeside(folder.SettingsFile()));
  }
};

int main(int argc, char* argv[]) {
  const bool privateMounts = private_mounts::Enter();  // while the process has one thread
  QApplication application(argc, argv);
  ExfatStickTest test(privateMounts);
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "ExfatStickTest.moc"
