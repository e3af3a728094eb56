#pragma once

// Whole-file reading and replacing for the files the program keeps (the
// settings file, the contact list). Replacing writes a temporary file beside
// the real one, flushes it to the disk and renames it over the old file, so
// that a crash or a full disk leaves either the old file or the new one,
// never half of one. Both return 0 or the system's error number, from which
// the caller words its own message.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

// Appends the whole content of File to Bytes.
int ReadWholeFile(const std::filesystem::path& File, std::string& Bytes);

// The temporary file is File's name + ".tmp", created with Mode; it is
// removed again when anything fails, and File is then untouched.
int ReplaceWholeFile(const std::filesystem::path& File, std::string_view Bytes, mode_t Mode);
