#pragma once

// Received files in InBox. The name comes from the sending station, so it
// is never trusted: only its last path component is kept, bytes that do
// not belong in a file name are replaced, and a name that would mean a
// folder gets a neutral one. The file is written beside its final name
// under a temporary one and moved into place only once complete, so a
// failed write never leaves half a file; a file received earlier under the
// same name is never replaced: the new one gets a numbered name instead.
// Nothing outside InBox is ever written. Plain C++; the decoder converts the
// name from Windows-1251 to the file system's bytes between the two steps.

#include <filesystem>
#include <string>
#include <string_view>

// The received name (Windows-1251) reduced to what InBox holds: the text
// after the last "\", "/" or ":"; NUL, control bytes and the unassigned
// 0x98 replaced by "_"; "Unnamed" for an empty name, "." or "..".
std::string InBoxName(const std::string& ReceivedName);

// Writes Body under InBox as Name (file-system bytes, no separator), or as
// "stem (1).ext", "stem (2).ext" ... when that name is taken; a name too
// long for the file system is shortened, keeping a short extension.
// Returns the path written. Throws std::runtime_error naming the file and
// the system's reason when it cannot be written; nothing is left behind.
std::filesystem::path SaveInBoxFile(const std::filesystem::path& InBox, const std::string& Name,
                                    std::string_view Body);
