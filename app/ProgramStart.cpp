#include "app/ProgramStart.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "app/InstanceLock.h"
#include "app/ModemWindows.h"
#include "app/SignalledClose.h"
#include "devices/WaveDevices.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TPresetForm.h"
#include "settings/TSettingsForm.h"
#include "shared/ModemSettings.h"
#include "shared/NewFile.h"
#include "shared/SharedState.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string SystemReason(int error) { return std::generic_category().message(error); }

// Why path may not be used as Mode (R_OK, W_OK) asks; empty when it may.
std::string AccessFault(const fs::path& path, int mode) {
  return ::access(path.c_str(), mode) == 0 ? std::string() : SystemReason(errno);
}

// Makes Folder with Mode, and the folders above it that are missing as the
// system makes folders; 0, or the reason of the first that cannot be made.
// (The standard library's create_directories reports a missing parent
// instead of the permission that kept it from being made.)
int MakeFolders(const fs::path& Folder, mode_t Mode) {
  std::error_code error;
  if (fs::is_directory(Folder, error)) return 0;
  if (const fs::path parent = Folder.parent_path(); parent != Folder && !parent.empty())
    if (const int reason = MakeFolders(parent, 0777)) return reason;
  return ::mkdir(Folder.c_str(), Mode) != 0 && errno != EEXIST ? errno : 0;
}

// Makes Folder when missing; only its owner may enter a new one, since it
// holds the contact list (the station's key store) and the logs. The
// message names the folder and the reason it could not be made.
void MakeSettingsFolder(const fs::path& Folder) {
  if (const int reason = MakeFolders(Folder, 0700))
    throw std::runtime_error("Cannot make the settings folder " + Quoted(Folder) + ": " +
                             SystemReason(reason) + ". The program cannot start without it");
}

// A start that cannot go on: said in a box and on the standard error (a
// start from a terminal or a script), and the program ends with 1.
int RefuseStart(const std::string& Text) {
  std::fprintf(stderr, "orme: %s\n", Text.c_str());
  ShowErrorReport(Text);
  return 1;
}

// The places of the network keys file, in the order they are looked at.
std::array<fs::path, 3> NetworkKeysPlaces(const fs::path& SettingsFolder,
                                          const fs::path& ProgramDir) {
  return {SettingsFolder / NetworkKeysFileName, ProgramDir / NetworkKeysFileName,
          InstalledDataFolder(ProgramDir) / NetworkKeysFileName};
}

// The network keys, or the refusal of the start. A file in none of the
// places is named in each of them, so that the operator knows where to put
// the network's own.
TNetworkKeys LoadStartKeys(const fs::path& Folder, const fs::path& ProgramDir) {
  const fs::path file = NetworkKeysPath(Folder, ProgramDir);
  try {
    return LoadNetworkKeys(file);
  } catch (const ENetworkKeysError& e) {
    std::error_code error;
    if (fs::exists(file, error)) throw;
    const auto places = NetworkKeysPlaces(Folder, ProgramDir);
    throw ENetworkKeysError(std::string(e.what()) + "; the program looked for it in " +
                            Quoted(places[0]) + ", in " + Quoted(places[1]) + " and in " +
                            Quoted(places[2]));
  }
}

// The user's own file with wider permissions than its owner's, made private
// through a descriptor, so that a link swapped in meanwhile is not followed.
void MakeOwnFilePrivate(const fs::path& File, const struct stat& Seen) {
  const int fd = ::open(File.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_dev == Seen.st_dev && status.st_ino == Seen.st_ino)
    ::fchmod(fd, 0600);
  ::close(fd);
}

// What ClearQtFile found: Usable is false when something stood there that
// could not be removed; Notice tells the operator what another hand left.
struct TQtFileCheck {
  bool Usable = true;
  std::string Notice;
};

