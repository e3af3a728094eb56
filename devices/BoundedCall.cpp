#include "devices/BoundedCall.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Interrupts; nothing else.
void Interrupt(int) {}

timespec Span(long ms) { return {ms / 1000, (ms % 1000) * 1'000'000}; }

// How often the signal comes again after the time is up, in case the first
// one arrived before the call went to sleep.
constexpr long RepeatMs = 20;

}  // namespace

int BoundedCallSignal() { return SIGRTMAX - 2; }

int BoundedCall(int TimeoutMs, const std::function<int()>& Call) {
  const int signo = BoundedCallSignal();
  struct sigaction action {
  }, previous{};
  action.sa_handler = Interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the call must return
  sigaction(signo, &action, &previous);
  sigset_t only, mask;
  sigemptyset(&only);
  sigaddset(&only, signo);
  pthread_sigmask(SIG_UNBLOCK, &only, &mask);

  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signo;
  event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id, which glibc does not name
  timer_t timer{};
  const bool timed = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
  if (timed) {
    const itimerspec when{Span(RepeatMs), Span(TimeoutMs)};
    timer_settime(timer, 0, &when, nullptr);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  int result = Call();
  int error = errno;
  while (timed && result == -1 && error == EINTR) {
    if (std::chrono::steady_clock::now() >= deadline) {
      error = ETIMEDOUT;
      break;
    }
    result = Call();
    error = errno;
  }

  if (timed) timer_delete(timer);
  // Signals the timer sent but the thread has not taken yet are taken here,
  // before the disposition goes back (for a real-time signal that is to end
  // the process).
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  const timespec now{0, 0};
  while (sigtimedwait(&only, nullptr, &now) == signo) {
  }
  sigaction(signo, &previous, nullptr);
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  errno = error;
  return result;
}
