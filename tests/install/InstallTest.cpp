// The program installed as Linux programs are (`cmake --install` of this
// build into a prefix of the test's own): what lands where, the menu entry,
// and the installed program started by its menu entry, which keeps the
// user's data in the user's folder and reads the installed keys template.

#include <QTest>

#include <signal.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "shared/ModemSettings.h"
#include "shared/NetworkKeys.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/CaughtSignals.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntryKeys(const fs::path& path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('[')) inGroup = line == "[Desktop Entry]";
    const auto equals = line.find('=');
    if (inGroup && equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

// Every file under Folder, relative to it, with its size: what a run may
// have written there.
std::set<std::pair<std::string, std::uintmax_t>> Files(const fs::path& Folder) {
  std::set<std::pair<std::string, std::uintmax_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(Folder))
    files.emplace(fs::relative(entry.path(), Folder).string(),
                  entry.is_regular_file() ? entry.file_size() : 0);
  return files;
}

}  // namespace

class InstallTest : public QObject {
  Q_OBJECT

 private:
  fs::path Root;
  fs::path Prefix;  // where the test installs
  fs::path Entry;   // the installed menu entry

 private slots:
  void initTestCase() {
    Root = fs::temp_directory_path() / ("orme-install-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    Prefix = Root / "prefix";
    Entry = Prefix / "share" / "applications" / "orme.desktop";
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ORME_CMAKE),
                  {"--install", ORME_BUILD_DIR, "--prefix", QString::fromStdString(Prefix)});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
  }
  void cleanupTestCase() { fs::remove_all(Root); }

  // The program, the keys template, the menu entry and its icon, and
  // nothing else.
  void theFilesLandWhereLinuxLooksForThem() {
    const std::set<std::string> expected{"bin/orme", "share/orme/orme-network.ini",
                                         "share/applications/orme.desktop",
                                         "share/icons/hicolor/scalable/apps/orme.svg"};
    std::set<std::string> installed;
    for (const auto& [file, size] : Files(Prefix))
      if (fs::is_regular_file(Prefix / file)) installed.insert(file);
    QCOMPARE(installed, expected);

    QVERIFY((fs::status(Prefix / "bin" / "orme").permissions() & fs::perms::others_exec) !=
            fs::perms::none);
    QCOMPARE(ReadFile(Prefix / "share" / "orme" / NetworkKeysFileName),
             ReadFile(fs::path(ORME_SOURCE_DIR) / "app" / NetworkKeysFileName));
    const std::string icon = ReadFile(Prefix / "share/icons/hicolor/scalable/apps/orme.svg");
    QVERIFY(icon.find("<svg") != std::string::npos);

    // The entry names the icon by its file's name, and starts the installed
    // program by its full path, which need not be on PATH.
    auto keys = DesktopEntryKeys(Entry);
    QCOMPARE(keys["Type"], std::string("Application"));
    QCOMPARE(keys["Icon"], std::string("orme"));
    QCOMPARE(keys["Terminal"], std::string("false"));
    QCOMPARE(keys["Exec"], "\"" + (Prefix / "bin" / "orme").string() + "\"");
  }

  void theMenuEntryIsValid() {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) QSKIP("desktop-file-validate is not installed here");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {QString::fromStdString(Entry.string())});
    QVERIFY(validate.waitForFinished(60000));
    const QByteArray said = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
  }

  // Started as the desktop's menu starts it, for a user whose data folder
  // holds only the PTT choice (off, so that no real port is opened): the
  // program makes its folders there, finds its keys in the installation,
  // writes nothing into the installation, and ends cleanly on a
  // termination signal with its settings written.
  void theInstalledProgramKeepsItsDataInTheUsersFolder() {
    AlsaTestConfig alsa("install");
    const fs::path home = Root / "home";
    const fs::path user = home / ".local" / "share" / "Orme";
    fs::create_directories(user);
    std::ofstream(user / SettingsFileName, std::ios::binary) << "[" << OwnSettingsSection << "]\r\n"
                                                             << PTTControlNameKey << "=OFF\r\n";
    const auto before = Files(Prefix);

    std::string program = DesktopEntryKeys(Entry)["Exec"];
    QVERIFY(program.size() > 2 && program.front() == '"' && program.back() == '"');
    program = program.substr(1, program.size() - 2);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.remove("XDG_DATA_HOME");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess orme;
    orme.setProcessEnvironment(environment);
    orme.setWorkingDirectory(QString::fromStdString(home.string()));
    orme.setProcessChannelMode(QProcess::ForwardedChannels);
    orme.start(QString::fromStdString(program), QStringList());
    QVERIFY(orme.waitForStarted(30000));
    // The folders are made only once the keys are read.
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_directory(user / "LogFiles"), 60000);
    QVERIFY(fs::is_directory(user / "InBox"));
    QVERIFY(fs::is_directory(user / "OutBox"));
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(static_cast<pid_t>(orme.processId()), SIGTERM), 60000);

    orme.terminate();
    QVERIFY(orme.waitForFinished(60000));
    QCOMPARE(orme.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orme.exitCode(), 0);
    const std::string settings = ReadFile(user / SettingsFileName);
    QVERIFY(settings.find(std::string("[") + SettingsSection + "]") != std::string::npos);
    QVERIFY(settings.find(std::string(PTTControlNameKey) + "=OFF") != std::string::npos);
    QVERIFY(!fs::exists(user / NetworkKeysFileName));
    QCOMPARE(Files(Prefix), before);
  }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "InstallTest.moc"
