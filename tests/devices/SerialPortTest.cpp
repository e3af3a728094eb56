#include "devices/EnumComPorts.h"
#include "devices/PortHolders.h"
#include "devices/TCustomDummyComPort.h"
#include "devices/TPortError.h"
#include "devices/TUucpLock.h"
#include "tests/support/PseudoTerminal.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another program using a device: "sleep" with the device as its standard
// input, for as long as the object lives.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& device) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!device.empty())
      posix_spawn_file_actions_addopen(&actions, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
    char sleep[] = "sleep", seconds[] = "120";
    char* argv[] = {sleep, seconds, nullptr};
    if (posix_spawnp(&Pid, "sleep", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
  }
  ~OtherProgram() {
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
  }
  pid_t Pid = -1;
};

// A temporary folder of its own for each test.
struct TempDir {
  TempDir() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    Path = fs::temp_directory_path() /
           ("orme-serial-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() { fs::remove_all(Path); }
  fs::path Path;
};

std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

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
  EXPECT_EQ(port.LastError().Errno, EBUSY);
  {
    int exclusive = 0;
    const int fd = ::open(pty.Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);  // the holder keeps its exclusive use
    ::close(fd);
  }
  for (const char* missing : {"/dev/orme-no-such-port", "COM99999999999999999999999"}) {
    port.Port = missing;  // a damaged setting is just a missing port
    EXPECT_FALSE(port.Open()) << missing;
    EXPECT_EQ(port.LastError().Errno, ENOENT) << missing;
  }
  TempDir dir;
  std::ofstream(dir.Path / "not-a-port");
  port.Port = (dir.Path / "not-a-port").string();  // not a serial line: refuses the settings
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.Active());
  EXPECT_NE(port.LastError().Text.find("does not take the serial line settings"),
            std::string::npos);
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
  EXPECT_FALSE(port.LastError());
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

// A rig-control program on the same adapter: opening the port anyway would
// change its line speed and pulse its modem lines.
TEST(SerialPort, PortOpenInAnotherProgramIsLeftAlone) {
  PseudoTerminal pty;
  pty.SetSpeed(1200);
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  {
    OtherProgram other(pty.Slave);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.LastError().Errno, EBUSY);
    EXPECT_NE(port.LastError().Text.find("process " + std::to_string(other.Pid) + " (sleep)"),
              std::string::npos)
        << port.LastError().Text;
    EXPECT_EQ(pty.Settings().c_ospeed, 1200u);  // untouched
  }
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(pty.Settings().c_ospeed, 9600u);
}

TEST(SerialPort, HonoursAndWritesTheUucpLock) {
  TempDir dir;
  PseudoTerminal pty;
  TCustomDummyComPort port;
  port.Port = pty.Slave;
  port.LockDir = dir.Path.string();
  const fs::path lock = TUucpLock::FileName(port.LockDir, pty.Slave);
  EXPECT_EQ(lock.filename().string(), "LCK.." + pty.Slave.substr(5, 3) + "_" + pty.Slave.substr(9));

  {  // locked by a live program: refused, and its lock stays
    OtherProgram other("");
    std::ofstream(lock) << std::setw(10) << other.Pid << "\n";
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError().Errno, EBUSY);
    EXPECT_NE(port.LastError().Text.find(std::to_string(other.Pid)), std::string::npos);
    EXPECT_TRUE(fs::exists(lock));
  }
  // The program has ended: its lock is stale and replaced by ours.
  ASSERT_TRUE(port.Open()) << port.LastError().Text;
  char own[16];
  std::snprintf(own, sizeof own, "%10d\n", static_cast<int>(::getpid()));
  EXPECT_EQ(FileText(lock), own);
  TCustomDummyComPort second;
  second.Port = pty.Slave;
  second.LockDir = port.LockDir;
  EXPECT_FALSE(second.Open());  // the same program's other port object
  EXPECT_EQ(FileText(lock), own);
  port.Close();
  EXPECT_FALSE(fs::exists(lock));

  port.LockDir = (dir.Path / "missing").string();  // no lock folder: no lock
  EXPECT_TRUE(port.Open());
}

// A number in a lock file that no process can have (beyond an int, not
// positive) or no number at all is a stale lock, never some other process.
TEST(UucpLock, NumbersNoProcessCanHaveAreStale) {
  TempDir dir;
  const std::string device = "/dev/orme-test-port";
  const fs::path lock = TUucpLock::FileName(dir.Path.string(), device);
  for (const char* text :
       {"4294967297\n", "  99999999999999999999\n", "-1\n", "0\n", "        -0\n", "junk\n", ""}) {
    SCOPED_TRACE(text);
    std::ofstream(lock) << text;
    EXPECT_FALSE(TUucpLock::Holder(dir.Path.string(), device).has_value());
    TUucpLock taken;
    EXPECT_FALSE(taken.Take(dir.Path.string(), device).has_value());
    char own[16];
    std::snprintf(own, sizeof own, "%10d\n", static_cast<int>(::getpid()));
    EXPECT_EQ(FileText(lock), own);
  }
}

