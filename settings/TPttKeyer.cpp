#include "settings/TPttKeyer.h"

#include <algorithm>
#include <array>

#include "devices/TLptPortConnection.h"

namespace {

constexpr std::uint8_t LptData1Mask = 0x02;
constexpr std::uint8_t LptData5Mask = 0x20;

std::string LptName(std::uint8_t PortId) { return "LPT" + std::to_string(PortId >> 4); }

}  // namespace

TPttKeyer::TPttKeyer(const TModemSettings& options)
    : MakeLptPort([] { return std::make_unique<TLptPortConnection>(); }), Options(options) {}

// The last way out: whatever is still keyed is released, before the ports
// close, and nothing is shown: the windows may be going.
TPttKeyer::~TPttKeyer() {
  SerialPortStateChanged = nullptr;
  if (PTTKeyed()) KeySerial(false);
  if (ParallelKeyed) KeyParallel(false);
  SerialPort.Close();
}

std::int32_t TPttKeyer::PTTMode() const {
  const std::string& item = Options.PTTControlName;
  if (item == "LPT") return 1;
  if (item == "OFF") return -1;
  return 0;
}

TPttOutcome TPttKeyer::Key(bool On) {
  const std::int32_t mode = PTTMode();
  TPttOutcome outcome;
  if (mode == 0 || (!On && PTTKeyed())) {
    outcome.Fault = KeySerial(On);
    outcome.Acted = true;
  }
  if (mode == 1 || (!On && ParallelKeyed)) {
    const std::string parallel = KeyParallel(On);
    if (outcome.Fault.empty()) outcome.Fault = parallel;
    outcome.Acted = true;
  }
  return outcome;
}

// ---------------------------------------------------------------------------
// Serial port

void TPttKeyer::TellPortState() {
  if (SerialPortStateChanged) SerialPortStateChanged();
}

bool TPttKeyer::OpenSerialPort() {
  if (!SerialPort.Open()) return false;
  SetIdleRts();
  return true;
}

void TPttKeyer::CloseSerialPort() { SerialPort.Close(); }

TSerialKeyingSettings TPttKeyer::SerialSettings() const {
  return {Options.CbRTS, Options.CbStr, Options.HEX, Options.PTTDn, Options.PTTUp};
}

void TPttKeyer::SetIdleRts() { Keying.SetIdleRts(SerialSettings().Mode()); }

// A port that goes away while it is used is reported at once.
TKeyingResult TPttKeyer::PTTDown() {
  const bool wasActive = SerialPort.Active();
  if (SerialPortChosen() && !wasActive) OpenSerialPort();
  const TKeyingResult result = Keying.PTTDown(SerialSettings());
  if (SerialPortChosen() && (!wasActive || !SerialPort.Active())) TellPortState();
  return result;
}

TKeyingResult TPttKeyer::PTTUp() {
  const bool wasActive = SerialPort.Active();
  const TKeyingResult result = Keying.PTTUp(SerialSettings());
  if (wasActive && !SerialPort.Active()) TellPortState();
  return result;
}

void TPttKeyer::SendCommand(std::string_view Text, bool Hex) {
  const bool wasActive = SerialPort.Active();
  Keying.SendCommand(Text, Hex);
  if (wasActive && !SerialPort.Active()) TellPortState();
}

// A key-down or release counts only when the line took it: a port that is
// not open, a line without RTS, a command that did not go out within the
// write's bound. A release on a port that has closed meanwhile works for
// RTS keying (the closing dropped RTS), not for a transceiver keyed by
// command.
std::string TPttKeyer::KeySerial(bool On) {
  const TKeyingResult result = On ? PTTDown() : PTTUp();
  if (result == TKeyingResult::Done) return {};
  std::string why;
  if (!SerialPort.Active())
    why = SerialPort.LastError() ? SerialPort.LastError().Text
                                 : "The serial port " + SerialPort.Port + " is not open.";
  else if (result == TKeyingResult::RtsRefused)
    why = "The serial port " + SerialPort.Port + " did not switch its RTS line.";
  else
    why = "The serial port " + SerialPort.Port + " did not take the " +
          (On ? "key-down" : "key-up") + " command.";
  if (!On) why += " The transceiver may still be keyed.";
  return why;
}

// ---------------------------------------------------------------------------
// Parallel port

void TPttKeyer::ProbeLptPort() {
  LptPort = MakeLptPort();
  // The connection probed each port when it was made; probing again would
  // only pulse the data lines, which may key a transmitter, once more.
  const std::array<bool, 3>& present = LptPort->PortPresent;
  LptPresent =
      LptPort->IsOpen() && std::any_of(present.begin(), present.end(), [](bool p) { return p; });
  if (!LptPresent) return;
  const std::array<std::uint8_t, 3> ids{LptPort1, LptPort2, LptPort3};
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (present[i]) LptPortId = ids[i];
}

void TPttKeyer::FreeLptPort() { LptPort.reset(); }

bool TPttKeyer::ParallelUsable() const { return LptPresent && LptPort && LptPort->IsOpen(); }

// Each line is changed only when its probe shows it in the other state, so
// a register is never written without need; data bit 5 is cleared in both
// directions.
std::string TPttKeyer::KeyParallel(bool On) {
  if (!ParallelUsable()) {
    ParallelKeyed = false;
    if (!On) return {};
    const TPortError error = LptPort ? LptPort->OpenError(LptPortId) : TPortError{};
    return error ? error.Text : "No parallel port can be reached.";
  }
  LptFailed = false;
  if (On == LptCtl0Clear()) FlipLpt(LptControlReg, LptStrobeMask);
  if (On != LptCtl2Set()) FlipLpt(LptControlReg, LptInitMask);
  if (On != LptData1Set()) FlipLpt(LptDataReg, LptData1Mask);
  if (LptData5Set()) FlipLpt(LptDataReg, LptData5Mask);
  // A failed release may have left a line keyed: the next release tries
  // again.
  ParallelKeyed = On || LptFailed;
  if (!LptFailed) return {};
  std::string why = "The parallel port " + LptName(LptPortId) + " did not take the keying.";
  if (const TPortError error = LptPort->OpenError(LptPortId)) why += " " + error.Text;
  return why;
}

// A register of the keying port; 0, with the failure noted, when it cannot
// be read.
std::uint8_t TPttKeyer::ReadLpt(std::uint8_t Reg) {
  TLptAccessPair pair{static_cast<std::uint8_t>(LptPortId | Reg), 0};
  if (!LptPort || !LptPort->ReadPorts({&pair, 1})) {
    LptFailed = true;
    return 0;
  }
  return pair.Data;
}

// Read-modify-write of one bit. A register that cannot be read is not
// written: the other bits are unknown.
void TPttKeyer::FlipLpt(std::uint8_t Reg, std::uint8_t Mask) {
  TLptAccessPair pair{static_cast<std::uint8_t>(LptPortId | Reg), 0};
  if (!LptPort || !LptPort->ReadPorts({&pair, 1})) {
    LptFailed = true;
    return;
  }
  pair.Data ^= Mask;
  if (!LptPort->WritePorts({&pair, 1})) LptFailed = true;
}

bool TPttKeyer::LptCtl0Clear() { return (ReadLpt(LptControlReg) & LptStrobeMask) == 0; }
bool TPttKeyer::LptCtl2Set() { return (ReadLpt(LptControlReg) & LptInitMask) != 0; }
bool TPttKeyer::LptData1Set() { return (ReadLpt(LptDataReg) & LptData1Mask) != 0; }
bool TPttKeyer::LptData5Set() { return (ReadLpt(LptDataReg) & LptData5Mask) != 0; }
