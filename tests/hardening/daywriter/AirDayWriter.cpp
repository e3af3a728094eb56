// The day writer: writes a made-up day on the air (AirDay.h) into a file or
// pipe, for a station that receives it in another process.
//   orme_air_day_writer <path> fast|paced <frames> <every s> <snr dB> <seed> <tail samples>
// Exits 0 once the whole day is written, 1 when the reader went away, 2 on
// wrong arguments or a path that cannot be opened.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "dsp/FftTransform.h"
#include "dsp/FillBlackmanWindow.h"
#include "tests/hardening/AirDay.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() != 7 || (arguments[1] != "fast" && arguments[1] != "paced")) {
    std::fprintf(stderr, "usage: %s <path> fast|paced <frames> <every> <snr> <seed> <tail>\n",
                 argv[0]);
    return 2;
  }
  try {
    const air_day::TPlan plan =
        air_day::PlanFromArguments({arguments.begin() + 2, arguments.end()});
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is a failed write
    const int fd = ::open(arguments[0].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::perror(arguments[0].c_str());
      return 2;
    }
    FftInitTables();
    FillBlackmanWindow(4096);
    const bool whole = air_day::WriteDay(plan, fd, arguments[1] == "paced");
    ::close(fd);
    return whole ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
