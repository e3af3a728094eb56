#pragma once

// Whole-file reading and replacing for the files the program keeps (the
// settings file, the network keys, the contact list). Both return 0 or an
// error number, from which the caller words its own message with
// WholeFileReason.
//
// Reading never blocks and never runs without end: the file is opened
// without waiting (a FIFO in its place has no writer to wait for), and
// only a regular file of at most the given size is read, so a device, a
// FIFO or a huge file is refused at once. Replacing goes through TNewFile:
// the old file or the new one, never half of one, and never through a link.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Caps on what is read whole: each far above any real file of its kind,
// low enough that a wrong file is refused before it fills the memory.
inline constexpr std::size_t MaxSettingsFileBytes = 64u << 20;  // "Ormel.ini"
inline constexpr std::size_t MaxKeysFileBytes = 1u << 20;       // "orme-network.ini"
inline constexpr std::size_t MaxContactListBytes = 64u << 20;   // the contact list
inline constexpr std::size_t MaxTextFileBytes = 64u << 20;      // a text loaded to be sent
inline constexpr std::size_t MaxLockFileBytes = 4096;           // a serial port's lock file

// The two faults of a file that the system has no number for.
inline constexpr int NotARegularFile = -1;
inline constexpr int FileTooLarge = -2;

// Appends the whole content of File to Bytes: NotARegularFile for
// anything but a regular file (after links), FileTooLarge when it holds
// more than MaxBytes.
int ReadWholeFile(const std::filesystem::path& File, std::string& Bytes, std::size_t MaxBytes);

// Writes Bytes as File with Mode, replacing it only once complete; on
// failure File is untouched and no temporary is left.
int ReplaceWholeFile(const std::filesystem::path& File, std::string_view Bytes, mode_t Mode);

// What an error of the two routines means, in words: the system's text,
// or the file's own fault (MaxBytes: the cap the read was given).
std::string WholeFileReason(int Error, std::size_t MaxBytes);
