#include "app/InBoxFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "shared/NewFile.h"

namespace {

namespace fs = std::filesystem;

// Longest name most Linux file systems take, bytes; room is kept for the
// numbered suffix.
constexpr std::size_t NameMax = 255;
constexpr std::size_t SuffixRoom = 12;  // " (" + up to 8 digits + ")"
constexpr std::size_t ShortExtension = 32;
constexpr int MaxNumber = 99'999'999;

bool Unwanted(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0x98; }

// The start of the last UTF-8 character that begins at or before At, so
// that a cut never splits one.
std::size_t CharacterStart(const std::string& Text, std::size_t At) {
  while (At > 0 && (static_cast<unsigned char>(Text[At]) & 0xC0) == 0x80) --At;
  return At;
}

struct TNameParts {
  std::string Stem, Extension;
};

TNameParts Split(const std::string& Name) {
  const auto dot = Name.rfind('.');
  TNameParts parts{Name, ""};
  if (dot != std::string::npos && dot > 0 && Name.size() - dot <= ShortExtension) {
    parts.Stem = Name.substr(0, dot);
    parts.Extension = Name.substr(dot);
  }
  const std::size_t room = NameMax - SuffixRoom - parts.Extension.size();
  if (parts.Stem.size() > room) parts.Stem.resize(CharacterStart(parts.Stem, room));
  return parts;
}

[[noreturn]] void Fail(const fs::path& File, int Error) {
  throw std::runtime_error("Cannot save the received file \"" + File.string() +
                           "\": " + std::strerror(Error));
}

}  // namespace

std::string InBoxName(const std::string& ReceivedName) {
  const auto cut = ReceivedName.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? ReceivedName : ReceivedName.substr(cut + 1);
  for (char& c : name)
    if (Unwanted(static_cast<unsigned char>(c))) c = '_';
  if (name.empty() || name == "." || name == "..") name = "Unnamed";
  return name;
}

fs::path SaveInBoxFile(const fs::path& InBox, const std::string& Name, std::string_view Body) {
  // Without a folder the name would land wherever the program runs.
  if (InBox.empty()) throw std::runtime_error("Cannot save the received file: no InBox folder");
  const TNameParts parts = Split(Name);
  TNewFile file;
  if (const int error = file.Create(InBox); error != 0) Fail(InBox / Name, error);
  if (const int error = file.Write(Body, 0600); error != 0) Fail(InBox / Name, error);
  for (int number = 0; number <= MaxNumber; ++number) {
    const std::string candidate =
        number == 0 ? parts.Stem + parts.Extension
                    : parts.Stem + " (" + std::to_string(number) + ")" + parts.Extension;
    const fs::path target = InBox / candidate;
    const int error = file.PlaceNew(target);
    if (error == 0) return target;
    if (error != EEXIST) Fail(target, error);
  }
  Fail(InBox / Name, EEXIST);
}
