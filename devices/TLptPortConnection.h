#pragma once

// Byte access to the registers of the parallel ports LPT1 to LPT3, which the
// main window uses to key the transmitter, and whether a port is present.
// Every access is a list of (address, data) pairs; an address byte is a port
// id or-ed with a register number. The data and control registers found at
// creation are written back when the object goes, so that a program ending
// while keyed leaves the radio unkeyed.

#include "devices/TLptRegisterAccess.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

inline constexpr std::uint8_t LptPort1 = 0x10;  // port ids: high nibble of the address
inline constexpr std::uint8_t LptPort2 = 0x20;
inline constexpr std::uint8_t LptPort3 = 0x30;
inline constexpr std::uint8_t LptDataReg = 0;  // register numbers: low bits of the address
inline constexpr std::uint8_t LptStatusReg = 1;
inline constexpr std::uint8_t LptControlReg = 2;
inline constexpr std::uint8_t LptStrobeMask = 1;  // control-register bits used for keying
inline constexpr std::uint8_t LptInitMask = 4;

struct TLptAccessPair {
  std::uint8_t Address = 0;  // port id | register number
  std::uint8_t Data = 0;     // the byte read, or the byte to write
};

class TLptPortConnection {
 public:
  // Reaches the ports through ppdev and probes LPT1 to LPT3.
  TLptPortConnection();
  // Reaches the ports through Ports and probes LPT1 to LPT3.
  explicit TLptPortConnection(std::unique_ptr<TLptRegisterAccess> ports);
  ~TLptPortConnection();
  TLptPortConnection(const TLptPortConnection&) = delete;
  TLptPortConnection& operator=(const TLptPortConnection&) = delete;

  bool IsOpen() const;
  // Each pair in order; false as soon as one cannot be read or written (an
  // unknown port id, a port that is not there, the read-only status
  // register). A read fills the data byte of every pair it reached.
  bool ReadPorts(std::span<TLptAccessPair> Pairs);
  bool WritePorts(std::span<const TLptAccessPair> Pairs);
  // The register's byte, 0 when it cannot be read.
  std::uint8_t ReadPort(std::uint8_t Lpt, std::uint8_t Reg);
  void WritePort(std::uint8_t Lpt, std::uint8_t Reg, std::uint8_t Value);
  // A port answers at Lpt: its data register echoes 0x00, 0x55 and 0xAA (and
  // gets its old value back), or else its control or status register reads
  // something other than 0x00 and 0xFF.
  bool DetectPort(std::uint8_t Lpt);
  // Why the port with id Lpt cannot be reached (the system's error and a
  // text for the operator); empty when it can be.
  TPortError OpenError(std::uint8_t Lpt) const;

  // DetectPort of LPT1, LPT2, LPT3 at creation.
  std::array<bool, 3> PortPresent{};

 private:
  struct TSavedRegisters {
    bool Valid = false;
    std::uint8_t Data = 0, Control = 0;
  };

  std::unique_ptr<TLptRegisterAccess> Ports;
  std::array<TSavedRegisters, 3> Saved;  // LPT1..LPT3 as found at creation
};
