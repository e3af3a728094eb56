/*
 * Maps address bytes onto port and register numbers for the TLptRegisterAccess beneath it.
 * Construction saves each port's data and control registers and then probes the ports; destruction
 * writes the saved registers back. Single-register ReadPort and WritePort go through one-pair
 * ReadPorts and WritePorts, so the open and port-id checks apply to them too.
 */
#include "devices/TLptPortConnection.h"

#include "devices/TPpdevPorts.h"

namespace {

// LPT1..LPT3 as 0..2; -1 for an address byte of any other port id.
int PortOf(std::uint8_t address) {
  // For example, 0x22 gives id 2 and port 1 (LPT2), and its register is 2 (control); 0x40 gives id
  // 4 and so -1.
  const int id = address >> 4;
  return id >= 1 && id <= 3 ? id - 1 : -1;
}

std::uint8_t RegisterOf(std::uint8_t address) { return address & 0x07; }

}  // namespace

TLptPortConnection::TLptPortConnection() : TLptPortConnection(std::make_unique<TPpdevPorts>()) {}

TLptPortConnection::TLptPortConnection(std::unique_ptr<TLptRegisterAccess> ports)
    : Ports(std::move(ports)) {
  // With nothing reachable, every saved entry stays invalid and PortPresent stays all false, so
  // the destructor writes nothing.
  if (!IsOpen()) return;
  for (int port = 0; port < 3; ++port) {
    TSavedRegisters& saved = Saved[static_cast<std::size_t>(port)];
    // A port counts as saved only when both registers were read; the && skips the control read
    // once the data read fails.
    saved.Valid = Ports->Read(port, LptDataReg, saved.Data) &&
                  Ports->Read(port, LptControlReg, saved.Control);
  }
  // The probe runs after the saving, so its writes to the data register never end up in what the
  // destructor restores.
  PortPresent = {DetectPort(LptPort1), DetectPort(LptPort2), DetectPort(LptPort3)};
}

TLptPortConnection::~TLptPortConnection() {
  for (int port = 0; port < 3; ++port) {
    const TSavedRegisters& saved = Saved[static_cast<std::size_t>(port)];
    if (!saved.Valid) continue;
    Ports->Write(port, LptDataReg, saved.Data);
    Ports->Write(port, LptControlReg, saved.Control);
  }
}

TPortError TLptPortConnection::OpenError(std::uint8_t Lpt) const {
  const int port = PortOf(Lpt);
  return port < 0 ? TPortError{} : Ports->OpenError(port);
}

bool TLptPortConnection::IsOpen() const { return Ports->IsOpen(); }

bool TLptPortConnection::ReadPorts(std::span<TLptAccessPair> Pairs) {
  if (!IsOpen() || Pairs.empty()) return false;
  for (auto& pair : Pairs) {
    const int port = PortOf(pair.Address);
    if (port < 0 || !Ports->Read(port, RegisterOf(pair.Address), pair.Data)) return false;
  }
  return true;
}

bool TLptPortConnection::WritePorts(std::span<const TLptAccessPair> Pairs) {
  if (!IsOpen() || Pairs.empty()) return false;
  for (const auto& pair : Pairs) {
    const int port = PortOf(pair.Address);
    if (port < 0 || !Ports->Write(port, RegisterOf(pair.Address), pair.Data)) return false;
  }
  return true;
}

std::uint8_t TLptPortConnection::ReadPort(std::uint8_t Lpt, std::uint8_t Reg) {
  // For example, LptPort2 | LptControlReg is 0x22; Data starts at 0 and stays 0 when the id is
  // unknown.
  TLptAccessPair pair{static_cast<std::uint8_t>(Lpt | Reg), 0};
  ReadPorts({&pair, 1});
  return pair.Data;
}

void TLptPortConnection::WritePort(std::uint8_t Lpt, std::uint8_t Reg, std::uint8_t Value) {
  const TLptAccessPair pair{static_cast<std::uint8_t>(Lpt | Reg), Value};
  WritePorts({&pair, 1});
}

bool TLptPortConnection::DetectPort(std::uint8_t Lpt) {
  bool present = true;
  // Read before the test patterns so that the data register gets its old value back afterwards.
  const std::uint8_t saved = ReadPort(Lpt, LptDataReg);
  // Every pattern is written even after a miss; only the comparisons stop.
  for (const std::uint8_t pattern : {0x00, 0x55, 0xAA}) {
    WritePort(Lpt, LptDataReg, pattern);
    if (present) present = ReadPort(Lpt, LptDataReg) == pattern;
  }
  WritePort(Lpt, LptDataReg, saved);
  auto answers = [&](std::uint8_t reg) {
    const std::uint8_t v = ReadPort(Lpt, reg);
    return v != 0x00 && v != 0xFF;
  };
  // A port whose data register does not echo, such as one set to input, can still show itself
  // through a control or status byte that is neither all zeros nor all ones.
  if (!present) present = answers(LptControlReg);
  if (!present) present = answers(LptStatusReg);
  return present;
}
