#pragma once

// A day on the air, made up: noise at a stated signal-to-noise ratio with
// a frame every few minutes (texts and files to all, from RK3ABC, each one
// different), as the receiving station's sound card records it. The day
// is the same for every run of a plan, so a station that received it can
// be checked against what was sent: every frame decoded once, the log and
// InBox holding exactly that. Each frame's time value is the time of its
// first sample on the day's clock, which starts at StartMs; a station that
// runs on the same clock (DayClockMs of the samples it has recorded) sees
// no clock skew however fast it takes the day in.
//
// The audio goes out as raw 16-bit samples, fast or paced to real time.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/DateTime.h"
#include "app/MessageLog.h"
#include "coding/BuildTxStream.h"
#include "coding/ProgramRandom.h"
#include "shared/UtcClock.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"

namespace air_day {

// 2026-12-15 18:28:48 UTC, the frame fixture's day.
inline constexpr std::int64_t StartMs = 1'797'359'328'000;
inline constexpr std::int64_t Rate = 48000;  // samples per second

inline std::int64_t DayClockMs(std::int64_t Sample) { return StartMs + Sample * 1000 / Rate; }

struct TPlan {
  int Frames = 480;                 // one every FrameEverySeconds: 24 hours at 180 s
  int FrameEverySeconds = 180;      // each frame starts 2 s into its own stretch
  double SnrDb = 20;                // carrier over the noise in 3 kHz
  std::uint32_t Seed = 1;           // of the noise
  std::int64_t TailSamples = Rate;  // noise after the day, for the reader's last buffers

  std::int64_t DaySamples() const { return std::int64_t{Frames} * FrameEverySeconds * Rate; }
  std::int64_t TotalSamples() const { return DaySamples() + TailSamples; }
  std::int64_t FrameStart(int I) const { return (std::int64_t{I} * FrameEverySeconds + 2) * Rate; }
};

// Every fourth frame is a file; its body is bytes of every value.
inline TProtocol DayFrame(const TPlan& Plan, int I) {
  const bool file = I % 4 == 3;
  const std::string number = std::to_string(I);
  TProtocol m = frame_fixture::TextMessage(
      ProtocolV20, 0,
      file ? frame_fixture::IncompressibleBytes(160 + static_cast<std::size_t>(I % 7) * 13,
                                                static_cast<std::uint32_t>(I + 1))
           : "Frame " + number + " of the day: all is well at RK3ABC, " +
                 std::string(static_cast<std::size_t>(I % 5), '!'));
  m.Header = file ? "F" : "T";
  m.FileName = file ? "day-" + number + ".bin" : "0";
  m.Rand1 = std::to_string(I * 7 % 99);
  m.Rand2 = std::to_string(I * 13 % 99);
  TUtcClock clock([ms = DayClockMs(Plan.FrameStart(I))] { return ms; });
  m.Time = std::to_string(clock.ReadStamp());
  return m;
}

// What the sending station plays for frame I, and where its signal ends
// (before the silent tail), in samples from the start of what it plays.
struct TPlayed {
  std::vector<std::int16_t> Samples;
  std::size_t SignalEnd = 0;
};

inline TPlayed PlayFrame(const TPlan& Plan, int I) {
  ByteArray stream;
  SeedProgramRandom(static_cast<std::uint32_t>(I + 1));  // the filler bytes
  TProtocol message = DayFrame(Plan, I);
  BuildTxStream(message, stream, frame_fixture::Sender());
  const carrier_channel::Transmission t =
      carrier_channel::PlayTransmission(stream, carrier_channel::TxSettingsFor(ProtocolV20));
  return {t.Samples, static_cast<std::size_t>(TxSilentBuffers + t.Blocks) * 2048};
}

// The day's audio in order, piece by piece. The transform's tables and the
// 4096-point analysis window (FftInitTables, FillBlackmanWindow) must be
// ready before, as for the transmit synthesis.
class TAirAudio {
 public:
  explicit TAirAudio(const TPlan& Plan) : plan_(Plan), channel_(Link(Plan)) {}

