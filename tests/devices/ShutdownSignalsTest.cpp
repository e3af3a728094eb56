#include "devices/TShutdownSignals.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The child program, with its standard output read line by line.
class Child {
 public:
  explicit Child(const char* mode) {
    int out[2];
    if (::pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env{std::string("ORME_SHUTDOWN_CHILD=") + mode,
                                 "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    if (posix_spawn(&Pid, self, &actions, nullptr, argv, envp.data()) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Out = ::fdopen(out[0], "r");
  }
  ~Child() {
    if (Pid > 0) ::kill(Pid, SIGKILL), Wait();
    std::fclose(Out);
  }
  // The next line, without its line feed; empty at the end.
  std::string Line() {
    char line[256];
    if (std::fgets(line, sizeof line, Out) == nullptr) return "";
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  int Wait() {
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
    return status;
  }
  pid_t Pid = -1;

 private:
  std::FILE* Out = nullptr;
};

}  // namespace

TEST(ShutdownSignals, EachSignalQuitsThroughTheEventLoop) {
  for (const int signo : TShutdownSignals::Signals) {
    SCOPED_TRACE(signo);
    Child child("quit");
    ASSERT_EQ(child.Line(), "ready");
    ::kill(child.Pid, signo);
    EXPECT_EQ(child.Line(), "received " + std::to_string(signo));
    EXPECT_EQ(child.Line(), "destroyed");
    EXPECT_EQ(child.Line(), "quit after " + std::to_string(signo));
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST(ShutdownSignals, ASecondSignalEndsAStuckProgram) {
  Child child("stuck");
  ASSERT_EQ(child.Line(), "ready");
  ::kill(child.Pid, SIGTERM);
  ASSERT_EQ(child.Line(), "received 15");
  ::kill(child.Pid, SIGTERM);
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
