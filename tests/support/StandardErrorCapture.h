#pragma once

// What the process writes on its standard error while the object lives,
// kept in a file of its own instead, and read back by Text.

#include <unistd.h>

#include <cstdio>
#include <string>

class StandardErrorCapture {
 public:
  StandardErrorCapture() : File(std::tmpfile()), Saved(::dup(2)) {
    std::fflush(stderr);
    ::dup2(::fileno(File), 2);
  }
  ~StandardErrorCapture() {
    Restore();
    std::fclose(File);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Everything written so far; the standard error is the process's own
  // again from here on.
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(File);
    for (int c = std::fgetc(File); c != EOF; c = std::fgetc(File)) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (Saved < 0) return;
    std::fflush(stderr);
    ::dup2(Saved, 2);
    ::close(Saved);
    Saved = -1;
  }

  std::FILE* File;
  int Saved;
};
