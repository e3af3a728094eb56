#pragma once

// LPT1 in memory, for tests of what keys a transmitter through the parallel
// port: its data, status and control registers, a log of every register
// written, and a switch that makes every access fail (a port whose driver
// stopped answering). The registers belong to the test and outlive the
// port object, so a test can look at them after the window has gone.

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/TLptPortConnection.h"
#include "devices/TLptRegisterAccess.h"

struct MemoryLptRegisters {
  struct Write {
    std::uint8_t Reg, Value;
    bool operator==(const Write&) const = default;
  };
  std::uint8_t Data = 0;
  std::uint8_t Status = 0x7F;
  std::uint8_t Control = 0;
  bool Failing = false;
  std::vector<Write> Writes;
};

class MemoryLptPort final : public TLptRegisterAccess {
 public:
  explicit MemoryLptPort(std::shared_ptr<MemoryLptRegisters> registers) : R(std::move(registers)) {}

  bool IsOpen() const override { return true; }
  bool Read(int Port, std::uint8_t Reg, std::uint8_t& Value) override {
    if (Port != 0 || R->Failing) return false;
    Value = Reg == LptDataReg ? R->Data : Reg == LptStatusReg ? R->Status : R->Control;
    return true;
  }
  bool Write(int Port, std::uint8_t Reg, std::uint8_t Value) override {
    if (Port != 0 || R->Failing || Reg == LptStatusReg) return false;
    (Reg == LptDataReg ? R->Data : R->Control) = Value;
    R->Writes.push_back({Reg, Value});
    return true;
  }

 private:
  std::shared_ptr<MemoryLptRegisters> R;
};

// A connection to the memory port, probed as at the window's first show;
// the probe's own writes are cleared from the log.
inline std::unique_ptr<TLptPortConnection> ConnectMemoryLpt(
    const std::shared_ptr<MemoryLptRegisters>& Registers) {
  auto port = std::make_unique<TLptPortConnection>(std::make_unique<MemoryLptPort>(Registers));
  Registers->Writes.clear();
  return port;
}
