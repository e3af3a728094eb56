#pragma once

// The program's start, before and around its windows: where the settings
// file, the message folders and the contact list live; the one running
// instance; the network's keys; then the seven windows and the message
// loop.
//
// The settings folder is the program's own folder when that already holds
// an "Ormel.ini" and may be written (a portable installation, as a network
// hands it out), otherwise one folder per user, "Orme" in the XDG data
// folder ($XDG_DATA_HOME, else ~/.local/share). So a program started from
// its build folder keeps the operator's data out of what a rebuild deletes.

#include <filesystem>
#include <string>

// What the start needs of the process's environment.
struct TFolderEnvironment {
  std::string Home;         // the user's home folder
  std::string XdgDataHome;  // $XDG_DATA_HOME; empty or relative: not set
};

// The environment of this process ($HOME, or the user database).
TFolderEnvironment ProcessEnvironment();

// The folder of "Ormel.ini", InBox, OutBox, LogFiles and the contact list,
// by the rule above; empty when there is no home folder to put it in.
std::filesystem::path ChooseSettingsFolder(const std::filesystem::path& ProgramDir,
                                           const TFolderEnvironment& Environment);

// Where an installed program finds the files it shares with every user
// (the network keys template): the installation's data folder, found from
// the program's folder as the install lays them out ("../share/orme").
std::filesystem::path InstalledDataFolder(const std::filesystem::path& ProgramDir);

// The network keys file: the one in the settings folder when there is one,
// else the one beside the program (a build or a portable installation),
// else the installation's template (InstalledDataFolder). When there is none
// at all, the one beside the program, which the refusal then names.
std::filesystem::path NetworkKeysPath(const std::filesystem::path& SettingsFolder,
                                      const std::filesystem::path& ProgramDir);

// The whole start: a second instance on the same settings folder ends at
// once (0) without a window and without touching any file; a settings
// folder that cannot be made, or network keys that are missing or wrong,
// are shown in a message box and end the program (1); otherwise the
// windows are created and the message loop runs until the main window
// closes, or until a shutdown signal ends the program without asking
// (SignalledClose). Needs the QApplication.
int RunModem(const std::filesystem::path& ProgramDir, const TFolderEnvironment& Environment);
