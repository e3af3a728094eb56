#include "devices/EnumComPorts.h"
#include "devices/TCustomDummyComPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A real pseudo-terminal: the port under test opens its slave side, the test
// reads what was written and the line settings from the master side (termios
// requests on a master act on its slave).
class PseudoTerminal {
 public:
  PseudoTerminal() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) std::abort();
    Slave = ::ptsname(Master);
    ::fcntl(Master, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() { ::close(Master); }

  termios2 Settings() const {
    termios2 tio{};
    ::ioctl(Master, TCGETS2, &tio);
    return tio;
  }
  // Everything the slave side has sent: at least Expected bytes (the kernel
  // hands them over to the master side in the background, late on a busy
  // machine), then whatever follows until the line is quiet.
  std::string Drain(std::size_t Expected = 0) const {
    std::string out;
    char buf[4096];
    pollfd p{Master, POLLIN, 0};
    while (::poll(&p, 1, out.size() < Expected ? 10000 : 50) > 0) {
      const ssize_t n = ::read(Master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

  int Master = -1;
  std::string Slave;
};

}  // namespace

TEST(SerialPort, OpensWithTheLineSettingsOfItsBaudIndex) {
  PseudoTerminal pty;
  TCustomDummyComPort port;
  EXPECT_EQ(port.Port, "COM1");
  EXPECT_EQ(port.BaudIndex, 6);
  for (std::uint8_t index : {std::uint8_t{9}, std::uint8_t{7}, std::uint8_t{14}}) {
    port.Port = pty.Slave;
    port.BaudIndex = index;
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Active());
    const termios2 tio = pty.Settings();
    EXPECT_EQ(tio.c_ospeed, BaudRates[index]);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | INPCK | ISTRIP | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_cc[VSTART], 0x11);
    EXPECT_EQ(tio.c_cc[VSTOP], 0x13);
    port.Close();
    EXPECT_FALSE(port.Active());
  }
}

TEST(SerialPort, OpenOnAnActivePortKeepsDeviceAndSettings) {
  PseudoTerminal first, second;
  TCustomDummyComPort port;
  port.Port = first.Slave;
  port.BaudIndex = 9;
  ASSERT_TRUE(port.Open());
  port.Port = second.Slave;
  port.BaudIndex = 3;
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(first.Settings().c_ospeed, 38400u);
  EXPECT_TRUE(port.WriteStr("TX"));
  EXPECT_EQ(first.Drain(2), "TX");
  EXPECT_EQ(second.Drain(), "");
}

TEST(SerialPort, WritesReachTheLineInOrder) {
  PseudoTerminal pty;
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  ASSERT_TRUE(port.Open());
  const unsigned char bytes[] = {0xFE, 0xFE, 0x0A, 0x00, 0x0D};
  EXPECT_TRUE(port.Write(bytes, sizeof bytes));
  EXPECT_TRUE(port.WriteStr("TX1"));
  EXPECT_TRUE(port.WriteStr(""));
  EXPECT_EQ(pty.Drain(8), std::string("\xFE\xFE\x0A\x00\x0D"
                                      "TX1",
                                      8));
  EXPECT_FALSE(port.Write(nullptr, 0));
}

TEST(SerialPort, ClosedPortRefusesRtsAndWrites) {
  TCustomDummyComPort port;
  EXPECT_FALSE(port.SetRTS(true));
  EXPECT_FALSE(port.WriteStr("TX"));
  port.Close();  // closing a closed port is harmless
  EXPECT_FALSE(port.Active());
}

TEST(SerialPort, RtsFailsWhereTheLineHasNoModemControl) {
  PseudoTerminal pty;
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  ASSERT_TRUE(port.Open());
  EXPECT_FALSE(port.SetRTS(true));  // a pseudo-terminal has no RTS line
  EXPECT_TRUE(port.Active());
  EXPECT_TRUE(port.WriteStr("ok"));
  EXPECT_EQ(pty.Drain(2), "ok");
}

TEST(SerialPort, FailedOpensLeaveThePortReusable) {
  PseudoTerminal pty;
  TCustomDummyComPort holder, port;
  holder.Port = pty.Slave;
  ASSERT_TRUE(holder.Open());

  port.Port = pty.Slave;  // busy
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.Active());
  for (const char* missing : {"/dev/orme-no-such-port", "COM99999999999999999999999"}) {
    port.Port = missing;  // a damaged setting is just a missing port
    EXPECT_FALSE(port.Open()) << missing;
  }
  port.Port = "/dev/null";  // not a serial line: refuses the settings
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.Active());
  EXPECT_FALSE(port.WriteStr("x"));
  port.Close();
  PseudoTerminal other;
  port.Port = other.Slave;
  port.BaudIndex = 15;  // beyond the table
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.Active());
  port.BaudIndex = 6;
  port.Close();

  holder.Close();
  port.Port = pty.Slave;
  EXPECT_TRUE(port.Open());
  EXPECT_TRUE(port.WriteStr("after"));
  EXPECT_EQ(pty.Drain(5), "after");
}

// The exclusive mode lives on the tty, not on the descriptor: left set, it
// would keep this program (running as a user) out of a port whose tty stays
// alive, such as a pseudo-terminal, at its next Open.
TEST(SerialPort, CloseGivesUpExclusiveUse) {
  PseudoTerminal pty;
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  ASSERT_TRUE(port.Open());
  port.Close();
  const int fd = ::open(pty.Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = -1;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(fd);
}

TEST(SerialPort, StalledWriteGivesUpAndForgetsTheCallersBytes) {
  PseudoTerminal pty;  // nobody reads the master: the line fills up
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  ASSERT_TRUE(port.Open());
  std::vector<unsigned char> bytes(1 << 20, 0x55);
  EXPECT_FALSE(port.Write(bytes.data(), bytes.size()));
  std::fill(bytes.begin(), bytes.end(), 0xEE);
  const std::string sent = pty.Drain();
  EXPECT_LT(sent.size(), bytes.size());
  EXPECT_EQ(sent.find('\xEE'), std::string::npos);
  EXPECT_TRUE(port.WriteStr("next"));  // the port still works
}

TEST(EnumComPorts, ListsSerialDevicesInNaturalOrder) {
  const fs::path root = fs::temp_directory_path() / ("orme-tty-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto tty = [&](const std::string& name, bool device, const char* type) {
    fs::create_directories(root / name);
    if (device) fs::create_directories(root / name / "device");
    if (type) std::ofstream(root / name / "type") << type << "\n";
  };
  tty("ttyS10", true, "4");
  tty("ttyS2", true, "4");
  tty("ttyS3", true, "0");  // legacy slot with no UART behind it
  tty("ttyUSB0", true, nullptr);
  tty("ttyACM1", true, nullptr);
  tty("tty1", false, nullptr);  // virtual console
  tty("ptmx", false, nullptr);

  std::vector<std::string> ports{"stale"};
  EXPECT_TRUE(EnumComPorts(ports, root.string()));
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS10",
                                             "/dev/ttyUSB0"}));

  EXPECT_FALSE(EnumComPorts(ports, (root / "missing").string()));
  EXPECT_TRUE(ports.empty());
  fs::remove_all(root);
}