// Leaves at File nothing or, when Keep, a regular file of this user's with
// mode 0600. Anything else goes: a link (itself, never what it points to),
// a FIFO, a device, an empty folder, another user's file.
TQtFileCheck ClearQtFile(const fs::path& File, bool Keep) {
  struct stat status {};
  if (::lstat(File.c_str(), &status) != 0) return {};
  const bool own = S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
  if (own && Keep) {
    if ((status.st_mode & 07777) != 0600) MakeOwnFilePrivate(File, status);
    return {};
  }
  const bool link = S_ISLNK(status.st_mode);
  const std::string what = link                       ? "a link"
                           : !S_ISREG(status.st_mode) ? "not a regular file"
                           : own                      ? "a lock left by a killed run"
                                                      : "another user's file";
  const std::string unused = ", which the program does not use for the file dialogs' state";
  if ((S_ISDIR(status.st_mode) ? ::rmdir(File.c_str()) : ::unlink(File.c_str())) == 0) {
    if (own) return {};  // the lock of a run that was killed while Qt wrote
    return {true, Quoted(File) + " was " + what + unused + ": it was removed" +
                      (link ? ", and what it pointed to is untouched" : "")};
  }
  return {false, Quoted(File) + " is " + what + unused + ", and it cannot be removed (" +
                     SystemReason(errno) + "): the file dialogs keep no history in this run"};
}

// Qt keeps its own state (the file dialogs' last folder, their history) in
// the user's configuration folder; the program keeps nothing outside its
// settings folder, so that state goes there, and is its owner's alone. Qt
// reads and writes through a link at the state file's name, creates a file
// where a link there leads, waits on a FIFO, and rewrites a file with the
// mode it has; around a write it takes a lock file beside it, reading what
// stands at that name and waiting while it cannot be removed. So only a
// regular file of this user's, private, is left at the state's name (a new
// one made private from the start), and nothing at the lock's: with the
// instance lock held no running instance's Qt can hold it. When something
// there cannot be removed, Qt is pointed below a device, where no folder
// can ever be: it then reads and writes nothing. What the operator must be
// told goes to Notices.
void KeepQtSettingsIn(const fs::path& Folder, std::vector<std::string>& Notices) {
  const fs::path state = Folder / "QtProject.conf";
  bool usable = true;
  for (const auto& [file, keep] :
       {std::pair{state, true}, {Folder / "QtProject.conf.lock", false}}) {
    TQtFileCheck check = ClearQtFile(file, keep);
    usable = usable && check.Usable;
    if (!check.Notice.empty()) Notices.push_back(std::move(check.Notice));
  }
  const QString folder = QString::fromStdString(usable ? Folder.string() : "/dev/null");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  TNewFile made;
  if (usable && made.Create(Folder) == 0 && made.Write({}, 0600) == 0)
    made.PlaceNew(state);  // an existing one stays as it is
}

// The temporaries that killed writes left in the folders the program
// writes: the settings folder (the settings, the contact list), InBox and
// LogFiles. Only once the instance lock is held, so that none can be a
// running instance's; never elsewhere (a log saved where the operator
// chose, the serial port's lock folder), where another program's writes
// may be under way.
void RemoveKilledTemporaries(const fs::path& Folder) {
  for (const fs::path& written : {Folder, Folder / "InBox", Folder / "LogFiles"})
    TNewFile::RemoveLeftovers(written);
}

}  // namespace

TFolderEnvironment ProcessEnvironment() {
  TFolderEnvironment environment;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    environment.Home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
    environment.Home = user->pw_dir;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME")) environment.XdgDataHome = data;
  return environment;
}

std::string PortableFolderFault(const fs::path& ProgramDir) {
  const fs::path portable = ProgramDir / SettingsFileName;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(portable, error))) return {};
  struct stat info {};
  if (::stat(portable.c_str(), &info) != 0)
    return Quoted(portable) + " cannot be read: " + SystemReason(errno);
  if (!S_ISREG(info.st_mode)) return Quoted(portable) + " is not a file";
  if (std::string why = AccessFault(portable, R_OK); !why.empty())
    return Quoted(portable) + " cannot be read: " + why;
  if (std::string why = AccessFault(portable, W_OK); !why.empty())
    return Quoted(portable) + " cannot be written: " + why;
  if (std::string why = AccessFault(ProgramDir, W_OK); !why.empty())
    return "The folder " + Quoted(ProgramDir) + " cannot be written: " + why;
  return {};
}

