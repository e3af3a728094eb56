#pragma once

// The parallel ports through the Linux ppdev driver: /dev/parport0 to
// /dev/parport2 for LPT1 to LPT3, each claimed for as long as the object
// lives. A port that another program or driver holds (a second copy of
// this program, a printer daemon) is given up after ClaimTimeoutMs instead
// of being waited for without end. Used by TLptPortConnection.

#include "devices/TLptRegisterAccess.h"

#include <array>
#include <string>

class TPpdevPorts final : public TLptRegisterAccess {
 public:
  explicit TPpdevPorts(const std::array<std::string, 3>& Paths = {"/dev/parport0", "/dev/parport1",
                                                                  "/dev/parport2"});
  ~TPpdevPorts() override;
  TPpdevPorts(const TPpdevPorts&) = delete;
  TPpdevPorts& operator=(const TPpdevPorts&) = delete;

  bool IsOpen() const override;
  bool Read(int Port, std::uint8_t Reg, std::uint8_t& Value) override;
  bool Write(int Port, std::uint8_t Reg, std::uint8_t Value) override;
  TPortError OpenError(int Port) const override;

  static constexpr int ClaimTimeoutMs = 500;

 private:
  std::array<int, 3> Handles{-1, -1, -1};  // claimed ppdev descriptors, -1 when absent
  std::array<TPortError, 3> Errors;        // why a port is absent
};
