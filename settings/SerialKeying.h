#pragma once

// Keying a transmitter on a serial port, as the settings dialog's "PTT
// Control" page sets it up: by the RTS line, by command strings that a
// transceiver understands (typed in ASCII or as hexadecimal bytes), or by
// command strings with RTS held high while the port is open. Plain code on a
// TCustomDummyComPort; the PTT keyer puts the keying options in
// TSerialKeyingSettings at each key-down and release. Text is Windows-1251
// bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/TCustomDummyComPort.h"

// What the two check boxes "RTS" and "String" select.
enum class TSerialKeyingMode {
  Off,        // neither: the port is opened, nothing keys
  Rts,        // "RTS" only: RTS high while keyed
  String,     // "String": the key-down and key-up commands, RTS low
  StringRts,  // both: the commands, RTS high all the time the port is open
};

TSerialKeyingMode SerialKeyingMode(bool Rts, bool Str);
inline bool KeysByCommand(TSerialKeyingMode Mode) {
  return Mode == TSerialKeyingMode::String || Mode == TSerialKeyingMode::StringRts;
}

// The options of the "PTT Control" page that keying reads.
struct TSerialKeyingSettings {
  bool Rts = false;         // "RTS" checked
  bool Str = false;         // "String" checked
  bool Hex = false;         // "HEX" chosen; else "ASCII"
  std::string DownCommand;  // "PTT Down Str:"
  std::string UpCommand;    // "PTT Up Str:"

  TSerialKeyingMode Mode() const { return SerialKeyingMode(Rts, Str); }
};

// The text upper-cased, only "0" to "9" and "A" to "Z" kept, in order.
std::string AsciiCommandFilter(std::string_view Text);
// The text upper-cased, only "0" to "9" and "A" to "F" kept, then
// HexPairsToBytes: "fe fe 0a" -> FE FE 0A, "abc" -> AB.
std::string HexCommandToBytes(std::string_view Text);
// Characters 1-2, 3-4, ... as hexadecimal pairs, one byte each; a last odd
// digit is dropped.
std::string HexPairsToBytes(std::string_view Digits);
// The bytes a command text stands for in the chosen form.
std::string CommandBytes(std::string_view Text, bool Hex);

// The BaudRates index of a baud-rate text: the rate whose decimal text it is
// exactly, else 6 (9600).
std::uint8_t BaudIndexOfText(std::string_view Text);

// Whether an item of the PTT port list is a serial port: every item but
// "LPT" and "OFF" comes from the list of the system's serial ports.
bool IsSerialPortChoice(std::string_view Item);

// What keying does to a port. The serial port is one (TComPortLine); the
// RTS line of a pseudo-terminal cannot be watched, so the tests put a
// recorder in its place to check the RTS columns of the mode table.
class TKeyingLine {
 public:
  virtual ~TKeyingLine() = default;
  virtual bool Active() const = 0;
  // False when the line did not take it: a closed port, a line without RTS,
  // a command that did not go out in time.
  virtual bool SetRTS(bool On) = 0;
  virtual bool Write(const std::string& Bytes) = 0;
};

class TComPortLine final : public TKeyingLine {
 public:
  explicit TComPortLine(TCustomDummyComPort& port) : Port(port) {}
  bool Active() const override { return Port.Active(); }
  bool SetRTS(bool On) override { return Port.SetRTS(On); }
  bool Write(const std::string& Bytes) override { return Port.WriteStr(Bytes); }

 private:
  TCustomDummyComPort& Port;
};

// What a key-down or a release did: a transmitter that the line did not
// take the keying for is not on the air (or may still be), whatever the
// dialog's state says.
enum class TKeyingResult {
  Done,            // the line took it, or the mode keys nothing
  RtsRefused,      // RTS was not switched (the port is closed or has no RTS line)
  CommandNotSent,  // the command did not go out whole (the port is closed or did not take it)
};

// A word for the PTT label on why a port is not open, from the system's
// error number: "busy", "no permission", "gone" or "not open".
const char* PortFailureWord(int Errno);

// Keys and releases through one port. A release acts only after a key-down,
// and undoes the way that key-down keyed (RTS or command), so that changing
// the mode while keyed cannot leave the transmitter on the air.
class TSerialKeying {
 public:
  explicit TSerialKeying(TKeyingLine& line) : Line(line) {}

  // A release without a key-down that reached the line is Done.
  TKeyingResult PTTDown(const TSerialKeyingSettings& Settings);
  TKeyingResult PTTUp(const TSerialKeyingSettings& Settings);
  bool PTTKeyed() const { return Keyed; }

  // Sends the bytes of a command text in the chosen form ("Test Str");
  // false when they did not go out whole.
  bool SendCommand(std::string_view Text, bool Hex);
  // RTS as it stands while not keyed: low, then high again in StringRts
  // mode (after a mode change, and when a port has been opened). A closed
  // port has RTS low already: true.
  bool SetIdleRts(TSerialKeyingMode Mode);

 private:
  TKeyingLine& Line;
  bool Keyed = false;
  TSerialKeyingMode KeyedMode = TSerialKeyingMode::Off;  // the mode of the last key-down
};
