#pragma once

// The program's start, before and around its windows: where the settings
// file, the message folders and the contact list live; the one running
// instance; the network's keys; then the seven windows and the message
// loop.
//
// The settings folder is the program's own folder when that already holds
// an "Ormel.ini" that may be read and written in a folder that may be
// written (a portable installation, as a network hands it out), otherwise
// one folder per user, "Orme" in the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share). So a program started from its build folder keeps the
// operator's data out of what a rebuild deletes. A portable folder that
// cannot be used is named, with the reason, once the window is up.

#include <filesystem>
#include <string>

// What the start needs of the process's environment.
struct TFolderEnvironment {
  std::string Home;         // the user's home folder
  std::string XdgDataHome;  // $XDG_DATA_HOME; empty or relative: not set
};

// The environment of this process ($HOME, or the user database).
TFolderEnvironment ProcessEnvironment();

// Why the program's folder, which holds an "Ormel.ini", cannot keep the
// settings (the file or the folder, and the system's reason); empty when it
// can, or when it holds no "Ormel.ini".
std::string PortableFolderFault(const std::filesystem::path& ProgramDir);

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

// The whole start: a second instance on the same settings folder, a lock
// file that is a link or no regular file, a settings folder that cannot be
// made, or network keys that are missing or wrong are shown in a message
// box and on the standard error and end the program (1) without the
// windows and without touching any file; otherwise what killed writes left
// in the folder is removed, the windows are created and the message loop
// runs until the main window closes, or until a shutdown signal ends the
// program without asking (SignalledClose). A portable folder that could not
// be used, what another hand left at the name of Qt's state file, and the
// shipped placeholder keys are told in a warning that waits for no answer.
// Needs the QApplication.
int RunModem(const std::filesystem::path& ProgramDir, const TFolderEnvironment& Environment);
