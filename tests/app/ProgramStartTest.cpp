// The program's start: where the settings live, the one running instance
// per settings folder (also across processes, with the program itself),
// and a start refused over the network keys.

#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/InstanceLock.h"
#include "app/ProgramStart.h"
#include "shared/ModemSettings.h"
#include "shared/NetworkKeys.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/CaughtSignals.h"
#include "tests/support/ModalBoxes.h"

namespace {

namespace fs = std::filesystem;

const std::string GoodKeys = "[Network]\nBuiltInKeyWord1=" + std::string(32, '1') +
                             "\nBuiltInKeyWord2=" + std::string(32, '2') +
                             "\nDefaultContactListPassword=" + std::string(24, 'p') + "\n";

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class ProgramStartTest : public QObject {
  Q_OBJECT

 private:
  fs::path Root;
  fs::path Program;  // the program's folder
  TFolderEnvironment Environment;
  fs::path UserFolder;  // where the settings go for this user

 private slots:
  void init() {
    Root = fs::temp_directory_path() /
           ("orme-start-" + std::to_string(::getpid()) + "-" + QTest::currentTestFunction());
    fs::remove_all(Root);
    Program = Root / "program";
    fs::create_directories(Program);
    Environment = {(Root / "home").string(), (Root / "data").string()};
    UserFolder = Root / "data" / "Orme";
  }
  void cleanup() { fs::remove_all(Root); }

  void theSettingsFolder() {
    QCOMPARE(ChooseSettingsFolder(Program, Environment), UserFolder);
    QCOMPARE(ChooseSettingsFolder(Program, {Environment.Home, "relative/data"}),
             Root / "home" / ".local" / "share" / "Orme");
    QCOMPARE(ChooseSettingsFolder(Program, {Environment.Home, ""}),
             Root / "home" / ".local" / "share" / "Orme");
    QCOMPARE(ChooseSettingsFolder(Program, {"", ""}), fs::path());

    // A portable installation: its folder already holds the settings file.
    WriteFile(Program / SettingsFileName, "");
    QCOMPARE(ChooseSettingsFolder(Program, Environment), Program);
    if (::geteuid() != 0) {  // the superuser may write anywhere
      fs::permissions(Program, fs::perms::owner_write, fs::perm_options::remove);
      QCOMPARE(ChooseSettingsFolder(Program, Environment), UserFolder);
      fs::permissions(Program, fs::perms::owner_write, fs::perm_options::add);
    }

    // The network's own keys file in the settings folder comes first, then
    // the one beside the program, then an installation's template; with
    // none, the refusal names the one beside the program.
    QCOMPARE(NetworkKeysPath(UserFolder, Program), Program / NetworkKeysFileName);
    const fs::path installed = InstalledDataFolder(Program) / NetworkKeysFileName;
    QVERIFY(!installed.string().starts_with(Program.string()));
    WriteFile(installed, GoodKeys);
    QCOMPARE(NetworkKeysPath(UserFolder, Program), installed);
    WriteFile(Program / NetworkKeysFileName, GoodKeys);
    QCOMPARE(NetworkKeysPath(UserFolder, Program), Program / NetworkKeysFileName);
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    QCOMPARE(NetworkKeysPath(UserFolder, Program), UserFolder / NetworkKeysFileName);
  }

  // A second start ends at once: no window, no box, no file touched.
  void aSecondStartEndsAtOnce() {
    fs::create_directories(UserFolder);
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    const TInstanceLock first(UserFolder);
    QVERIFY(first.State() == TInstanceLock::TState::Held);
    ModalBoxes boxes;
    QCOMPARE(RunModem(Program, Environment), 0);
    QVERIFY(boxes.Texts.isEmpty());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(!fs::exists(UserFolder / SettingsFileName));
    QVERIFY(!fs::exists(UserFolder / "InBox"));
  }

  // Missing or wrong network keys: a box names the file, the line and the
  // fault, and no window is made.
  void aStartWithoutGoodKeysIsRefused() {
    {
      ModalBoxes boxes;
      QCOMPARE(RunModem(Program, Environment), 1);
      QCOMPARE(boxes.Texts.size(), 1);
      QVERIFY2(boxes.Texts[0].contains(QString::fromStdString(
                   (Program / NetworkKeysFileName).string() + " is missing")),
               qPrintable(boxes.Texts[0]));
    }
    // The new settings folder is made, and only its owner may enter it.
    QVERIFY(fs::is_directory(UserFolder));
    struct stat info {};
    QCOMPARE(::stat(UserFolder.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 0777u, 0700u);

    WriteFile(UserFolder / NetworkKeysFileName, "[Network]\nBuiltInKeyWord1=short\n");
    ModalBoxes boxes;
    QCOMPARE(RunModem(Program, Environment), 1);
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains(
                 QString::fromStdString((UserFolder / NetworkKeysFileName).string() +
                                        " line 2: BuiltInKeyWord1 must have 32 characters, not 5")),
             qPrintable(boxes.Texts[0]));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(!fs::exists(UserFolder / "InBox"));
  }

  // The program itself, twice on one settings folder: the second ends at
  // once while the first runs on. A termination signal closes the first as
  // the operator would, writing its settings; its lock goes with it.
  void twoProgramsOnOneFolder() {
    AlsaTestConfig alsa("programstart");
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    // PTT "OFF": the program keeps off the machine's serial ports.
    const std::string settings = "[Orme]\r\nPTTControlName=OFF\r\n";
    WriteFile(UserFolder / SettingsFileName, settings);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(Environment.Home));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(Environment.XdgDataHome));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const auto start = [&environment](QProcess& process) {
      process.setProcessEnvironment(environment);
      process.setProcessChannelMode(QProcess::ForwardedChannels);
      process.start(QStringLiteral(ORME_PROGRAM), QStringList());
      return process.waitForStarted(30000);
    };

    QProcess first;
    QVERIFY(start(first));
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_directory(UserFolder / "InBox"), 60000);

    QProcess second;
    QVERIFY(start(second));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(ReadFile(UserFolder / SettingsFileName), settings);

    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(static_cast<pid_t>(first.processId()), SIGTERM), 60000);
    first.terminate();
    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(ReadFile(UserFolder / SettingsFileName).size() > settings.size());
    const TInstanceLock after(UserFolder);
    QVERIFY(after.State() == TInstanceLock::TState::Held);
  }
};

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"