fs::path ChooseSettingsFolder(const fs::path& ProgramDir, const TFolderEnvironment& Environment) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(ProgramDir / SettingsFileName, error)) &&
      PortableFolderFault(ProgramDir).empty())
    return ProgramDir;
  const fs::path data(Environment.XdgDataHome);
  if (data.is_absolute()) return data / "Orme";
  if (Environment.Home.empty()) return {};
  return fs::path(Environment.Home) / ".local" / "share" / "Orme";
}

fs::path InstalledDataFolder(const fs::path& ProgramDir) {
  return (ProgramDir / ORME_DATA_FROM_PROGRAM).lexically_normal();
}

fs::path NetworkKeysPath(const fs::path& SettingsFolder, const fs::path& ProgramDir) {
  const auto places = NetworkKeysPlaces(SettingsFolder, ProgramDir);
  for (const fs::path& place : places) {
    std::error_code error;
    if (fs::exists(place, error)) return place;
  }
  return places[1];
}

int RunModem(const fs::path& ProgramDir, const TFolderEnvironment& Environment) {
  const fs::path folder = ChooseSettingsFolder(ProgramDir, Environment);
  if (folder.empty())
    return RefuseStart("There is no home folder to keep the settings in ($HOME is not set)");
  // What the operator is told once the window is up, the start going on.
  std::vector<std::string> notices;
  if (folder != ProgramDir) {
    if (const std::string fault = PortableFolderFault(ProgramDir); !fault.empty())
      notices.push_back(fault +
                        ", so the program's folder cannot keep the settings. They are kept in " +
                        Quoted(folder) + " instead");
  }
  try {
    MakeSettingsFolder(folder);
  } catch (const std::runtime_error& e) {
    return RefuseStart(e.what());
  }
  const TInstanceLock lock(folder);
  if (lock.State() == TInstanceLock::TState::Elsewhere)
    return RefuseStart("Orme is already running on the settings folder " + Quoted(folder) +
                       ". This start ends");
  if (lock.State() == TInstanceLock::TState::Failed) return RefuseStart(lock.Error());

  TSharedState shared;
  shared.StartDir = folder;
  // Without its network's keys the modem can neither read nor send a frame:
  // it does not start half-configured.
  try {
    shared.NetworkKeys = LoadStartKeys(folder, ProgramDir);
  } catch (const ENetworkKeysError& e) {
    return RefuseStart(e.what());
  }
  RemoveKilledTemporaries(folder);
  KeepQtSettingsIn(folder, notices);
  // The template's keys work, but every station that has the template can
  // read what this one sends.
  if (IsPlaceholder(shared.NetworkKeys))
    notices.push_back("The network keys in " + Quoted(NetworkKeysPath(folder, ProgramDir)) +
                      " are the placeholder values shipped with the program: anyone with the "
                      "template can read this station's frames. Put your network's own keys in " +
                      Quoted(folder / NetworkKeysFileName));
  // Opening every sound device to see whether it takes the modem's format
  // can be slow: it runs while the windows are made.
  ProbeWaveDevicesInBackground();
  // Ctrl+C, a system shut-down or a closed terminal end the program without
  // asking, whatever box is open, also one shown while the windows are made.
  SignalledClose shutdown;
  ModemWindows windows(shared);
  TMainModemForm& form = windows.MainModemForm();
  // The program ends when the main window closes, even with a dialog open.
  const ModemDialogs& dialogs = windows.Dialogs();
  for (QWidget* dialog : std::initializer_list<QWidget*>{
           dialogs.SettingsForm, dialogs.PresetForm, dialogs.CntListForm, dialogs.AtnSetupForm,
           dialogs.FirstPassForm, dialogs.NextPassForm})
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
  // The notices come once the window is up, in a box that waits for no
  // answer.
  TLatestWarning startWarning;
  if (!notices.empty()) {
    std::string text;
    for (const std::string& notice : notices) text += (text.empty() ? "" : "\n\n") + notice + ".";
    std::fprintf(stderr, "orme: %s\n", text.c_str());
    QTimer::singleShot(0, &form, [&startWarning, &form, text] {
      startWarning.Show(&form, QString::fromStdString(text));
    });
  }
  return shutdown.Run(form);
}
