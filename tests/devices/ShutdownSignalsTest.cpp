#include "devices/TShutdownSignals.h"

#include <signal.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// The test binary started again as a program that runs its event loop until
// a signal makes it quit. It tells its parent on standard output when it is
// ready, which signal arrived, and that the objects it owned were
// destroyed. With ORME_SHUTDOWN_CHILD=stuck it does not quit on the signal,
// as a program whose close path hangs.
int ShutdownSignalsChild() {
  const bool stuck = std::string(std::getenv("ORME_SHUTDOWN_CHILD")) == "stuck";
  int received = 0;
  {
    struct Owned {
      ~Owned() { std::printf("destroyed\n"); }
    } owned;
    TShutdownSignals shutdown;
    QObject::connect(&shutdown, &TShutdownSignals::Received, [&](int signo) {
      received = signo;
      std::printf("received %d\n", signo);
      std::fflush(stdout);
      if (!stuck) QCoreApplication::quit();
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never signalled
    std::printf("ready\n");
    std::fflush(stdout);
    if (const int code = QCoreApplication::exec(); code != 0) return code;
  }
  std::printf("quit after %d\n", received);
  return 0;
}

namespace {

// The child program in the given mode.
std::vector<std::string> ChildMode(const char* Mode) {
  return {std::string("ORME_SHUTDOWN_CHILD=") + Mode, "QT_QPA_PLATFORM=offscreen"};
}

}  // namespace

TEST(ShutdownSignals, EachSignalQuitsThroughTheEventLoop) {
  for (const int signo : TShutdownSignals::Signals) {
    SCOPED_TRACE(signo);
    ChildProcess child(ChildMode("quit"));
    ASSERT_EQ(child.NextLine(), "ready");
    child.Signal(signo);
    EXPECT_EQ(child.NextLine(), "received " + std::to_string(signo));
    EXPECT_EQ(child.NextLine(), "destroyed");
    EXPECT_EQ(child.NextLine(), "quit after " + std::to_string(signo));
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST(ShutdownSignals, ASecondSignalEndsAStuckProgram) {
  ChildProcess child(ChildMode("stuck"));
  ASSERT_EQ(child.NextLine(), "ready");
  child.Signal(SIGTERM);
  ASSERT_EQ(child.NextLine(), "received 15");
  child.Signal(SIGTERM);
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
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
