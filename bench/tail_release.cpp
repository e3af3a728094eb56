// Not a benchmark but a measuring program for scripts/tail-release.sh: how
// much of a frame's signal a sound server still had to play when the
// transmitter was released. The main window, offscreen, sends FRAMES short
// frames through the ALSA device PCM (an ALSA definition such as
// "type pulse") with the transmitter keyed by command strings on a
// pseudo-terminal, whose far side timestamps the release string. RECORDER,
// a shell command, writes the server's monitor of that output to standard
// output as raw 48000 Hz mono 16-bit samples; each sample above the
// threshold is timestamped by the moment its chunk arrived, less the
// samples behind it in the chunk. Per frame it prints the milliseconds of
// signal still to be played when the transmitter was released (negative:
// the signal had ended that long before): the time from the release to the
// last signal sample the monitor gave, and what the output's stop dropped
// of the signal (the samples missing between the first and the last, from
// the length sent); beside it both parts, the output buffers played, and
// how much of the signal the device itself said it was still to play when
// the tail's four silent buffers were over (where the tail used to end).
//
//   tail_release PCM RECORDER [FRAMES]

#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/EventWait.h"
#include "dsp/FftTransform.h"
#include "tests/app/TransmitBench.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SerialKeyingChoice.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SampleRate = 48000;
constexpr int Threshold = 32;  // -60 dB of full scale: the fade's last audible samples

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The server's monitor, read on a thread of its own: where its first and
// last samples above the threshold lie in the recording, and when the
// last came out of the server.
class TMonitor {
 public:
  explicit TMonitor(const std::string& Command) : Pipe(::popen(Command.c_str(), "r")) {
    if (Pipe == nullptr) std::abort();
    Reader = std::thread([this] { Read(); });
  }
  ~TMonitor() {
    Stop = true;
    Reader.join();
    ::pclose(Pipe);
  }
  void Forget() {
    std::lock_guard lock(Mutex);
    First = Last = -1;
    LastAt = {};
  }
  // Samples from the first to the last above the threshold, 0 for none.
  std::int64_t SignalSamples() const {
    std::lock_guard lock(Mutex);
    return First < 0 ? 0 : Last - First + 1;
  }
  Clock::time_point LastSignal() const {
    std::lock_guard lock(Mutex);
    return LastAt;
  }

 private:
  void Read() {
    const int fd = ::fileno(Pipe);
    std::int16_t chunk[4096];
    std::size_t carry = 0;  // an odd byte left from the last read
    while (!Stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      auto* bytes = reinterpret_cast<char*>(chunk);
      const ssize_t n = ::read(fd, bytes + carry, sizeof chunk - carry);
      const Clock::time_point now = Clock::now();
      if (n <= 0) return;
      const std::size_t total = carry + static_cast<std::size_t>(n);
      const std::size_t samples = total / 2;
      std::lock_guard lock(Mutex);
      for (std::size_t i = 0; i < samples; ++i) {
        if (std::abs(chunk[i]) <= Threshold) continue;
        Last = Recorded + static_cast<std::int64_t>(i);
        if (First < 0) First = Last;
        LastAt = now - std::chrono::microseconds((samples - 1 - i) * 1000000 / SampleRate);
      }
      Recorded += static_cast<std::int64_t>(samples);
      carry = total % 2;
      if (carry) bytes[0] = bytes[total - 1];
    }
  }

  FILE* const Pipe;
  std::atomic<bool> Stop{false};
  mutable std::mutex Mutex;
  std::int64_t Recorded = 0;  // samples read so far
  std::int64_t First = -1, Last = -1;
  Clock::time_point LastAt{};
  std::thread Reader;
};

// The far side of the PTT line: the time the release string came.
class TPttLine {
 public:
  explicit TPttLine(const PseudoTerminal& Pty) : Master(Pty.Master) {
    Reader = std::thread([this] { Read(); });
  }
  ~TPttLine() {
    Stop = true;
    Reader.join();
  }
  void Forget() {
    std::lock_guard lock(Mutex);
    Seen.clear();
    Released = {};
  }
  Clock::time_point ReleasedAt() const {
    std::lock_guard lock(Mutex);
    return Released;
  }

