#pragma once

// An exFAT stick through FUSE, as an operator may keep the station's folder
// on one: an image of a few megabytes made by mkfs.exfat, on a loop device
// that goes by itself once nothing holds it, mounted by the FUSE exFAT
// driver on a folder of the test process's own mount namespace
// (private_mounts::Enter, first thing in main). The driver runs in the
// foreground as the test's child and is killed with it, so a test that
// fails or is killed leaves no mount, driver or loop device behind. Such a
// file system has neither an exclusive rename nor hard links. It needs the
// superuser, the loop devices and the programs of exfatprogs and
// exfat-fuse; when one is missing, Why says which.

#include <fcntl.h>
#include <linux/loop.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class ExfatStick {
 public:
  ExfatStick(const std::filesystem::path& Folder, std::size_t Bytes) : Path(Folder) {
    Image = Folder.string() + ".img";
    const std::string mkfs = Program("mkfs.exfat"), driver = Program("mount.exfat-fuse");
    if (::geteuid() != 0) {
      Reason = "only the superuser mounts an exFAT image";
    } else if (mkfs.empty() || driver.empty()) {
      Reason = "mkfs.exfat or mount.exfat-fuse is not installed (exfatprogs, exfat-fuse)";
    } else if (!MakeImage(mkfs, Bytes)) {
      Reason = "mkfs.exfat cannot make the image";
    } else if (const std::string device = AttachLoop(); device.empty()) {
      Reason = "no loop device can be had: " + Reason;
    } else {
      Mount(driver, device);
    }
    if (LoopFd >= 0) ::close(LoopFd);  // the driver holds the device now, if it runs
    LoopFd = -1;
  }
  ~ExfatStick() {
    if (Driver > 0) {
      if (::umount2(Path.c_str(), 0) != 0) ::umount2(Path.c_str(), MNT_DETACH);
      // The driver ends once unmounted; it is killed if it does not.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (::waitpid(Driver, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(Driver, SIGKILL);
          ::waitpid(Driver, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    std::filesystem::remove(Image);
  }
  ExfatStick(const ExfatStick&) = delete;
  ExfatStick& operator=(const ExfatStick&) = delete;

  bool IsMounted() const { return Mounted; }
  const std::string& Why() const { return Reason; }

 private:
  static std::string Program(const char* Name) {
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
      if (::access((folder + std::string(Name)).c_str(), X_OK) == 0)
        return folder + std::string(Name);
    return {};
  }

  // Runs Arguments[0] with its output thrown away; true when it ends with 0.
  static bool Run(const std::vector<std::string>& Arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : Arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

  bool MakeImage(const std::string& Mkfs, std::size_t Bytes) const {
    const int fd = ::open(Image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(Bytes)) == 0;
    ::close(fd);
    return sized && Run({Mkfs, Image});
  }

  // A free loop device on the image, which the kernel frees once its last
  // holder closes it; its path, or empty with Reason said.
  std::string AttachLoop() {
    const int image = ::open(Image.c_str(), O_RDWR | O_CLOEXEC);
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    std::string device;
    for (int attempt = 0; attempt < 10 && image >= 0 && control >= 0 && device.empty(); ++attempt) {
      const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
      if (number < 0) break;
      const std::string candidate = "/dev/loop" + std::to_string(number);
      LoopFd = ::open(candidate.c_str(), O_RDWR | O_CLOEXEC);
      if (LoopFd < 0) break;
      loop_config config{};
      config.fd = static_cast<__u32>(image);
      config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
      if (::ioctl(LoopFd, LOOP_CONFIGURE, &config) == 0) {
        device = candidate;
      } else {
        ::close(LoopFd);  // taken by another meanwhile: another one
        LoopFd = -1;
        if (errno != EBUSY) break;
      }
    }
    if (device.empty()) Reason = std::strerror(errno);
    if (control >= 0) ::close(control);
    if (image >= 0) ::close(image);
    return device;
  }

  void Mount(const std::string& DriverPath, const std::string& Device) {
    std::vector<std::string> arguments = {DriverPath, "-d",         "-o", "dmask=0077,fmask=0177",
                                          Device,     Path.string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    Driver = ::fork();
    if (Driver == 0) {
      // Only calls that are safe in the child of a process with threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv(argv[0], argv.data());
      ::_exit(1);
    }
    if (Driver < 0) {
      Reason = std::strerror(errno);
      return;
    }
    constexpr long FuseMagic = 0x65735546;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      struct statfs status {};
      if (::statfs(Path.c_str(), &status) == 0 && status.f_type == FuseMagic) {
        Mounted = true;
        return;
      }
      if (::waitpid(Driver, nullptr, WNOHANG) == Driver) {
        Driver = -1;
        Reason = "mount.exfat-fuse ended without mounting the image";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Reason = "mount.exfat-fuse did not mount the image within 10 s";
  }

  const std::filesystem::path Path;
  std::string Image;
  std::string Reason;
  int LoopFd = -1;
  pid_t Driver = -1;
  bool Mounted = false;
};
