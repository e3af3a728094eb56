#include "devices/TShutdownSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <atomic>
#include <cassert>
#include <cerrno>

namespace {

// What the handler may touch: a system handler has no object to reach.
std::atomic<int> PipeWriteEnd{-1};
std::atomic<int> Pending{0};  // signals received and not yet handled

void OnSignal(int signo) {
  if (Pending.fetch_add(1) > 0) {
    // The first one has not been handled yet: the close path is stuck, or
    // the user insists. End as the signal would have without us.
    ::signal(signo, SIG_DFL);
    ::raise(signo);
    return;
  }
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signo);
  [[maybe_unused]] const ssize_t n = ::write(PipeWriteEnd.load(), &number, 1);
  errno = saved;
}

}  // namespace

TShutdownSignals::TShutdownSignals(QObject* Parent) : QObject(Parent) {
  assert(PipeWriteEnd.load() < 0 && "one TShutdownSignals at a time");
  if (::pipe2(Pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) return;
  PipeWriteEnd = Pipe[1];
  Pending = 0;
  Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, &TShutdownSignals::ReadPipe);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signo : Signals) sigaddset(&action.sa_mask, signo);
  action.sa_flags = SA_RESTART;  // the program's own calls go on undisturbed
  for (std::size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &action, &Previous[i]);
}

TShutdownSignals::~TShutdownSignals() {
  if (Pipe[0] < 0) return;
  for (std::size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &Previous[i], nullptr);
  PipeWriteEnd = -1;
  Notifier.reset();
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

void TShutdownSignals::ReadPipe() {
  unsigned char number = 0;
  while (::read(Pipe[0], &number, 1) == 1) emit Received(number);
}
