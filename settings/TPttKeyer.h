#pragma once

// The one place that keys and releases the transmitter: on the serial port
// chosen in the settings dialog (by RTS or by command strings) or on the
// parallel port's keying lines, with a record of what it has keyed on each
// so that nothing stays keyed when the port choice changes or the program
// ends. Plain code over the device layer: the transmitter room calls Key for
// every key-down and release and shows the result in the PTT label; the
// settings dialog opens the serial port it chooses here and sends "Test
// Str" through it. The port choice and the keying options are the live
// options' (TModemSettings), which the keyer reads at each use and never
// copies. Made by the main window before the rooms and the dialogs that use
// it; its destruction releases whatever is still keyed. Text is
// Windows-1251 bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devices/TCustomDummyComPort.h"
#include "settings/SerialKeying.h"
#include "shared/TModemSettings.h"

class TLptPortConnection;

// What a key-down or a release did on the ports.
struct TPttOutcome {
  bool Acted = false;  // a port was keyed or released ("OFF" alone does nothing)
  std::string Fault;   // why it did not work; empty when it did
};

class TPttKeyer {
 public:
  explicit TPttKeyer(const TModemSettings& Options);
  ~TPttKeyer();
  TPttKeyer(const TPttKeyer&) = delete;
  TPttKeyer& operator=(const TPttKeyer&) = delete;

  // Keys (On) or releases on the chosen port; "OFF" keys nothing. A release
  // also undoes keying on a port that is no longer the chosen one, so that
  // changing the PTT port while keyed leaves nothing keyed.
  TPttOutcome Key(bool On);

  // The way of keying that the chosen item of the PTT port list stands
  // for: 1 for "LPT", the parallel port; -1 for "OFF", none; 0 for any
  // other item, a serial port, and before any item is chosen (the serial
  // port, still closed).
  std::int32_t PTTMode() const;
  // The chosen item is a serial port of the system.
  bool SerialPortChosen() const { return IsSerialPortChoice(Options.PTTControlName); }

  // The serial port: OpenSerialPort opens it with RTS as the mode keeps it
  // idle. A chosen port that is not open is tried again at each key-down.
  bool OpenSerialPort();
  void CloseSerialPort();
  // Keys and releases through the serial port alone; the result tells
  // whether the line took it.
  TKeyingResult PTTDown();
  TKeyingResult PTTUp();
  // A key-down reached the serial line, and no release has yet.
  bool PTTKeyed() const { return Keying.PTTKeyed(); }
  // The command text in the chosen form, once ("Test Str").
  void SendCommand(std::string_view Text, bool Hex);
  // RTS as the present mode keeps it while not keyed (after a mode change).
  void SetIdleRts();

  // The parallel port: made and probed at the main window's first show,
  // freed when it closes, after the transmitter has been released. Whether
  // a port is present, and which (the last one found of LPT1 to LPT3).
  void ProbeLptPort();
  void FreeLptPort();
  // The keying lines of the parallel port, one register read each.
  bool LptCtl0Clear();
  bool LptCtl2Set();
  bool LptData1Set();
  bool LptData5Set();

  TCustomDummyComPort SerialPort;
  // Told when the serial port has opened after a failure, failed to open or
  // gone away while used, so that the dialog shows it.
  std::function<void()> SerialPortStateChanged;

  // Makes the parallel-port connection (through ppdev); a test sets one
  // over registers of its own before the window is shown.
  std::function<std::unique_ptr<TLptPortConnection>()> MakeLptPort;
  std::unique_ptr<TLptPortConnection> LptPort;
  bool LptPresent = false;
  std::uint8_t LptPortId = 0;  // LptPort1, LptPort2 or LptPort3

 private:
  // Keying on each port: the fault, empty when it worked.
  std::string KeySerial(bool On);
  std::string KeyParallel(bool On);
  bool ParallelUsable() const;
  std::uint8_t ReadLpt(std::uint8_t Reg);
  void FlipLpt(std::uint8_t Reg, std::uint8_t Mask);
  void TellPortState();
  // The serial keying options as they stand now.
  TSerialKeyingSettings SerialSettings() const;

  const TModemSettings& Options;

  TComPortLine SerialLine{SerialPort};
  TSerialKeying Keying{SerialLine};
  // What the parallel port has keyed and not yet released (the serial
  // keying keeps its own record).
  bool ParallelKeyed = false;
  bool LptFailed = false;  // a register access of the current keying failed
};