  // Appends the next piece (at most about one second, or one frame) to
  // Out; false once the whole day with its tail has been given.
  bool Next(std::vector<std::int16_t>& Out) {
    if (at_ >= plan_.TotalSamples()) return false;
    const std::int64_t frameAt =
        next_ < plan_.Frames ? plan_.FrameStart(next_) : plan_.TotalSamples();
    if (at_ < frameAt) {
      const std::int64_t n = std::min<std::int64_t>(frameAt - at_, Rate);
      const std::size_t before = Out.size();
      channel_.PassSilence(static_cast<std::size_t>(n), Out);
      at_ += static_cast<std::int64_t>(Out.size() - before);
      return true;
    }
    TPlayed played = PlayFrame(plan_, next_);
    if (at_ + static_cast<std::int64_t>(played.Samples.size()) > NextStretch())
      throw std::logic_error("a frame is longer than its stretch of the day");
    SignalEnds.push_back(at_ + static_cast<std::int64_t>(played.SignalEnd));
    const std::size_t before = Out.size();
    channel_.Pass(played.Samples, Out);
    at_ += static_cast<std::int64_t>(Out.size() - before);
    ++next_;
    return true;
  }

  // Samples given so far.
  std::int64_t At() const { return at_; }
  // Where the signal of each frame given so far ends, in samples of the day.
  std::vector<std::int64_t> SignalEnds;

 private:
  static carrier_channel::Impairments Link(const TPlan& Plan) {
    carrier_channel::Impairments link;
    link.SnrDb = Plan.SnrDb;
    link.Seed = Plan.Seed;
    return link;
  }
  std::int64_t NextStretch() const {
    return next_ + 1 < plan_.Frames ? plan_.FrameStart(next_ + 1) : plan_.DaySamples();
  }

