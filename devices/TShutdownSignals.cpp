#include "devices/TShutdownSignals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <atomic>
#include <cassert>
#include <cerrno>

namespace {

// What the handlers may touch: a system handler has no object to reach.
std::atomic<int> PipeWriteEnd{-1};
std::atomic<int> FirstSignal{0};   // the signal the program ends on; 0 before one came
std::atomic<bool> Handled{false};  // the program has acted on it
std::atomic<unsigned> LimitSeconds{0};  // the close's time
std::atomic<long long> FirstAtMs{0};     // when the first signal came

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<unsigned>::is_always_lock_free,
              "the handlers use only lock-free atomics");

// Milliseconds of the monotonic clock, which a handler may read.
long long NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Ends the process as the signal would have without a handler.
void EndAs(int signo) {
  ::signal(signo, SIG_DFL);
  ::raise(signo);
}

void OnSignal(int signo) {
  int none = 0;
  if (FirstSignal.compare_exchange_strong(none, signo)) {
    FirstAtMs = NowMs();
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(PipeWriteEnd.load(), &number, 1);
    // Should the event loop never come to read it, the program still ends.
    ::alarm(LimitSeconds.load());
    errno = saved;
    return;
  }
  if (Handled.load() && NowMs() - FirstAtMs.load() >= TShutdownSignals::SameRequestMs) EndAs(signo);
}

// The close had its time.
void OnCloseLimit(int) {
  const int signo = FirstSignal.load();
  EndAs(signo != 0 ? signo : SIGALRM);
}

struct sigaction HandlerAction(void (*Handler)(int)) {
  struct sigaction action {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  for (const int signo : TShutdownSignals::Signals) sigaddset(&action.sa_mask, signo);
  action.sa_flags = SA_RESTART;  // the program's own calls go on undisturbed
  return action;
}

}  // namespace

TShutdownSignals::TShutdownSignals(unsigned CloseLimitS, QObject* Parent)
    : QObject(Parent) {
  assert(PipeWriteEnd.load() < 0 && "one TShutdownSignals at a time");
  if (::pipe2(Pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) return;
  PipeWriteEnd = Pipe[1];
  FirstSignal = 0;
  Handled = false;
  LimitSeconds = CloseLimitS;
  Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, &TShutdownSignals::ReadPipe);
  const struct sigaction action = HandlerAction(OnSignal);
  for (std::size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &action, &Previous[i]);
  const struct sigaction limit = HandlerAction(OnCloseLimit);
  sigaction(SIGALRM, &limit, &PreviousAlarm);
}

TShutdownSignals::~TShutdownSignals() {
  if (Pipe[0] < 0) return;
  ::alarm(0);
  sigaction(SIGALRM, &PreviousAlarm, nullptr);
  for (std::size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &Previous[i], nullptr);
  PipeWriteEnd = -1;
  Notifier.reset();
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

// The pipe carries the first signal only. Once its receivers have run, the
// close it started is under way and is given its time from now.
void TShutdownSignals::ReadPipe() {
  unsigned char number = 0;
  while (::read(Pipe[0], &number, 1) == 1) {
    emit Received(number);
    Handled = true;
    ::alarm(LimitSeconds.load());
  }
}
