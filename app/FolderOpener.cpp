#include "app/FolderOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A file descriptor of its own, closed with it.
class TFd {
 public:
  TFd() = default;
  ~TFd() { Reset(-1); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  void Reset(int fd) {
    if (Fd >= 0) ::close(Fd);
    Fd = fd;
  }
  int Get() const { return Fd; }

 private:
  int Fd = -1;
};

// The opener's error output: a file in memory of AnswerLimit bytes that
// cannot grow. The file manager the opener starts inherits it and may
// write to it for as long as it runs; past the limit its writes fail,
// which costs neither memory nor a signal.
int AnswerFile() {
  const int fd = ::memfd_create("orme-opener-answer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (::ftruncate(fd, FolderOpener::AnswerLimit) != 0 ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// What was written to the answer file: it starts filled with zero bytes.
QString ReadAnswer(int fd) {
  std::string bytes(FolderOpener::AnswerLimit, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(0, n)));
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return QString::fromLocal8Bit(bytes).trimmed();
}

// A descriptor of the process that becomes readable when it ends; -1 when
// the kernel has none. Called through syscall: Debian 12's header for
// pidfd_open lacks the C linkage that C++ needs.
int PidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

QString NotStarted(int error) {
  return QStringLiteral("the file manager could not be started (xdg-open: %1)")
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString StatusText(int status) {
  if (WIFSIGNALED(status))
    return QStringLiteral("xdg-open was ended by signal %1").arg(WTERMSIG(status));
  return QStringLiteral("xdg-open's exit status %1").arg(WEXITSTATUS(status));
}

}  // namespace

struct FolderOpener::TRunning {
  QString Folder;
  pid_t Pid = -1;
  TFd Answer;
  TFd Process;  // readable once the opener has ended
  std::unique_ptr<QSocketNotifier> Notifier;
};

FolderOpener::FolderOpener(QObject* Parent) : QObject(Parent) {}

FolderOpener::~FolderOpener() = default;

QString FolderOpener::Open(const std::filesystem::path& Folder) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty())
    return QStringLiteral("there is no file manager to open it with (xdg-open is not installed)");
  auto opener = std::make_unique<TRunning>();
  opener->Folder = QString::fromStdString(Folder.string());
  opener->Answer.Reset(AnswerFile());
  if (opener->Answer.Get() < 0) return NotStarted(errno);

  const QByteArray path = QFile::encodeName(program);
  const std::string folder = Folder.string();
  char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(folder.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, opener->Answer.Get(), STDERR_FILENO);
  // Nothing else of this program's goes to the opener and the file manager
  // after it (a serial port among them would stay open with them).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const int error = posix_spawn(&opener->Pid, path.constData(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return NotStarted(error);

  // Without a process descriptor (a kernel older than 5.3) the opener's
  // end cannot be told without waiting for it: it is taken to have worked.
  opener->Process.Reset(PidFd(opener->Pid));
  if (opener->Process.Get() < 0) return {};
  opener->Notifier =
      std::make_unique<QSocketNotifier>(opener->Process.Get(), QSocketNotifier::Read);
  TRunning* running = opener.get();
  connect(opener->Notifier.get(), &QSocketNotifier::activated, this,
          [this, running] { Ended(running); });
  Running.push_back(std::move(opener));
  return {};
}

void FolderOpener::Ended(TRunning* Opener) {
  int status = 0;
  pid_t ended = 0;
  do {
    ended = ::waitpid(Opener->Pid, &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return;  // still running
  // The notifier is the sender: it goes once its signal has returned. A
  // process that someone else has waited for leaves no answer to tell.
  Opener->Notifier->setEnabled(false);
  QMetaObject::invokeMethod(
      this,
      [this, Opener] {
        std::erase_if(Running, [Opener](const auto& r) { return r.get() == Opener; });
      },
      Qt::QueuedConnection);
  if (ended < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
  const QString said = ReadAnswer(Opener->Answer.Get());
  emit Failed(Opener->Folder,
              said.isEmpty() ? StatusText(status) : said + " (" + StatusText(status) + ")");
}
