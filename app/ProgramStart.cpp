#include "app/ProgramStart.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <cerrno>
#include <cstdlib>
#include <system_error>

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

namespace {

namespace fs = std::filesystem;

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// Makes Folder when missing; only its owner may enter a new one, since it
// holds the contact list (the station's key store) and the logs.
void MakeSettingsFolder(const fs::path& Folder) {
  std::error_code error;
  if (fs::is_directory(Folder, error)) return;
  fs::create_directories(Folder.parent_path(), error);
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(),
                            "Cannot make the settings folder \"" + Folder.string() + "\"");
}

// Qt keeps its own state (the file dialogs' last folder, their history) in
// the user's configuration folder; the program keeps nothing outside its
// settings folder, so that state goes there, and is its owner's alone: Qt
// rewrites an existing file with the mode it has.
void KeepQtSettingsIn(const fs::path& Folder) {
  const QString folder = QString::fromStdString(Folder.string());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  TNewFile file;
  if (file.Create(Folder) == 0 && file.Write({}, 0600) == 0)
    file.PlaceNew(Folder / "QtProject.conf");  // an existing one stays as it is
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

fs::path ChooseSettingsFolder(const fs::path& ProgramDir, const TFolderEnvironment& Environment) {
  const fs::path portable = ProgramDir / SettingsFileName;
  std::error_code error;
  if (fs::is_regular_file(portable, error) && Writable(ProgramDir) && Writable(portable))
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
  const fs::path beside = ProgramDir / NetworkKeysFileName;
  for (const fs::path& place : {SettingsFolder / NetworkKeysFileName, beside,
                                InstalledDataFolder(ProgramDir) / NetworkKeysFileName}) {
    std::error_code error;
    if (fs::exists(place, error)) return place;
  }
  return beside;
}

int RunModem(const fs::path& ProgramDir, const TFolderEnvironment& Environment) {
  const fs::path folder = ChooseSettingsFolder(ProgramDir, Environment);
  if (folder.empty()) {
    ShowErrorReport("There is no home folder to keep the settings in ($HOME is not set).");
    return 1;
  }
  try {
    MakeSettingsFolder(folder);
  } catch (const std::system_error& e) {
    ShowErrorReport(e.what());
    return 1;
  }
  const TInstanceLock lock(folder);
  if (lock.State() == TInstanceLock::TState::Elsewhere) return 0;
  if (lock.State() == TInstanceLock::TState::Failed) {
    ShowErrorReport(lock.Error());
    return 1;
  }

  TSharedState shared;
  shared.StartDir = folder;
  // Without its network's keys the modem can neither read nor send a frame:
  // it does not start half-configured.
  try {
    shared.NetworkKeys = LoadNetworkKeys(NetworkKeysPath(folder, ProgramDir));
  } catch (const ENetworkKeysError& e) {
    ShowErrorReport(e.what());
    return 1;
  }
  KeepQtSettingsIn(folder);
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
  return shutdown.Run(form);
}
