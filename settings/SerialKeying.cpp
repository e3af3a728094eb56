#include "settings/SerialKeying.h"

#include <cerrno>
#include <charconv>

#include "coding/TextRoutines.h"

namespace {

// Upper-casing in Windows-1251 also maps the Cyrillic letters, but none of
// them becomes a Latin letter or a digit, so for the filters below the ASCII
// mapping gives the same result.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class Keep>
std::string Filtered(std::string_view Text, Keep keep) {
  std::string kept;
  for (const char c : Text)
    if (keep(Upper(c))) kept += Upper(c);
  return kept;
}

}  // namespace

TSerialKeyingMode SerialKeyingMode(bool Rts, bool Str) {
  if (Str) return Rts ? TSerialKeyingMode::StringRts : TSerialKeyingMode::String;
  return Rts ? TSerialKeyingMode::Rts : TSerialKeyingMode::Off;
}

std::string AsciiCommandFilter(std::string_view Text) {
  return Filtered(Text, [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); });
}

std::string HexCommandToBytes(std::string_view Text) {
  return HexPairsToBytes(
      Filtered(Text, [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }));
}

std::string HexPairsToBytes(std::string_view Digits) { return HexToBytes(Digits); }

std::string CommandBytes(std::string_view Text, bool Hex) {
  return Hex ? HexCommandToBytes(Text) : AsciiCommandFilter(Text);
}

std::uint8_t BaudIndexOfText(std::string_view Text) {
  for (std::size_t i = 0; i < BaudRates.size(); ++i) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, BaudRates[i]).ptr;
    if (Text == std::string_view(digits, static_cast<std::size_t>(end - digits)))
      return static_cast<std::uint8_t>(i);
  }
  return 6;
}

bool IsSerialPortChoice(std::string_view Item) {
  return !Item.empty() && Item != "LPT" && Item != "OFF";
}

const char* PortFailureWord(int Errno) {
  switch (Errno) {
    case EBUSY:
    case ETIMEDOUT:
      return "busy";
    case EACCES:
    case EPERM:
      return "no permission";
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
      return "gone";
    default:
      return "not open";
  }
}

// A key-down that did not reach the line keyed nothing, so there is nothing
// to release; a release that did not reach it is tried again by the next.
TKeyingResult TSerialKeying::PTTDown(const TSerialKeyingSettings& Settings) {
  KeyedMode = Settings.Mode();
  TKeyingResult result = TKeyingResult::Done;
  if (KeyedMode == TSerialKeyingMode::Rts && !Line.SetRTS(true)) result = TKeyingResult::RtsRefused;
  if (KeysByCommand(KeyedMode) && !SendCommand(Settings.DownCommand, Settings.Hex))
    result = TKeyingResult::CommandNotSent;
  Keyed = result == TKeyingResult::Done;
  return result;
}

TKeyingResult TSerialKeying::PTTUp(const TSerialKeyingSettings& Settings) {
  if (!Keyed) return TKeyingResult::Done;
  TKeyingResult result = TKeyingResult::Done;
  // RTS goes back to where the present mode keeps it while not keyed: low,
  // unless the operator has switched to String+RTS meanwhile.
  if (KeyedMode == TSerialKeyingMode::Rts && !SetIdleRts(Settings.Mode()))
    result = TKeyingResult::RtsRefused;
  if (KeysByCommand(KeyedMode) && !SendCommand(Settings.UpCommand, Settings.Hex))
    result = TKeyingResult::CommandNotSent;
  Keyed = result != TKeyingResult::Done;
  return result;
}

bool TSerialKeying::SendCommand(std::string_view Text, bool Hex) {
  return Line.Write(CommandBytes(Text, Hex));
}

bool TSerialKeying::SetIdleRts(TSerialKeyingMode Mode) {
  if (!Line.Active()) return true;
  const bool low = Line.SetRTS(false);
  return Mode == TSerialKeyingMode::StringRts ? Line.SetRTS(true) : low;
}
