#include "devices/BoundedCall.h"
#include "devices/TLptPortConnection.h"
#include "devices/TPpdevPorts.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <vector>

namespace {

// Three ports in memory. A data register that echoes returns what was last
// written; one that does not echo always reads DataReads. Every access is
// logged as (port, register, value, written).
struct MemoryPort {
  bool Present = true;
  bool Echo = true;
  std::uint8_t Data = 0;
  std::uint8_t DataReads = 0xFF;
  std::uint8_t Status = 0xFF;
  std::uint8_t Control = 0xFF;
};

struct Access {
  int Port;
  std::uint8_t Reg, Value;
  bool Written;
  bool operator==(const Access&) const = default;
};

class MemoryPorts final : public TLptRegisterAccess {
 public:
  MemoryPorts(std::array<MemoryPort, 3>& ports, std::vector<Access>& log) : P(ports), Log(log) {}
  bool IsOpen() const override { return P[0].Present || P[1].Present || P[2].Present; }
  bool Read(int port, std::uint8_t reg, std::uint8_t& value) override {
    if (!P[port].Present) return false;
    const MemoryPort& p = P[port];
    value = reg == 0 ? (p.Echo ? p.Data : p.DataReads) : reg == 1 ? p.Status : p.Control;
    Log.push_back({port, reg, value, false});
    return true;
  }
  bool Write(int port, std::uint8_t reg, std::uint8_t value) override {
    if (!P[port].Present || reg == 1) return false;
    (reg == 0 ? P[port].Data : P[port].Control) = value;
    Log.push_back({port, reg, value, true});
    return true;
  }

 private:
  std::array<MemoryPort, 3>& P;
  std::vector<Access>& Log;
};

struct Bench {
  std::array<MemoryPort, 3> Ports{};
  std::vector<Access> Log;
  std::unique_ptr<TLptRegisterAccess> Connect() {
    return std::make_unique<MemoryPorts>(Ports, Log);
  }
  std::vector<std::uint8_t> DataWrites(int port) const {
    std::vector<std::uint8_t> out;
    for (const auto& a : Log)
      if (a.Port == port && a.Reg == 0 && a.Written) out.push_back(a.Value);
    return out;
  }
};

}  // namespace

TEST(LptPort, DetectsPortsByEchoOrByControlAndStatus) {
  struct Case {
    const char* What;
    MemoryPort Port;
    bool Present;
  };
  const Case cases[] = {
      {"data register echoes", {.Echo = true, .Data = 0x3C}, true},
      {"no echo, control reads 0xCC", {.Echo = false, .Control = 0xCC}, true},
      {"no echo, control 0x00, status 0x7F",
       {.Echo = false, .Status = 0x7F, .Control = 0x00},
       true},
      {"nothing there: all 0xFF", {.Echo = false}, false},
      {"nothing there: all 0x00",
       {.Echo = false, .DataReads = 0, .Status = 0, .Control = 0},
       false},
  };
  for (const auto& c : cases) {
    Bench bench;
    TLptPortConnection lpt(bench.Connect());
    bench.Ports[1] = c.Port;
    bench.Log.clear();
    EXPECT_EQ(lpt.DetectPort(LptPort2), c.Present) << c.What;
    // The three patterns are written even after a miss, then the old value.
    EXPECT_EQ(
        bench.DataWrites(1),
        (std::vector<std::uint8_t>{0x00, 0x55, 0xAA, c.Port.Echo ? c.Port.Data : c.Port.DataReads}))
        << c.What;
  }
}

TEST(LptPort, EchoingPortGetsItsDataBack) {
  Bench bench;
  bench.Ports[0].Data = 0x3C;
  TLptPortConnection lpt(bench.Connect());
  EXPECT_TRUE(lpt.PortPresent[0]);
  EXPECT_EQ(bench.Ports[0].Data, 0x3C);
}

TEST(LptPort, CreationProbesAllThreePorts) {
  Bench bench;
  bench.Ports[1] = {.Echo = false};
  bench.Ports[2] = {.Echo = false, .Control = 0xCC};
  TLptPortConnection lpt(bench.Connect());
  EXPECT_TRUE(lpt.IsOpen());
  EXPECT_EQ(lpt.PortPresent, (std::array<bool, 3>{true, false, true}));
}

TEST(LptPort, AddressBytesNamePortAndRegister) {
  Bench bench;
  bench.Ports[1].Status = 0x78;
  bench.Ports[2].Control = 0x0B;
  bench.Ports[0].Data = 0x42;
  TLptPortConnection lpt(bench.Connect());
  bench.Ports[0].Data = 0x42;
  std::array<TLptAccessPair, 3> pairs{
      {{LptPort2 | LptStatusReg, 0}, {LptPort3 | LptControlReg, 0}, {LptPort1 | LptDataReg, 0}}};
  EXPECT_TRUE(lpt.ReadPorts(pairs));
  EXPECT_EQ(pairs[0].Data, 0x78);
  EXPECT_EQ(pairs[1].Data, 0x0B);
  EXPECT_EQ(pairs[2].Data, 0x42);

  bench.Log.clear();
  const std::array<TLptAccessPair, 2> writes{
      {{LptPort3 | LptControlReg, LptStrobeMask | LptInitMask}, {LptPort1 | LptDataReg, 0x81}}};
  EXPECT_TRUE(lpt.WritePorts(writes));
  EXPECT_EQ(bench.Log, (std::vector<Access>{{2, 2, 0x05, true}, {0, 0, 0x81, true}}));

  EXPECT_EQ(lpt.ReadPort(0x40, LptDataReg), 0);  // no such port id
  std::array<TLptAccessPair, 1> status{{{LptPort1 | LptStatusReg, 0x12}}};
  EXPECT_FALSE(lpt.WritePorts(status));  // the status register is read only
}

