#pragma once

// A sending and a receiving station of one network for the frame tests: the
// receiver's own group and call sign are the sender's group and addressee,
// with the matching key words, so every KeyMode reaches it.

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "shared/ModemConst.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frame_fixture {

inline const std::vector<std::string> GroupWords = {"", "group-one key word", "group-two key word"};
inline const std::vector<std::string> PersonalWords = {"", "personal word of UA9XYZ"};
inline const std::string BuiltInKeyWord1 = "network key word one, 32 chars!!";
inline const std::string BuiltInKeyWord2 = "network key word two, 32 chars!!";

// 2026-12-15 18:28:48 UTC in days since 1899-12-30, and the frame time it gives.
inline constexpr double UtcNow = 46371.77;
inline const std::string FrameTime = "4637177000";

inline TTxFrameSettings Sender(bool SimulationStability = false) {
  TTxFrameSettings s;
  s.SimulationStabilityOn = SimulationStability;
  s.SyncWord = "Sync Word";
  s.GroupText = "Group One";
  s.GroupIndex = 1;
  s.ForText = "UA9XYZ";
  s.ForIndex = 1;
  s.GroupWords = GroupWords;
  s.PersonalWords = PersonalWords;
  s.BuiltInKeyWord2 = BuiltInKeyWord2;
  s.UtcNow = [] { return UtcNow; };
  return s;
}

inline TRxFrameSettings Receiver(std::uint8_t Protocol, bool SimulationStability = false) {
  TRxFrameSettings r;
  r.Protocol = Protocol;
  r.SimulationStabilityOn = SimulationStability;
  r.SyncWord = "Sync Word";
  r.GroupText = "Group One";
  r.GroupIndex = 1;
  r.CallSignText = "UA9XYZ";
  r.CallSignIndex = 1;
  r.GroupWords = GroupWords;
  r.CallSignWords = PersonalWords;
  r.BuiltInKeyWord1 = BuiltInKeyWord1;
  r.BuiltInKeyWord2 = BuiltInKeyWord2;
  r.UtcNow = UtcNow;
  r.RxTimeStamp = 4637177000;
  return r;
}

// A text message from RK3ABC as the transmit path fills it.
inline TProtocol TextMessage(
    std::uint8_t Protocol, std::uint8_t KeyMode,
    std::string Body = "Hello, hello! Meet at 18:30 UTC. Hello, hello! Meet at 18:30 UTC.") {
  TProtocol m;
  m.Protocol = Protocol;
  m.Time = FrameTime;
  m.Header = "T";
  m.Rand1 = "17";
  m.Rand2 = "98";
  m.From = "RK3ABC";
  m.Group = KeyMode == 5 ? "Inaccesible" : "Group One";
  m.For = KeyMode >= 3 ? "UA9XYZ" : "Every One";
  m.FileName = "0";
  m.Body = std::move(Body);
  m.KeyMode = KeyMode;
  return m;
}

// Pseudo-random bytes (a linear congruential sequence): a body that does not
// compress.
inline std::string IncompressibleBytes(std::size_t Count, std::uint32_t Seed = 1) {
  std::string bytes;
  std::uint32_t x = Seed;
  for (std::size_t i = 0; i < Count; ++i) {
    x = x * 1664525u + 1013904223u;
    bytes += static_cast<char>(x >> 24);
  }
  return bytes;
}

}  // namespace frame_fixture
