#include "devices/TShutdownSignals.h"

#include <signal.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

// The test binary started again as a program that runs its event loop until
// a signal makes it quit. It tells its parent on standard output when it is
// ready, which signal arrived, when its handling is over, and that the
// objects it owned were destroyed. ORME_SHUTDOWN_CHILD chooses how it
// behaves: "quit" quits on the signal; "busy" first holds its event loop
// for half a second after it is ready, so that signals sent meanwhile all
// come before the first is handled; "stuck" does not quit on the signal,
// as a program whose close path hangs. ORME_SHUTDOWN_LIMIT is the close's
// limit in seconds.
int ShutdownSignalsChild() {
  const std::string mode = std::getenv("ORME_SHUTDOWN_CHILD");
  const unsigned limit = static_cast<unsigned>(std::atoi(std::getenv("ORME_SHUTDOWN_LIMIT")));
  int received = 0;
  {
    struct Owned {
      ~Owned() { std::printf("destroyed\n"); }
    } owned;
    TShutdownSignals shutdown(limit);
    QObject::connect(&shutdown, &TShutdownSignals::Received, [&](int signo) {
      received = signo;
      std::printf("received %d\n", signo);
      std::fflush(stdout);
      QTimer::singleShot(0, [] {
        std::printf("handled\n");
        std::fflush(stdout);
      });
      if (mode != "stuck") QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never signalled
    std::printf("ready\n");
    std::fflush(stdout);
    if (mode == "busy") std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (const int code = QCoreApplication::exec(); code != 0) return code;
  }
  std::printf("quit after %d\n", received);
  return 0;
}

namespace {

// The child program in the given mode, with a close limit of LimitS seconds.
std::vector<std::string> ChildMode(const char* Mode, unsigned LimitS = 60) {
  return {std::string("ORME_SHUTDOWN_CHILD=") + Mode,
          "ORME_SHUTDOWN_LIMIT=" + std::to_string(LimitS), "QT_QPA_PLATFORM=offscreen"};
}

// The child ended by the signal Signo, its standard output closed within
// TimeoutMs (a child that goes on ends on its own at its 60 s timer).
void ExpectEndedBy(ChildProcess& Child, int Signo, int TimeoutMs) {
  while (!Child.NextLine(TimeoutMs).empty()) {
  }
  const int status = Child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == Signo) << status;
}

}  // namespace

TEST(ShutdownSignals, EachSignalQuitsThroughTheEventLoop) {
  for (const int signo : TShutdownSignals::Signals) {
    SCOPED_TRACE(signo);
    ChildProcess child(ChildMode("quit"));
    ASSERT_EQ(child.NextLine(), "ready");
    child.Signal(signo);
    EXPECT_EQ(child.NextLine(), "received " + std::to_string(signo));
    EXPECT_EQ(child.NextLine(), "handled");
    EXPECT_EQ(child.NextLine(), "destroyed");
    EXPECT_EQ(child.NextLine(), "quit after " + std::to_string(signo));
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// A logout's SIGTERM and SIGHUP (and a Ctrl+C besides) all come before the
// program got to the first: one request, which the program's close carries
// out to its end. Which of them is taken first is the system's choice.
TEST(ShutdownSignals, SignalsBeforeTheFirstIsHandledAreOneRequest) {
  ChildProcess child(ChildMode("busy"));
  ASSERT_EQ(child.NextLine(), "ready");
  child.Signal(SIGTERM);
  child.Signal(SIGHUP);
  child.Signal(SIGINT);
  const std::string received = child.NextLine();
  ASSERT_TRUE(received.starts_with("received ")) << received;
  EXPECT_EQ(child.NextLine(), "handled");
  EXPECT_EQ(child.NextLine(), "destroyed");
  EXPECT_EQ(child.NextLine(), "quit after " + received.substr(9));
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Ctrl+C twice a second apart while the close is stuck: the second one
// ends the program at once, long before the close's limit.
TEST(ShutdownSignals, ASecondSignalAfterTheFirstWasHandledEndsAStuckProgram) {
  ChildProcess child(ChildMode("stuck"));
  ASSERT_EQ(child.NextLine(), "ready");
  child.Signal(SIGINT);
  ASSERT_EQ(child.NextLine(), "received 2");
  ASSERT_EQ(child.NextLine(), "handled");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  child.Signal(SIGINT);
  ExpectEndedBy(child, SIGINT, 10000);
}

// Without a second signal a stuck close still ends, at its limit, as the
// signal would have ended the program.
TEST(ShutdownSignals, AStuckCloseEndsAtItsLimit) {
  ChildProcess child(ChildMode("stuck", 1));
  ASSERT_EQ(child.NextLine(), "ready");
  child.Signal(SIGTERM);
  ASSERT_EQ(child.NextLine(), "received 15");
  ExpectEndedBy(child, SIGTERM, 10000);
}

TEST(ShutdownSignals, PreviousHandlersComeBack) {
  struct sigaction before {
  }, during{}, after{};
  sigaction(SIGHUP, nullptr, &before);
  {
    TShutdownSignals shutdown;
    sigaction(SIGHUP, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}
