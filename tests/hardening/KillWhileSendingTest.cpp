// A station killed (SIGKILL) while it sends: nothing of the program runs to
// release anything, so what must hold is what the system does for it. The
// station starts as the program does (the instance lock on its settings
// folder, the network keys from there, its settings file and contact
// list) and keys its transmitter by command strings through a pseudo-
// terminal. Its serial port is set to hang up on the last close (HUPCL),
// so the kernel drops a real port's RTS and DTR when the process goes,
// and the port is closed with it; the settings file and the contact list
// are as they were; the instance lock is free; the next start works and
// finds everything as the last clean close left it.

#include <QTest>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/InstanceLock.h"
#include "app/MainFormControls.h"
#include "dsp/FftTransform.h"
#include "settings/TSettingsForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "shared/ModemSettings.h"
#include "shared/NetworkKeys.h"
#include "shared/SharedState.h"
#include "tests/hardening/FolderFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SettingsFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string DefaultPassword(24, 'p');
const std::string NetworkKeys = "[Network]\nBuiltInKeyWord1=" + std::string(32, '1') +
                                "\nBuiltInKeyWord2=" + std::string(32, '2') +
                                "\nDefaultContactListPassword=" + DefaultPassword + "\n";

// Long enough to be under way whenever the test acts: 40 Morse zeros are
// about 48 s of keying.
const std::string LongMorse(40, '0');

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

// The station: started as the program starts, on Folder, with Port as its
// one serial port. It says "up", what it loaded, and then either closes
// ("close": says "closed" once the window has gone) or sends a long Morse
// message ("send": says "sending" once the transmission runs, and waits
// to be killed).
int Station(const fs::path& Folder, const std::string& Port, const std::string& Action) {
  FftInitTables();
  const TInstanceLock lock(Folder);
  if (lock.State() != TInstanceLock::TState::Held) {
    Say("locked");
    return 4;
  }
  int code = 0;
  {
    OffscreenModem modem("station", ModemSetup{.Folder = Folder,
                                               .SerialPorts = {Port},
                                               .Prepare = [&Folder](TSharedState& shared) {
                                                 shared.NetworkKeys =
                                                     LoadNetworkKeys(Folder / NetworkKeysFileName);
                                               }});
    TMainModemForm& form = modem.Form();
    const MainFormControls& c = form.Controls();
    Say("up groups=" + std::to_string(c.Addressing.cbGroup->count()) +
        " port=" + std::to_string(modem.Windows->Keyer().SerialPort.Active()));
    if (Action == "send") {
      QTimer::singleShot(0, [&] {
        form.Addressing().Protocol = ProtocolMorse;
        c.Editing.MemoSMS->setPlainText(QString::fromStdString(LongMorse));
        c.Transmit.BtnTX->click();
        Say(form.Engine().TxActive ? "sending" : "not sending");
      });
      QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never killed
    } else {
      QTimer::singleShot(0, [&form] { form.close(); });
    }
    code = QApplication::exec();
  }
  Say("closed");
  return code;
}

class KillWhileSendingTest : public QObject {
  Q_OBJECT

 private slots:
  void aKilledStationLeavesNothingKeyedOrBroken() {
    SettingsFolder folder(
        "kill", DesignSettings + "CbStr=1\r\nASCII=1\r\nHEX=0\r\nPTTDn=tx1\r\nPTTUp=tx0\r\n");
    PseudoTerminal pty;
    {
      std::string settings = folder.ReadSettings();
      folder.WriteSettings(settings + "[Orme]\r\nPTTControlName=" + pty.Slave + "\r\n");
    }
    std::ofstream(folder.Path / NetworkKeysFileName) << NetworkKeys;
    TContactTables tables = EmptyContactTables();
    tables[1].Cells[1] = {"Group One", "group word", ""};
    tables[1].Cells[2] = {"Group Two", "other word", ""};
    TPackCoder coder;
    std::ofstream(folder.Path / ContactListFileName, std::ios::binary)
        << EncipherContactList(ListingText(tables), DefaultPassword, coder);
    // What a killed station leaves in its temporary folder (its sound
    // configuration) goes with the test's.
    const QTemporaryDir scratch;
    const std::vector<std::string> environment{
        "ORME_STATION_FOLDER=" + folder.Path.string(), "ORME_STATION_PORT=" + pty.Slave,
        "QT_QPA_PLATFORM=offscreen", "TMPDIR=" + scratch.path().toStdString()};
    const auto station = [&environment](const std::string& action) {
      std::vector<std::string> env = environment;
      env.push_back("ORME_STATION_DO=" + action);
      return std::make_unique<ChildProcess>(env);
    };

    // A clean start and close: the files as the program leaves them.
    {
      auto clean = station("close");
      QVERIFY(clean->Started());
      QCOMPARE(clean->NextLine(), std::string("up groups=3 port=1"));
      QCOMPARE(clean->NextLine(), std::string("closed"));
      const int status = clean->Wait();
      QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string settings = folder.ReadSettings();
    const std::string contacts = ReadFile(folder.Path / ContactListFileName);
    const std::vector<std::string> files = Names(folder.Path);
    QVERIFY(settings.find("PTTControlName=" + pty.Slave) != std::string::npos);

    // Killed while the transmitter is keyed.
    {
      auto sending = station("send");
      QCOMPARE(sending->NextLine(), std::string("up groups=3 port=1"));
      QCOMPARE(sending->NextLine(), std::string("sending"));
      QCOMPARE(pty.Drain(3), std::string("TX1"));
      QVERIFY(pty.Settings().c_cflag & HUPCL);
      sending->Signal(SIGKILL);
      const int status = sending->Wait();
      QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // The slave side is closed: nothing holds the port any more.
    pollfd hangup{pty.Master, POLLIN, 0};
    QCOMPARE(::poll(&hangup, 1, 10000), 1);
    QVERIFY(hangup.revents & POLLHUP);
    QCOMPARE(pty.Drain(), std::string());  // no release was sent: nothing ran
    {
      const TInstanceLock lock(folder.Path);
      QVERIFY(lock.State() == TInstanceLock::TState::Held);
    }
    QCOMPARE(folder.ReadSettings(), settings);
    QCOMPARE(ReadFile(folder.Path / ContactListFileName), contacts);
    QCOMPARE(Names(folder.Path), files);

    // The next start finds everything as the clean close left it.
    auto next = station("close");
    QCOMPARE(next->NextLine(), std::string("up groups=3 port=1"));
    QCOMPARE(next->NextLine(), std::string("closed"));
    const int status = next->Wait();
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(folder.ReadSettings(), settings);
    QCOMPARE(ReadFile(folder.Path / ContactListFileName), contacts);
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (const char* folder = std::getenv("ORME_STATION_FOLDER"))
    return Station(folder, std::getenv("ORME_STATION_PORT"), std::getenv("ORME_STATION_DO"));
  KillWhileSendingTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "KillWhileSendingTest.moc"