 private:
  void Read() {
    char buf[256];
    while (!Stop) {
      pollfd p{Master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(Master, buf, sizeof buf);
      const Clock::time_point now = Clock::now();
      if (n <= 0) continue;
      std::lock_guard lock(Mutex);
      Seen.append(buf, static_cast<std::size_t>(n));
      if (Released == Clock::time_point{} && Seen.find("PTTUP") != std::string::npos)
        Released = now;
    }
  }

  const int Master;
  std::atomic<bool> Stop{false};
  mutable std::mutex Mutex;
  std::string Seen;
  Clock::time_point Released{};
  std::thread Reader;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PCM RECORDER [FRAMES]\n", argv[0]);
    return 2;
  }
  const std::string pcm = argv[1];
  const int frames = argc > 3 ? std::atoi(argv[3]) : 5;
  QApplication app(argc, argv);
  FftInitTables();
  PseudoTerminal pty;
  TPttLine line(pty);
  TMonitor monitor(argv[2]);
  transmit_bench::TransmitBench bench(pcm);
  bench.Form().show();
  ChooseSerialKeying(bench.Settings(), pty.Slave, true, true, false, "PTTDN", "PTTUP");
  bench.Addressing().Protocol = ProtocolV20;
  // What the device said of the signal when the tail's four silent
  // buffers were over (after the engine's own handler has counted it).
  int buffers = 0;
  std::int64_t said = 0;
  AudioEngine& engine = bench.Form().Engine();
  QObject::connect(engine.WaveOut.get(), &TWaveDevice::Done, &bench.Form(),
                   [&](TWaveHeader* header) {
                     ++buffers;
                     if (engine.Synthesis.TxTailCount == TxSilentBuffers + 1)
                       said = static_cast<std::int64_t>(header->SamplesUnplayed) -
                              static_cast<std::int64_t>(TxBlockSamples);
                   });
  WaitForEvents(1000);  // the recorder under way
  int failed = 0;
  for (int f = 0; f < frames; ++f) {
    monitor.Forget();
    line.Forget();
    buffers = 0;
    said = 0;
    bench.SetMemo("CQ CQ de RK3ABC, the tail of this frame is measured.");
    bench.W().BtnTX->click();
    WaitForEvents(30000, [&bench] { return !bench.Tx().TxBusy; });
    WaitForEvents(1500);  // what the server still holds comes out
    const Clock::time_point released = line.ReleasedAt(), last = monitor.LastSignal();
    if (released == Clock::time_point{} || last == Clock::time_point{} ||
        !bench.Boxes.Texts.isEmpty()) {
      std::printf("frame %d: not measured (release seen %d, signal samples %lld, boxes %lld)\n",
                  f + 1, released != Clock::time_point{},
                  static_cast<long long>(monitor.SignalSamples()),
                  static_cast<long long>(bench.Boxes.Texts.size()));
      ++failed;
      bench.Boxes.Texts.clear();
      continue;
    }
    // The signal, with what the band limiter spreads into the silence in
    // front of it, fills its blocks; what the server still held at the
    // release is dropped by the output's stop and missing from the monitor.
    const auto blocks = static_cast<std::int64_t>(
        (bench.Tx().TxKeying.size() + TxBlockSamples - 1) / TxBlockSamples);
    const std::int64_t missing =
        blocks * static_cast<std::int64_t>(TxBlockSamples) - monitor.SignalSamples();
    const double missingMs = 1000.0 * static_cast<double>(missing) / SampleRate;
    std::printf(
        "frame %d: %+.1f ms of signal still unplayed at the release (the last sample heard "
        "%+.1f ms after it, %+.1f ms of the signal missing), %d buffers; the device said "
        "%+.1f ms when the four silent buffers were over\n",
        f + 1, Ms(last - released) + std::max(0.0, missingMs), Ms(last - released), missingMs,
        buffers, 1000.0 * static_cast<double>(said) / SampleRate);
    std::fflush(stdout);
  }
  return failed == 0 ? 0 : 1;
}
