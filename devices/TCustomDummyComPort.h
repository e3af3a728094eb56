#pragma once

// A serial port that keys a transmitter: opened exclusively with fixed line
// settings (8 data bits, no parity, one stop bit, no flow control, RTS and
// DTR low) and a baud rate from BaudRates, it switches RTS and writes short
// command strings with a bounded wait. It reads nothing. The settings dialog
// owns one and keys the transmitter through it.
//
// A port that another program uses (it has the device open, or holds its
// UUCP lock) is left alone: opening it would change that program's line
// speed and pulse its modem lines. A port that stops answering (an adapter
// unplugged) is closed at once, so that the next keying opens it again or
// reports it gone. LastError says why the last Open failed or why the port
// was closed.

#include "devices/TPortError.h"
#include "devices/TUucpLock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Baud rates selectable by TCustomDummyComPort::BaudIndex.
inline constexpr std::array<unsigned, 15> BaudRates{110,   300,   600,    1200,   2400,
                                                    4800,  9600,  14400,  19200,  38400,
                                                    56000, 57600, 115200, 128000, 256000};

class TCustomDummyComPort {
 public:
  TCustomDummyComPort() = default;
  ~TCustomDummyComPort();
  TCustomDummyComPort(const TCustomDummyComPort&) = delete;
  TCustomDummyComPort& operator=(const TCustomDummyComPort&) = delete;

  // Used by the next Open, never by an open port. Port is a device path such
  // as "/dev/ttyUSB0" (as EnumComPorts lists them), a name under /dev such as
  // "ttyS0", or "COM1" to "COMn" for /dev/ttyS0 onwards.
  std::string Port = "COM1";
  std::uint8_t BaudIndex = 6;  // index into BaudRates, kept in range by the caller
  // The folder of UUCP lock files; locks are neither read nor written where
  // it does not exist.
  std::string LockDir = "/var/lock";

  // The port is open and accepted its line settings.
  bool Active() const { return IsActive; }

  // Opens Port exclusively and applies the line settings; true at once when
  // already active. A device that refuses the settings stays open, not
  // active, until Close.
  bool Open();
  void Close();

  // Raises or drops RTS; false when not active or the device has no RTS line.
  bool SetRTS(bool On);

  // Writes Count bytes, waiting at most WriteTimeoutMs for the device to take
  // them. On a timeout the unsent rest is discarded and false returned; the
  // caller's bytes are never used after the call returns.
  bool Write(const void* Buffer, std::size_t Count);
  bool WriteStr(const std::string& S);

  // Why the last Open failed, or why the port was closed since; empty after
  // a successful Open.
  const TPortError& LastError() const { return Error; }

  static constexpr int WriteTimeoutMs = 3000;

 private:
  bool Refuse(TPortError Why);
  bool ApplyLineSettings();
  void DropModemLines();
  // The device has gone (an error number of a vanished device, or a
  // hang-up): close it.
  bool Lost(int Errno);

  int Handle = -1;         // file descriptor of the open device
  std::string OpenPath;    // the device path Handle was opened by
  bool Exclusive = false;  // this object set the tty's exclusive mode
  bool IsActive = false;
  TUucpLock Lock;
  TPortError Error;
};