  TPlan plan_;
  carrier_channel::ImpairedChannel channel_;
  std::int64_t at_ = 0;
  int next_ = 0;
};

// Writes the whole day to Fd, in pieces of 2048 samples (one 4096-byte
// write each, whole on a pipe). Paced: sample n is written no earlier than
// n / 48000 s after the start, in pieces of 1024 samples, as a sound card
// hands them over a period at a time. False when the reader went away.
inline bool WriteDay(const TPlan& Plan, int Fd, bool Paced = false) {
  TAirAudio audio(Plan);
  std::vector<std::int16_t> pending;
  std::int64_t written = 0;
  const auto start = std::chrono::steady_clock::now();
  const std::size_t piece = Paced ? 1024 : 2048;
  bool more = true;
  while (more || !pending.empty()) {
    while (more && pending.size() < piece) more = audio.Next(pending);
    std::size_t at = 0;  // the end of the day may leave a last piece that is short
    for (std::size_t n; (n = std::min(piece, pending.size() - at)) == piece || (!more && n > 0);
         at += n) {
      if (Paced)
        std::this_thread::sleep_until(
            start +
            std::chrono::microseconds((written + static_cast<std::int64_t>(n)) * 1'000'000 / Rate));
      const char* bytes = reinterpret_cast<const char*>(pending.data() + at);
      std::size_t left = n * sizeof(std::int16_t);
      while (left > 0) {
        const ssize_t w = ::write(Fd, bytes, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        left -= static_cast<std::size_t>(w);
      }
      written += static_cast<std::int64_t>(n);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return true;
}

// The plan as the day writer's arguments, and back.
inline std::vector<std::string> PlanArguments(const TPlan& Plan) {
  return {std::to_string(Plan.Frames), std::to_string(Plan.FrameEverySeconds),
          std::to_string(Plan.SnrDb), std::to_string(Plan.Seed), std::to_string(Plan.TailSamples)};
}
inline TPlan PlanFromArguments(const std::vector<std::string>& Arguments) {
  TPlan plan;
  plan.Frames = std::stoi(Arguments.at(0));
  plan.FrameEverySeconds = std::stoi(Arguments.at(1));
  plan.SnrDb = std::stod(Arguments.at(2));
  plan.Seed = static_cast<std::uint32_t>(std::stoul(Arguments.at(3)));
  plan.TailSamples = std::stoll(Arguments.at(4));
  return plan;
}

// A named pipe with the day written into it by a process of its own (the
// day writer, WriterProgram: the frames are played with the coding
// library's shared tables and random numbers, which must not be shared
// with the station receiving them). This end holds the pipe open for
// reading and writing, so that the station's device probes (an open and a
// close of the file plugin's input) neither keep the writer waiting for a
// reader nor end its day; it lets go of the pipe once the writer is done,
// and the station's input then comes to its end. A pipe that goes before
// its day is over stops the writer.
//
// The file plugin reads its input file once per read of the device and
// does not wait for it: what a short read of the pipe leaves out, it fills
// with the silence of the null device underneath, and still counts as
// recorded. A station that outran the writer would hear gaps in the day
// and a clock running ahead of it. Ready tells the station's sound input
// how much it may read so that every sample it records is the day's.
class TDayPipe {
 public:
  TDayPipe(const TPlan& Plan, std::filesystem::path Path, const std::string& WriterProgram,
           bool Paced = false)
      : path_(std::move(Path)) {
    std::filesystem::remove(path_);
    if (::mkfifo(path_.c_str(), 0600) != 0) return;
    hold_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (hold_ < 0) return;
    // A larger pipe rides out the writer's pauses to play a frame.
    ::fcntl(hold_, F_SETPIPE_SZ, 1 << 20);
    // Only looks at how much the pipe holds: never reads, and never keeps
    // the station's input from its end as a writer would.
    look_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::vector<std::string> arguments{WriterProgram, path_.string(), Paced ? "paced" : "fast"};
    for (std::string& a : PlanArguments(Plan)) arguments.push_back(std::move(a));
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&writer_, WriterProgram.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      writer_ = -1;
  }
  ~TDayPipe() {
    if (writer_ > 0 && !Done()) {
      ::kill(writer_, SIGTERM);
      ::waitpid(writer_, nullptr, 0);
    }
    for (const int fd : {hold_, look_})
      if (fd >= 0) ::close(fd);
    std::filesystem::remove(path_);
  }
  TDayPipe(const TDayPipe&) = delete;
  TDayPipe& operator=(const TDayPipe&) = delete;

  bool IsOpen() const { return look_ >= 0 && writer_ > 0; }
  const std::filesystem::path& Path() const { return path_; }

  // The writer is done; true once it has gone. Written: it wrote the
  // whole day.
  bool Done() {
    std::lock_guard lock(mutex_);
    if (!done_) {
      int status = 0;
      if (::waitpid(writer_, &status, WNOHANG) != writer_) return false;
      done_ = true;
      written_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      ::close(hold_);
      hold_ = -1;
    }
    return true;
  }
  bool Written() { return Done() && written_; }

  // How many of Frames samples a read of the pipe gives now, all of them
  // the day's: waits (up to a tenth of a second) while the pipe is empty.
  // Once the writer is done and its day read, every read is given whole:
  // the station then hears the end of its input.
  unsigned long Ready(unsigned long Frames) {
    for (int look = 0; look < 2; ++look) {
      const bool done = Done();  // first: what the pipe then holds is all there is
      int bytes = 0;
      if (::ioctl(look_, FIONREAD, &bytes) != 0) return Frames;
      const auto held = static_cast<unsigned long>(bytes) / sizeof(std::int16_t);
      if (held > 0) return std::min(Frames, held);
      if (done) return Frames;
      pollfd more{look_, POLLIN, 0};
      if (::poll(&more, 1, 100) <= 0) return 0;
    }
    return 0;
  }

 private:
  std::filesystem::path path_;
  int hold_ = -1;
  int look_ = -1;
  pid_t writer_ = -1;
  std::mutex mutex_;
  bool done_ = false;
  bool written_ = false;
};

// The message log a station that received the whole day holds.
inline MessageLog ExpectedLog(const TPlan& Plan) {
  MessageLog log;
  for (int i = 0; i < Plan.Frames; ++i) {
    const TProtocol m = DayFrame(Plan, i);
    log.Add(
        BuildLogEntry(m.Header, "0", true, false,
                      {m.From, m.Group, m.For, m.FileName, m.Body, TimestampToLocalText(m.Time)}));
  }
  return log;
}

// The files it holds in InBox: name and contents.
inline std::map<std::string, std::string> ExpectedInBox(const TPlan& Plan) {
  std::map<std::string, std::string> files;
  for (int i = 0; i < Plan.Frames; ++i)
    if (const TProtocol m = DayFrame(Plan, i); m.Header == "F") files[m.FileName] = m.Body;
  return files;
}

}  // namespace air_day
