// The program's start: where the settings live, the one running instance
// per settings folder (also across processes, with the program itself),
// and a start refused over the network keys.

#include <QTest>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/InstanceLock.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ProgramStart.h"
#include "app/TMainModemForm.h"
#include "shared/ModemSettings.h"
#include "shared/NetworkKeys.h"
#include "shared/NewFile.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/CaughtSignals.h"
#include "tests/support/ChildProcess.h"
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

// The program's start in a process of its own (the test program started
// again with ORME_START_CHILD naming the program's folder), used as an
// operator would: once the main window is on the screen, the warnings it shows are
// reported as lines "warning: <text>", the file dialogs are opened and
// cancelled, a message is logged with "Auto Save Log" on, and the window
// is closed. Every message box is answered "Yes" and reported as a line
// "box: <text>"; the end as "ended <status>".
int StartingChild(const fs::path& ProgramDir) {
  ModalBoxes boxes(QMessageBox::Yes);
  const auto report = [](const QString& line) {
    std::printf("%s\n", qPrintable(QString(line).replace('\n', ' ')));
    std::fflush(stdout);
  };
  qsizetype reported = 0;
  // A timer never runs again while its handler waits in a dialog: the
  // dialogs are answered by one timer, the window is used by another.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    while (reported < boxes.Texts.size()) report("box: " + boxes.Texts[reported++]);
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
      QTest::keyClick(dialog, Qt::Key_Escape);
  });
  answer.start(20);
  bool used = false;
  QTimer use;
  QObject::connect(&use, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TMainModemForm*>(top);
      // The start's warnings come up once the window is on the screen.
      if (form == nullptr || !form->isVisible() || form->windowHandle() == nullptr ||
          !form->windowHandle()->isExposed() || std::exchange(used, true))
        continue;
      QCoreApplication::processEvents();
      for (const QString& warning : ShownWarnings()) report("warning: " + warning);
      MainFormControls& c = form->Controls();
      c.Editing.SbOpenText->click();
      c.Editing.mnuSaveLog->trigger();
      c.Messages.mnuAutoSaveLog->setChecked(true);
      form->Messages().LogMessage("T", "0", true, false,
                                  {"RA3XYZ", "All", "All", "0", "Hello", "01.01.2027 00:00:00"});
      form->close();
    }
  });
  use.start(50);
  const int status = RunModem(ProgramDir, ProcessEnvironment());
  while (reported < boxes.Texts.size()) report("box: " + boxes.Texts[reported++]);
  report("ended " + QString::number(status));
  return 0;
}

// The lines the child reported up to its end; stops at a line that did
// not come within a minute.
std::vector<std::string> LinesToTheEnd(ChildProcess& child) {
  std::vector<std::string> lines;
  for (std::string line = child.NextLine(); !line.empty(); line = child.NextLine()) {
    lines.push_back(line);
    if (line.starts_with("ended ")) break;
  }
  return lines;
}

bool HasLineWith(const std::vector<std::string>& Lines, const std::string& Part) {
  for (const std::string& line : Lines)
    if (line.find(Part) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string all;
  for (const std::string& line : Lines) all += line + "\n";
  return all;
}

// Whether this test has mounts of its own (made at the start of main): the
// superuser, whom modes do not stop, gets read-only folders from them.
bool OwnMounts = false;

// Folder read-only as the system sees it while the object lives: by a
// read-only mount of it on itself for the superuser, by its mode for
// anyone else. Made() is false where neither can be had.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : Folder(folder) {
    if (::geteuid() != 0) {
      fs::permissions(Folder, fs::perms::owner_write, fs::perm_options::remove);
      Done = true;
    } else if (OwnMounts) {
      Mounted = ::mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
      Done = Mounted && ::mount(nullptr, Folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                                nullptr) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (Mounted) {
      ::umount2(Folder.c_str(), MNT_DETACH);
    } else if (Done) {
      fs::permissions(Folder, fs::perms::owner_write, fs::perm_options::add);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Made() const { return Done; }

 private:
  fs::path Folder;
  bool Mounted = false;
  bool Done = false;
};

// The texts of the warnings that wait for no answer, as they stand once the
// main window is up on the screen, the mixer's aside; then the window is
// closed as the operator closes it.
QStringList WarningsOfAStart(const fs::path& program, const TFolderEnvironment& environment,
                             int& result) {
  QStringList texts;
  bool shown = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&texts, &shown] {
    TMainModemForm* form = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<TMainModemForm*>(widget);
          main && main->windowHandle() && main->windowHandle()->isExposed())
        form = main;
    if (form == nullptr || shown) return;
    shown = true;
    texts = ShownWarnings();
    form->close();
  });
  look.start();
  ModalBoxes boxes;  // the contact list's password window, should one come
  result = RunModem(program, environment);
  return texts;
}

}  // namespace

