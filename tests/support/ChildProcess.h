#pragma once

// The test program started again as a separate process: its environment
// says what it does (Environment is added to this process's own), it
// reports on standard output line by line, and the test reads those lines
// with a bound, signals it and waits for its end. A child still running
// when the object goes is killed.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& Environment) {
    int out[2];
    if (::pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env = Environment;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    if (posix_spawn(&Pid, self, &actions, nullptr, argv, envp.data()) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Out = out[0];
  }
  ~ChildProcess() {
    if (Pid > 0 && !Ended) {
      ::kill(Pid, SIGKILL);
      Wait();
    }
    ::close(Out);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return Pid > 0; }

  // The next line the child wrote, without its line end; empty when
  // none came within TimeoutMs or the child ended first.
  std::string NextLine(int TimeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
      if (const auto end = Pending.find('\n'); end != std::string::npos) {
        std::string line = Pending.substr(0, end);
        Pending.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{Out, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buffer[512];
      const ssize_t n = ::read(Out, buffer, sizeof buffer);
      if (n <= 0) return {};
      Pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void Signal(int Number) const { ::kill(Pid, Number); }

  // The wait status once the child has ended.
  int Wait() {
    int status = 0;
    while (::waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
    }
    Ended = true;
    return status;
  }

 private:
  pid_t Pid = -1;
  int Out = -1;
  bool Ended = false;
  std::string Pending;
};
