#pragma once

// Byte access to the registers of the parallel ports LPT1 to LPT3 beneath
// TLptPortConnection: ppdev on Linux (TPpdevPorts), an in-memory port in the
// tests.

#include "devices/TPortError.h"

#include <cstdint>

class TLptRegisterAccess {
 public:
  virtual ~TLptRegisterAccess() = default;

  // At least one port can be reached.
  virtual bool IsOpen() const = 0;
  // Port 0, 1, 2 for LPT1, LPT2, LPT3; Reg 0 data, 1 status, 2 control.
  virtual bool Read(int Port, std::uint8_t Reg, std::uint8_t& Value) = 0;
  virtual bool Write(int Port, std::uint8_t Reg, std::uint8_t Value) = 0;
  // Why Port cannot be reached; empty when it can be.
  virtual TPortError OpenError(int /*Port*/) const { return {}; }
};