class ProgramStartTest : public QObject {
  Q_OBJECT

 private:
  fs::path Root;
  fs::path Program;  // the program's folder
  TFolderEnvironment Environment;
  fs::path UserFolder;  // where the settings go for this user

  // The environment of StartingChild for this test's folders.
  std::vector<std::string> ChildEnvironment() const {
    return {"ORME_START_CHILD=" + Program.string(), "HOME=" + Environment.Home,
            "XDG_DATA_HOME=" + Environment.XdgDataHome,
            "XDG_CONFIG_HOME=" + (Root / "config").string(), "QT_QPA_PLATFORM=offscreen"};
  }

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

  // A second start ends at once, saying which folder is in use: no window,
  // no file touched, and an end that a script sees as a failure.
  void aSecondStartEndsAtOnce() {
    fs::create_directories(UserFolder);
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    const TInstanceLock first(UserFolder);
    QVERIFY(first.State() == TInstanceLock::TState::Held);
    ModalBoxes boxes;
    QCOMPARE(RunModem(Program, Environment), 1);
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains(QString::fromStdString(
                 "already running on the settings folder \"" + UserFolder.string() + "\"")),
             qPrintable(boxes.Texts[0]));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(!fs::exists(UserFolder / SettingsFileName));
    QVERIFY(!fs::exists(UserFolder / "InBox"));
  }

  // A link at the lock file's name (to nowhere, as a hand that wants a file
  // made there plants it) or a FIFO there: the start is refused, saying
  // why, and nothing is made where the link points.
  void aLockThatIsNoFileIsRefused() {
    AlsaTestConfig alsa("programstart-lock");
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    const fs::path lock = UserFolder / TInstanceLock::FileName;
    const fs::path nowhere = Root / "nowhere";
    for (const bool link : {true, false}) {
      fs::remove(lock);
      if (link)
        fs::create_symlink(nowhere, lock);
      else
        QCOMPARE(::mkfifo(lock.c_str(), 0600), 0);
      ChildProcess child(ChildEnvironment());
      const std::vector<std::string> lines = LinesToTheEnd(child);
      const std::string said =
          "box: Cannot use the lock file \"" + lock.string() + "\": " +
          (link ? "it is a link, which the program does not follow. Remove the link and start "
                  "again"
                : "it is not a regular file. Remove it and start again");
      QVERIFY2(HasLineWith(lines, said), Joined(lines).c_str());
      QVERIFY2(!lines.empty() && lines.back() == "ended 1", Joined(lines).c_str());
      QVERIFY(!fs::exists(fs::symlink_status(nowhere)));
      QCOMPARE(link ? fs::is_symlink(lock) : fs::is_fifo(lock), true);
      QVERIFY(!fs::exists(UserFolder / "InBox"));
    }
  }

  // What killed writes left (the temporaries of the settings, the contact
  // list, a log, a received file) is removed once the start holds the
  // folder: in the settings folder, InBox and LogFiles, a link there
  // without what it points to. Anything else stays, and so does everything
  // while another instance holds the folder.
  void killedWritesLeaveNothingOnceTheFolderIsHeld() {
    AlsaTestConfig alsa("programstart-leftovers");
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    const fs::path victim = Root / "victim";
    WriteFile(victim, "precious");
    const std::string prefix(TNewFile::TemporaryPrefix);
    std::vector<fs::path> leftovers, others;
    for (const fs::path& folder : {UserFolder, UserFolder / "InBox", UserFolder / "LogFiles"}) {
      WriteFile(folder / (prefix + "Killed"), std::string(100000, 'x'));
      fs::create_symlink(victim, folder / (prefix + "Linked"));
      WriteFile(folder / "report.bin", "kept");
      leftovers.insert(leftovers.end(),
                       {folder / (prefix + "Killed"), folder / (prefix + "Linked")});
      others.push_back(folder / "report.bin");
    }
    others.insert(others.end(), {UserFolder / "OutBox" / (prefix + "Killed"),
                                 UserFolder / (prefix + "Killed.bak"),
                                 UserFolder / "InBox" / (prefix + "Folder")});
    WriteFile(others[3], "the operator's");
    WriteFile(others[4], "another program's");
    fs::create_directory(others[5]);
    {
      const TInstanceLock running(UserFolder);
      ModalBoxes boxes;
      QCOMPARE(RunModem(Program, Environment), 1);
      for (const fs::path& file : leftovers)
        QVERIFY2(fs::exists(fs::symlink_status(file)), file.c_str());
    }
    int result = -1;
    WarningsOfAStart(Program, Environment, result);
    QCOMPARE(result, 0);
    for (const fs::path& file : leftovers)
      QVERIFY2(!fs::exists(fs::symlink_status(file)), file.c_str());
    for (const fs::path& file : others) QVERIFY2(fs::exists(file), file.c_str());
    QCOMPARE(ReadFile(victim), std::string("precious"));
  }

  // Qt's state file in the settings folder (the file dialogs' folders and
  // history) and the lock Qt takes beside it while it writes: what another
  // hand left there (a link to a file, to nowhere or to a FIFO, a FIFO,
  // another user's file open to all) is neither followed nor used: it is
  // removed, the operator is told, and the state goes to a file of the
  // user's alone. The user's own state file open to all is made private,
  // its content kept; a lock of the user's that a killed run left goes
  // without a word. What cannot be removed keeps the state off the disk,
  // and the dialogs still work.
  void qtStateIsTheUsersAlone_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("told");
    const QString state = QStringLiteral("QtProject.conf");
    const QString lock = QStringLiteral("QtProject.conf.lock");
    const QString unused = QStringLiteral(
        ", which the program does not use for the file dialogs' state: it was removed");
    const QString link = "was a link" + unused + ", and what it pointed to is untouched";
    const QString fixed =
        "is not a regular file, which the program does not use for the file dialogs' state, and "
        "it cannot be removed (Directory not empty): the file dialogs keep no history in this run";
    QTest::newRow("a link to a file") << state << "link" << link;
    QTest::newRow("a link to nowhere") << state << "dangling" << link;
    QTest::newRow("a FIFO") << state << "fifo"
                            << "was not a regular file" + unused;
    QTest::newRow("another user's file") << state << "foreign"
                                         << "was another user's file" + unused;
    QTest::newRow("the user's file open to all") << state << "own"
                                                 << "";
    QTest::newRow("a folder that cannot be removed") << state << "folder" << fixed;
    QTest::newRow("lock: a link to a FIFO") << lock << "fifolink" << link;
    QTest::newRow("lock: another user's file") << lock << "foreign"
                                               << "was another user's file" + unused;
    QTest::newRow("lock: a killed run's") << lock << "own"
                                          << "";
    QTest::newRow("lock: a folder that cannot be removed") << lock << "folder" << fixed;
  }
  void qtStateIsTheUsersAlone() {
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(QString, told);
    if (planted == "foreign" && ::geteuid() != 0) QSKIP("only the superuser makes another's file");
    AlsaTestConfig alsa("programstart-qtstate");
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    const fs::path state = UserFolder / "QtProject.conf";
    const fs::path at = UserFolder / name.toStdString();
    const fs::path victim = Root / "victim";
    const fs::path nowhere = Root / "nowhere";
    WriteFile(victim, "precious");
    QCOMPARE(::chmod(victim.c_str(), 0644), 0);
    if (planted == "link") {
      fs::create_symlink(victim, at);
    } else if (planted == "dangling") {
      fs::create_symlink(nowhere, at);
    } else if (planted == "fifo") {
      QCOMPARE(::mkfifo(at.c_str(), 0600), 0);
    } else if (planted == "fifolink") {
      QCOMPARE(::mkfifo((Root / "fifo").c_str(), 0666), 0);
      fs::create_symlink(Root / "fifo", at);
    } else if (planted == "folder") {
      fs::create_directories(at / "inside");
    } else {
      WriteFile(at, planted == "own" ? "[Custom]\nkept=1\n" : "[Planted]\nplanted=1\n");
      QCOMPARE(::chmod(at.c_str(), 0666), 0);
      if (planted == "foreign") QCOMPARE(::chown(at.c_str(), 65534, 65534), 0);
    }

    ChildProcess child(ChildEnvironment());
    const std::vector<std::string> lines = LinesToTheEnd(child);
    QVERIFY2(!lines.empty() && lines.back() == "ended 0", Joined(lines).c_str());
    QCOMPARE(ReadFile(victim), std::string("precious"));
    struct stat status {};
    QCOMPARE(::stat(victim.c_str(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0644u);
    QVERIFY(!fs::exists(fs::symlink_status(nowhere)));
    if (told.isEmpty())
      QVERIFY2(!HasLineWith(lines, "warning: "), Joined(lines).c_str());
    else
      QVERIFY2(HasLineWith(lines, "warning: \"" + at.string() + "\" " + told.toStdString()),
               Joined(lines).c_str());
    if (planted == "folder") {
      QVERIFY(fs::is_directory(at / "inside"));
      return;
    }
    if (at != state) QVERIFY(!fs::exists(fs::symlink_status(at)));
    QCOMPARE(::lstat(state.c_str(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    QCOMPARE(status.st_mode & 07777, 0600u);
    QCOMPARE(status.st_uid, ::geteuid());
    const std::string kept = ReadFile(state);
    QVERIFY2(kept.find("[FileDialog]") != std::string::npos, kept.c_str());
    QCOMPARE(kept.find("kept=1") != std::string::npos, planted == "own" && at == state);
    QVERIFY(kept.find("planted") == std::string::npos);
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
      // Every place the program looks is named.
      for (const fs::path& place : {UserFolder, Program, InstalledDataFolder(Program)})
        QVERIFY2(boxes.Texts[0].contains(
                     QString::fromStdString("\"" + (place / NetworkKeysFileName).string() + "\"")),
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

  // A FIFO or a link to /dev/zero in place of the network keys or the
  // settings file is refused at once, naming the file and what is wrong
  // with it: the start never waits on it nor reads it without end. Without
  // keys the program ends; without its settings it starts on the defaults
  // and leaves the file as it is.
  void filesThatAreNoFilesAreRefusedAtOnce() {
    AlsaTestConfig alsa("nofile");
    const struct {
      const char* What;
      const char* Name;
      bool Fifo;
      const char* End;
    } cases[] = {
        {"keys FIFO", NetworkKeysFileName, true, "ended 1"},
        {"keys /dev/zero", NetworkKeysFileName, false, "ended 1"},
        {"settings FIFO", SettingsFileName, true, "ended 0"},
        {"settings /dev/zero", SettingsFileName, false, "ended 0"},
    };
    for (const auto& c : cases) {
      const fs::path file = UserFolder / c.Name;
      fs::remove_all(UserFolder);
      fs::create_directories(UserFolder);
      if (file.filename() != NetworkKeysFileName)
        WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
      if (c.Fifo)
        QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
      else
        fs::create_symlink("/dev/zero", file);
      ChildProcess child(ChildEnvironment());
      const std::vector<std::string> lines = LinesToTheEnd(child);
      QVERIFY2(HasLineWith(lines, "\"" + file.string() + "\": it is not a regular file"),
               (c.What + std::string(":\n") + Joined(lines)).c_str());
      QVERIFY2(!lines.empty() && lines.back() == c.End, Joined(lines).c_str());
      QCOMPARE(c.Fifo ? fs::is_fifo(file) : fs::is_symlink(file), true);
    }
  }

  // Everything the program makes in a portable folder is its owner's
  // alone: folders 0700, files 0600, the settings file too once written.
  // Nothing goes outside that folder, not even the state of Qt's file
  // dialogs: the home, configuration and data folders stay empty.
  void aPortableFolderKeepsEverythingPrivateAndInside() {
    AlsaTestConfig alsa("portable");
    WriteFile(Program / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    WriteFile(Program / NetworkKeysFileName, GoodKeys);  // the network's, not made here
    const std::vector<fs::path> outside = {Root / "home", Root / "config", Root / "data"};
    for (const fs::path& folder : outside) fs::create_directories(folder);

    ChildProcess child(ChildEnvironment());
    const std::vector<std::string> lines = LinesToTheEnd(child);
    QVERIFY2(!lines.empty() && lines.back() == "ended 0", Joined(lines).c_str());

    for (const char* made : {"InBox", "OutBox", "LogFiles"})
      QVERIFY2(fs::is_directory(Program / made), made);
    QVERIFY(!fs::is_empty(Program / "LogFiles"));
    for (const auto& entry : fs::recursive_directory_iterator(Program)) {
      if (entry.path() == Program / NetworkKeysFileName) continue;
      struct stat status {};
      QCOMPARE(::lstat(entry.path().c_str(), &status), 0);
      const unsigned expected = S_ISDIR(status.st_mode) ? 0700u : 0600u;
      QVERIFY2((status.st_mode & 07777) == expected,
               qPrintable(QString::fromStdString(entry.path().string()) +
                          QStringLiteral(" has mode %1").arg(status.st_mode & 07777, 0, 8)));
    }
    for (const fs::path& folder : outside) {
      std::string inside;
      for (const auto& entry : fs::recursive_directory_iterator(folder))
        inside += entry.path().string() + "\n";
      QVERIFY2(inside.empty(), inside.c_str());
    }
  }

  // A portable folder whose settings cannot be used: the start goes on in
  // the user's folder and says which file or folder, why, and where the
  // settings are kept instead.
  void aPortableFolderThatCannotBeUsedIsNamed_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("a link to nothing") << "link"
                                       << "\"%1/Ormel.ini\" cannot be read: No such file";
    QTest::newRow("a folder") << "folder"
                              << "\"%1/Ormel.ini\" is not a file";
    QTest::newRow("a read-only folder") << "read-only"
                                        << "cannot be written: ";
    QTest::newRow("an unreadable file") << "unreadable"
                                        << "\"%1/Ormel.ini\" cannot be read: ";
  }
  void aPortableFolderThatCannotBeUsedIsNamed() {
    QFETCH(QString, fault);
    QFETCH(QString, said);
    AlsaTestConfig alsa("programstart-portable");
    const fs::path portable = Program / SettingsFileName;
    if (fault == "link") {
      fs::create_symlink(Program / "gone.ini", portable);
    } else if (fault == "folder") {
      fs::create_directory(portable);
    } else {
      WriteFile(portable, "[Orme]\r\nPTTControlName=OFF\r\n");
    }
    if (fault == "unreadable") {
      if (::geteuid() == 0) QSKIP("the superuser reads every file");
      fs::permissions(portable, fs::perms::owner_read, fs::perm_options::remove);
    }
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (fault == "read-only") {
      readOnly = std::make_unique<ReadOnlyFolder>(Program);
      if (!readOnly->Made()) QSKIP("no read-only folder can be had here");
    }
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    const QString expected = said.arg(QString::fromStdString(Program.string()));

    QCOMPARE(ChooseSettingsFolder(Program, Environment), UserFolder);
    QVERIFY2(QString::fromStdString(PortableFolderFault(Program)).contains(expected),
             PortableFolderFault(Program).c_str());
    int result = -1;
    const QStringList warnings = WarningsOfAStart(Program, Environment, result);
    QCOMPARE(result, 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(expected), qPrintable(warnings[0]));
    QVERIFY2(warnings[0].contains(
                 QString::fromStdString("are kept in \"" + UserFolder.string() + "\" instead")),
             qPrintable(warnings[0]));
  }

  // The usable portable folder, and the user's folder with no portable
  // one, start without a word.
  void aGoodFolderStartsWithoutAWord() {
    AlsaTestConfig alsa("programstart-good");
    WriteFile(UserFolder / NetworkKeysFileName, GoodKeys);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    int result = -1;
    QCOMPARE(WarningsOfAStart(Program, Environment, result), QStringList());
    QCOMPARE(result, 0);
    QCOMPARE(PortableFolderFault(Program), std::string());

    WriteFile(Program / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    WriteFile(Program / NetworkKeysFileName, GoodKeys);
    QCOMPARE(PortableFolderFault(Program), std::string());
    QCOMPARE(WarningsOfAStart(Program, Environment, result), QStringList());
    QCOMPARE(result, 0);
    QVERIFY(fs::is_directory(Program / "InBox"));
  }

  // A home folder that cannot be written: the folder that could not be
  // made is named with the system's own reason, not a missing parent's.
  void aHomeThatCannotBeWrittenIsNamed() {
    const fs::path home = Root / "home";
    fs::create_directories(home);
    const ReadOnlyFolder readOnly(home);
    if (!readOnly.Made()) QSKIP("no read-only folder can be had here");
    ModalBoxes boxes;
    QCOMPARE(RunModem(Program, {home.string(), ""}), 1);
    QCOMPARE(boxes.Texts.size(), 1);
    const QString text = boxes.Texts[0];
    QVERIFY2(text.contains(QString::fromStdString("Cannot make the settings folder \"" +
                                                  (home / ".local" / "share" / "Orme").string() +
                                                  "\": ")),
             qPrintable(text));
    QVERIFY2(text.contains("Permission denied") || text.contains("Read-only file system"),
             qPrintable(text));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // The template's placeholder keys: the station starts, and says once
  // that its keys are everyone's.
  void thePlaceholderKeysAreToldOnce() {
    AlsaTestConfig alsa("programstart-placeholder");
    fs::create_directories(UserFolder);
    fs::copy_file(ORME_NETWORK_TEMPLATE, Program / NetworkKeysFileName);
    WriteFile(UserFolder / SettingsFileName, "[Orme]\r\nPTTControlName=OFF\r\n");
    int result = -1;
    const QStringList warnings = WarningsOfAStart(Program, Environment, result);
    QCOMPARE(result, 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(
                 QString::fromStdString("\"" + (Program / NetworkKeysFileName).string() +
                                        "\" are the placeholder values shipped with the program")),
             qPrintable(warnings[0]));
    QVERIFY2(warnings[0].contains(
                 QString::fromStdString("\"" + (UserFolder / NetworkKeysFileName).string() + "\"")),
             qPrintable(warnings[0]));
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
    const auto start = [&environment](QProcess& process, QProcess::ProcessChannelMode channels =
                                                             QProcess::ForwardedChannels) {
      process.setProcessEnvironment(environment);
      process.setProcessChannelMode(channels);
      process.start(QStringLiteral(ORME_PROGRAM), QStringList());
      return process.waitForStarted(30000);
    };

    QProcess first;
    QVERIFY(start(first));
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_directory(UserFolder / "InBox"), 60000);

    // The second says which folder is in use, on its standard error too,
    // and waits for its box to be answered: it is ended here instead.
    QProcess second;
    QVERIFY(start(second, QProcess::ForwardedOutputChannel));
    const QByteArray said = QByteArray::fromStdString("already running on the settings folder \"" +
                                                      UserFolder.string() + "\"");
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += second.readAllStandardError()).contains(said), 60000);
    second.kill();
    QVERIFY(second.waitForFinished(60000));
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

int main(int argc, char* argv[]) {
  // Mounts of its own, before any thread, so that a read-only mount made
  // for the superuser reaches no other process.
  if (::geteuid() == 0)
    OwnMounts = ::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  QApplication application(argc, argv);
  if (const char* program = std::getenv("ORME_START_CHILD")) return StartingChild(program);
  ProgramStartTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "ProgramStartTest.moc"