// Programs that find the same stale lock at once: exactly one takes it
// over, and every other one sees that one as the holder.
TEST(UucpLock, AStaleLockIsTakenOverByOneProgramOnly) {
  TempDir dir;
  const std::string device = "/dev/orme-test-port";
  const fs::path lock = TUucpLock::FileName(dir.Path.string(), device);
  const pid_t gone = ::fork();  // a process that has ended: its lock is stale
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  constexpr int Rounds = 30, Programs = 4;
  for (int round = 0; round < Rounds; ++round) {
    std::ofstream(lock) << std::setw(10) << gone << "\n";
    int start[2], results[2], release[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> programs;
    for (int n = 0; n < Programs; ++n) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(release[1]);
        char go;
        if (::read(start[0], &go, 1) != 1) ::_exit(1);
        {
          TUucpLock taken;
          const char held = taken.Take(dir.Path.string(), device).has_value() ? '0' : '1';
          if (::write(results[1], &held, 1) != 1) ::_exit(1);
          ::read(release[0], &go, 1);  // holds its lock until all have tried
        }
        ::_exit(0);
      }
      programs.push_back(pid);
    }
    ::close(start[0]);
    ::close(results[1]);
    ::close(release[0]);
    const std::string go(Programs, 'g');
    ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    int holders = 0;
    for (int n = 0; n < Programs; ++n) {
      char held = 0;
      ASSERT_EQ(::read(results[0], &held, 1), 1);
      holders += held == '1';
    }
    ::close(release[1]);
    for (const pid_t pid : programs) ::waitpid(pid, nullptr, 0);
    ::close(start[1]);
    ::close(results[0]);
    ASSERT_EQ(holders, 1) << "round " << round;
  }
}

// An unplugged adapter: the next keying finds the port closed and tries
// to open it again, which tells that it is gone.
TEST(SerialPort, VanishedAdapterIsClosedAndReportedGone) {
  for (const bool rts : {false, true}) {
    SCOPED_TRACE(rts ? "RTS" : "write");
    PseudoTerminal pty;
    TCustomDummyComPort port;
    port.Port = pty.Slave;
    ASSERT_TRUE(port.Open());
    pty.Hangup();
    EXPECT_FALSE(rts ? port.SetRTS(true) : port.WriteStr("TX"));
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.LastError().Errno, EIO);
    EXPECT_NE(port.LastError().Text.find(pty.Slave + " stopped answering"), std::string::npos);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.LastError().Errno, ENOENT);
    EXPECT_NE(port.LastError().Text.find("is not there"), std::string::npos);
  }
}

TEST(PortError, NamesThePortTheCauseAndTheRemedy) {
  struct Case {
    int Errno;
    const char* Group;
    const char* Holder;
    std::vector<std::string> Parts;
  };
  const Case cases[] = {
      {EACCES, SerialPortGroup, "", {"/dev/x", "group \"dialout\"", "usermod -aG dialout"}},
      {EACCES, ParallelPortGroup, "", {"group \"lp\"", "usermod -aG lp"}},
      {EBUSY, SerialPortGroup, "process 7 (flrig)", {"in use by process 7 (flrig)"}},
      {EBUSY, SerialPortGroup, "", {"in use by another program"}},
      {ENOENT, SerialPortGroup, "", {"/dev/x is not there"}},
      {EINVAL, SerialPortGroup, "", {"Cannot open /dev/x: Invalid argument"}},
  };
  for (const auto& c : cases) {
    const TPortError error = PortOpenError("/dev/x", c.Errno, c.Group, c.Holder);
    EXPECT_EQ(error.Errno, c.Errno);
    for (const auto& part : c.Parts)
      EXPECT_NE(error.Text.find(part), std::string::npos) << error.Text;
  }
  EXPECT_FALSE(TPortError{});
}

TEST(EnumComPorts, ListsSerialDevicesInNaturalOrderByTheirStableNames) {
  TempDir root;
  const fs::path sys = root.Path / "sys", dev = root.Path / "dev";
  auto tty = [&](const std::string& name, bool device, const char* type) {
    fs::create_directories(sys / name);
    if (device) fs::create_directories(sys / name / "device");
    if (type) std::ofstream(sys / name / "type") << type << "\n";
  };
  tty("ttyS10", true, "4");
  tty("ttyS2", true, "4");
  tty("ttyS3", true, "0");  // legacy slot with no UART behind it
  tty("ttyUSB0", true, nullptr);
  tty("ttyUSB1", true, nullptr);
  tty("ttyACM1", true, nullptr);
  tty("tty1", false, nullptr);  // virtual console
  tty("ptmx", false, nullptr);
  const fs::path byId = dev / "serial" / "by-id";
  fs::create_directories(byId);
  fs::create_symlink("../../ttyUSB1", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

  std::vector<std::string> ports{"stale"};
  EXPECT_TRUE(EnumComPorts(ports, sys.string(), dev.string()));
  EXPECT_EQ(ports, (std::vector<std::string>{
                       (dev / "ttyACM1").string(), (dev / "ttyS2").string(),
                       (dev / "ttyS10").string(), (dev / "ttyUSB0").string(),
                       (byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string()}));

  EXPECT_FALSE(EnumComPorts(ports, (root.Path / "missing").string(), dev.string()));
  EXPECT_TRUE(ports.empty());
}

// A stored choice is found again by its name, also where the list now
// names the same device otherwise, and never moves to another device.
TEST(EnumComPorts, FindsAStoredPortByName) {
  TempDir root;
  const fs::path byId = root.Path / "serial" / "by-id";
  fs::create_directories(byId);
  std::ofstream(root.Path / "ttyUSB0");
  std::ofstream(root.Path / "ttyUSB1");
  const fs::path adapter = byId / "usb-Silicon_Labs_CP2102_0001-if00-port0";
  fs::create_symlink("../../ttyUSB1", adapter);
  const std::vector<std::string> ports{(root.Path / "ttyUSB0").string(), adapter.string(), "COM1"};
  EXPECT_EQ(FindComPort(ports, adapter.string()), 1);
  EXPECT_EQ(FindComPort(ports, (root.Path / "ttyUSB1").string()), 1);  // the same device
  EXPECT_EQ(FindComPort(ports, "COM1"), 2);
  EXPECT_EQ(FindComPort(ports, (byId / "usb-Other_0002-if00-port0").string()), -1);
  EXPECT_EQ(FindComPort(ports, ""), -1);
}
