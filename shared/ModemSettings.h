#pragma once

// The keys of the settings file "Ormel.ini": the 58 keys of the section
// "Quorvantel" with their types and defaults, read into one record and
// written back in the order other versions write them (so a new file lists
// them in that order), and the small additions of this version in a section
// of its own, so that "Quorvantel" holds what every version reads. Plain
// C++ over TIniFile; the main window's settings-file room moves the values
// to and from the controls, and the contact list reads its three indices
// and writes "DefWord" here.
//
// Values that would make the program misbehave are brought into range when
// read: an unknown protocol code becomes the first protocol, the beacon
// delay is held within 1 to 3600 s, the waterfall span within 0 to 2 and
// its gain within 20 to 100, the window's bounds within the 16 bits of the
// window system's coordinates (positions -32768 to 32767, sizes 0 to 32767:
// a window anywhere beyond lies off every screen and is brought back, and
// a size beyond is cut to the screen's), so that no edge computed from
// them overflows. List indices are checked against their lists by the
// code that fills the lists (IndexInList).

#include <cstdint>
#include <string_view>

#include "shared/SharedState.h"
#include "shared/TModemSettings.h"

inline constexpr const char* SettingsFileName = "Ormel.ini";
inline constexpr const char* SettingsSection = "Quorvantel";
// What this version adds: the name of the chosen PTT port, so that a port
// list that changed since (a USB serial adapter plugged or unplugged) never
// makes another line key the transmitter.
inline constexpr const char* OwnSettingsSection = "Orme";
inline constexpr const char* PTTControlNameKey = "PTTControlName";
// The largest position and size of the main window as read.
inline constexpr std::int32_t WindowCoordinateLimit = 32767;

// Every key, with the default of the record for an absent key or a value
// that is not a number, the values ranged as above.
TModemSettings ReadModemSettings(const TIniFile& Ini);

// "Autoanswer" alone: it is written at every attempt to close.
void WriteAutoanswer(TIniFile& Ini, bool Down);
// The other 57 keys in their order; the bounds and "SMSHeight" only when
// WithBounds (not for a maximized window, so that its restored size is kept).
void WriteModemSettings(TIniFile& Ini, const TModemSettings& Settings, bool WithBounds);

// Stored, when it is an item of a list of Count items; else 0, the first.
int IndexInList(std::int32_t Stored, int Count);
// The item of a list of Count items stored under Key ("CallSign", "Group",
// "For"); 0 when absent or outside the list.
int ReadListIndex(const TIniFile& Ini, std::string_view Key, int Count);

// DefaultPasswordInUse changes (the password windows): the value and
// "DefWord" are stored at once, so that a crash cannot leave the contact
// file and the settings file disagreeing about the password. Throws
// EIniFileError when the file cannot be written. Going away from the
// default password (the contact file is already under the new one), the
// change then stays pending and goes with the next write; going back to
// it (stored before the contact file is written), nothing changes.
void StoreDefaultPasswordInUse(TSharedState& Shared, bool InUse);
