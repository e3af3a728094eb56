// The settings-file readers on arbitrary input: the profile-file parser, the
// settings record read from it with its ranges, and the network keys file.
// Byte 0 chooses the start of the file (its value mod 3): the rest as it is,
// or after a "[Quorvantel]" or a "[Network]" line, so that runs reach the keys
// of a section rather than searching for its name. One value in four of the
// rest of byte 0 (its value div 3) also writes the record back: writing
// every key and reading the file so written again costs several times what
// the readers cost, and doing so for every input would spend most runs on
// the round trip rather than on the readers. The input is written to a
// file and read as the program reads its files.
//
// What must hold: the record's values stay in their ranges; the record
// written into the file it came from reads back the same, and the file so
// written reads back with the same lines; list
// indices are items of their lists; the keys file is refused with its own
// error or gives keys of their lengths. The readers must never read or write
// out of bounds.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "shared/ModemConst.h"
#include "shared/ModemSettings.h"
#include "shared/NetworkKeys.h"
#include "shared/TIniFile.h"

namespace {

// Inputs longer than this are skipped. A settings file as the program writes
// it is about 1 KB; longer inputs only add lines of the kinds a short one
// has, so that runs on them are spent repeating the short ones.
constexpr std::size_t MaxFile = 1024;  // bytes

constexpr std::array<std::string_view, 3> Starts = {"", "[Quorvantel]\r\n", "[Network]\r\n"};

void Check(bool condition) {
  if (!condition) std::abort();
}

// A file of this process's own, removed when the run ends; in memory where
// the system offers a folder there, so that runs are not spent on a disk's
// file system.
class ScratchFile {
 public:
  static std::filesystem::path Folder() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error)
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
  }

  ScratchFile() : Path(Folder() / ("fuzz_settings_file." + std::to_string(getpid()) + ".ini")) {}
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(Path, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The file holding Bytes.
  const std::filesystem::path& Holding(std::string_view Bytes) const {
    std::ofstream(Path, std::ios::binary | std::ios::trunc)
        .write(Bytes.data(), std::streamsize(Bytes.size()));
    return Path;
  }
  const std::filesystem::path& Name() const { return Path; }

 private:
  std::filesystem::path Path;
};

TIniFile Parsed(const ScratchFile& File, std::string_view Bytes) {
  TIniFile ini;
  ini.Open(File.Holding(Bytes));
  Check(ini.LoadError().empty());
  return ini;
}

void CheckRanges(const TModemSettings& s) {
  Check(s.Protcol == ProtocolV20 || s.Protcol == ProtocolV21 || s.Protcol == ProtocolV22 ||
        s.Protcol == ProtocolMorse);
  Check(s.BeaconDelay >= 1 && s.BeaconDelay <= 3600);
  Check(s.WtfRange >= 0 && s.WtfRange <= 2);
  Check(s.RXPerception >= 20 && s.RXPerception <= 100);
  for (const std::int32_t position : {s.Left, s.Top})
    Check(position >= -WindowCoordinateLimit - 1 && position <= WindowCoordinateLimit);
  for (const std::int32_t size : {s.Width, s.Height})
    Check(size >= 0 && size <= WindowCoordinateLimit);
}

void CheckSettings(const ScratchFile& File, TIniFile& Ini, bool RoundTrip) {
  const TModemSettings settings = ReadModemSettings(Ini);
  CheckRanges(settings);
  for (const char* key : {"CallSign", "Group", "For"}) {
    const int index = ReadListIndex(Ini, key, 3);
    Check(index >= 0 && index < 3);
  }
  (void)Ini.ReadString(OwnSettingsSection, PTTControlNameKey, "");
  if (!RoundTrip) return;

  // Written over what the file held, every key reads back as written, and
  // the file as written reads back line for line.
  WriteModemSettings(Ini, settings, true);
  Check(ReadModemSettings(Ini) == settings);
  const std::string text = Ini.Text();
  Check(Parsed(File, text).Text() == text);
}

void CheckNetworkKeys(const std::filesystem::path& File) {
  try {
    const TNetworkKeys keys = LoadNetworkKeys(File);
    Check(keys.BuiltInKeyWord1.size() == 32 && keys.BuiltInKeyWord2.size() == 32 &&
          keys.DefaultContactListPassword.size() == 24);
  } catch (const ENetworkKeysError&) {
    // A damaged keys file, refused as it should be.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const ScratchFile file;
  if (Size == 0 || Size > MaxFile) return 0;
  std::string text(Starts[Data[0] % Starts.size()]);
  text.append(reinterpret_cast<const char*>(Data) + 1, Size - 1);

  TIniFile ini = Parsed(file, text);
  CheckNetworkKeys(file.Name());
  CheckSettings(file, ini, Data[0] / Starts.size() % 4 == 0);
  return 0;
}