TEST(LptPort, PortsThatCannotBeReachedGiveZeroAndTouchNothing) {
  Bench bench;
  for (auto& p : bench.Ports) p.Present = false;
  TLptPortConnection lpt(bench.Connect());
  EXPECT_FALSE(lpt.IsOpen());
  EXPECT_EQ(lpt.PortPresent, (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(lpt.ReadPort(LptPort1, LptControlReg), 0);
  lpt.WritePort(LptPort1, LptControlReg, 0x01);
  std::array<TLptAccessPair, 1> pair{{{LptPort1, 0}}};
  EXPECT_FALSE(lpt.ReadPorts(pair));
  EXPECT_TRUE(bench.Log.empty());

  // One port there, another not: the missing one reads 0.
  bench.Ports[0].Present = true;
  bench.Ports[0].Control = 0x0C;
  EXPECT_EQ(lpt.ReadPort(LptPort1, LptControlReg), 0x0C);
  EXPECT_EQ(lpt.ReadPort(LptPort2, LptControlReg), 0);
}

TEST(LptPort, PpdevWithoutParallelPortsIsNotOpen) {
  // A path that does not exist and a device that is no parallel port.
  TLptPortConnection lpt(std::make_unique<TPpdevPorts>(
      std::array<std::string, 3>{"/dev/orme-no-parport", "/dev/null", "/dev/orme-no-parport2"}));
  EXPECT_FALSE(lpt.IsOpen());
  EXPECT_EQ(lpt.ReadPort(LptPort2, LptStatusReg), 0);
  EXPECT_EQ(lpt.PortPresent, (std::array<bool, 3>{false, false, false}));
}

// A program that ends while keyed (an orderly shut-down after a signal
// included) must leave the radio unkeyed: the registers go back as found.
TEST(LptPort, ReleasingThePortsPutsBackTheirRegisters) {
  Bench bench;
  bench.Ports[0] = {.Data = 0x00, .Control = 0x0C};
  bench.Ports[1].Present = false;
  bench.Ports[2] = {.Data = 0x81, .Control = 0x04};
  {
    TLptPortConnection lpt(bench.Connect());
    lpt.WritePort(LptPort1, LptControlReg, 0x0C ^ LptStrobeMask);  // keyed
    lpt.WritePort(LptPort1, LptDataReg, 0xFF);
    lpt.WritePort(LptPort3, LptControlReg, 0x04 ^ LptInitMask);
    EXPECT_EQ(bench.Ports[0].Control, 0x0D);
  }
  EXPECT_EQ(bench.Ports[0].Data, 0x00);
  EXPECT_EQ(bench.Ports[0].Control, 0x0C);
  EXPECT_EQ(bench.Ports[2].Data, 0x81);
  EXPECT_EQ(bench.Ports[2].Control, 0x04);
}

TEST(LptPort, PortsThatCannotBeOpenedSayWhy) {
  TLptPortConnection lpt(std::make_unique<TPpdevPorts>(
      std::array<std::string, 3>{"/dev/orme-no-parport", "/dev/null", "/dev/orme-no-parport2"}));
  EXPECT_EQ(lpt.OpenError(LptPort1).Errno, ENOENT);
  EXPECT_NE(lpt.OpenError(LptPort1).Text.find("/dev/orme-no-parport is not there"),
            std::string::npos);
  EXPECT_EQ(lpt.OpenError(LptPort2).Errno, ENOTTY);  // no parallel port behind it
  EXPECT_EQ(lpt.OpenError(0x40).Errno, 0);           // no such port id
}

// A claim sleeps while another program holds the port; it is cut off.
TEST(BoundedCall, InterruptsACallThatSleepsTooLong) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  struct sigaction before {};
  sigaction(BoundedCallSignal(), nullptr, &before);
  char byte = 0;
  errno = 0;
  EXPECT_EQ(BoundedCall(100, [&] { return static_cast<int>(::read(pipe[0], &byte, 1)); }), -1);
  EXPECT_EQ(errno, ETIMEDOUT);

  ASSERT_EQ(::write(pipe[1], "k", 1), 1);
  EXPECT_EQ(BoundedCall(10000, [&] { return static_cast<int>(::read(pipe[0], &byte, 1)); }), 1);
  EXPECT_EQ(byte, 'k');
  // Nothing of the timer is left behind: the disposition is back, and no
  // signal is still pending for the thread.
  struct sigaction after {};
  sigaction(BoundedCallSignal(), nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, BoundedCallSignal()));
  ::close(pipe[0]);
  ::close(pipe[1]);
}
