#pragma once

// The state that the main window and the dialogs share, one instance for
// the whole program: created before the first window, reached by reference
// by every room and dialog that reads or writes it, freed after the last
// window. Each field is written by one owner (docs/architecture.md lists
// who writes and who reads what); the others only read it, except where
// the owner table names a second writer.
//
// Text is Windows-1251 bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/NetworkKeys.h"
#include "shared/TIniFile.h"
#include "shared/TModemSettings.h"
#include "shared/UtcClock.h"

// The key word of an address item that has none, and of every first item
// ("Unknown", "Each and All", "Every One"): one NUL character.
inline const std::string NoWord(1, '\0');

// One key word per item of an address selector, entry i for item i.
using TKeyWordList = std::vector<std::string>;

// The addressing kept across All Call and stored in the settings file.
struct TSavedAddressing {
  std::int32_t GroupIndex = 0;           // item index of cbGroup
  std::int32_t ForIndex = 0;             // item index of cbFor
  std::uint8_t SimulationStability = 0;  // 1: "Simulation Stability" was checked
  std::uint8_t DisableAllCall = 0;       // 1: "Disable All Call" was checked
};

struct TSharedState {
  // The folder that holds "Ormel.ini", InBox, OutBox, LogFiles and the
  // contact list: set by the program's start before the first window (a
  // test sets a folder of its own); the main window's creation takes the
  // current folder when it is left empty.
  std::filesystem::path StartDir;
  // "Ormel.ini", open from the main window's creation to its destruction.
  TIniFile IniFile;
  TUtcClock Clock;           // UtcSystemTime and UtcNow
  TNetworkKeys NetworkKeys;  // the network's key words and default password
  // The live options: the settings file as read at start, changed by the
  // settings dialog and by the rooms that show an option of their own
  // (they tell the dialog through TOptionsView), written back at close.
  TModemSettings Options;

  // The names the rooms and dialogs give five of the options: each is the
  // option itself, so the value has one home, and what the settings dialog,
  // the answers' window or the contact list changes is what the close
  // writes.
  std::int32_t& WaterfallGain = Options.RXPerception;      // waterfall brightness, 20..100
  std::int32_t& BeaconDelaySeconds = Options.BeaconDelay;  // pause between beacons, 1..3600 s
  std::string& AnswerText = Options.AnswStr;               // body of automatic answers
  std::int32_t& AnswerIndex = Options.AtnNum;              // the selected answer, 1..9
  // The default password is used without asking ("DefWord").
  bool& DefaultPasswordInUse = Options.DefWord;

  // The vector display shows the demodulator's points: "Always Show
  // Vector" chosen and RX down, or the box's own state since the settings
  // dialog last changed it. Kept by the displays.
  bool VectorDisplayOn = false;

  TSavedAddressing SavedAddressing;

  std::string ContactListPassword;  // key of the contact-list file
  bool PasswordAccepted = false;    // that key may be used to save

  TKeyWordList CallSignWords{NoWord};  // per item of cbCallSign
  TKeyWordList GroupWords{NoWord};     // per item of cbGroup
  TKeyWordList PersonalWords{NoWord};  // per item of cbFor

  TSharedState() = default;
  // A copy's other names would still be the original's options.
  TSharedState(const TSharedState&) = delete;
  TSharedState& operator=(const TSharedState&) = delete;
};
