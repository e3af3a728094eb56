// The running cost of a station on the air: the whole main window,
// offscreen, with the waterfall, the vector display and the level meter
// shown, receiving from the ALSA file plugin a day of noise at 20 dB with
// a frame every FrameEvery seconds (the day writer's process plays it into
// a pipe, at real time or as fast as the station takes it). One run per
// benchmark; its figures are counters:
//   core_percent  CPU time of the station's process (every thread) over
//                 the seconds of audio, in per cent of one core;
//   program_core_percent  the same without the feeder's share (the sound
//                 input looking at the pipe for what it holds, which a
//                 sound card does for the program): the program's own
//                 figure; feeder_core_percent that share;
//   rss_kB        its resident size at the end, peak_kB the highest;
//   frames        the frames decoded (of frames_sent);
//   latency_ms    from the last sample of a frame (the sound input handing
//                 it over) to the frame's first line in the receive pane:
//                 the mean, and the largest as latency_max_ms. Meaningful
//                 at real time only: when fast, the station has the whole
//                 day at hand and the figure is how far behind it runs.
//                 Below zero: the line is in the pane before the sender's
//                 last sample, the frame's closing blocks being no
//                 longer needed by then.
// The time shown is wall time. Run it by hand:
//   build/release/bench/bench_air_station

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "dsp/FftTransform.h"
#include "dsp/FillBlackmanWindow.h"
#include "tests/hardening/AirDay.h"
#include "tests/hardening/AirStation.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"

namespace {

using namespace air_day;
using Clock = std::chrono::steady_clock;

// The peak resident size, kilobytes (VmHWM).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// When the sound input hands over the last sample of each frame (written
// on the input's thread).
class TSignalEnds {
 public:
  explicit TSignalEnds(std::vector<std::int64_t> Ends)
      : ends_(std::move(Ends)), at_(ends_.size()) {}
  void Recorded(std::int64_t Count) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    while (next_ < ends_.size() && ends_[next_] <= Count) at_[next_++] = now;
  }
  Clock::time_point At(std::size_t Frame) {
    std::lock_guard lock(mutex_);
    return at_.at(Frame);
  }

 private:
  const std::vector<std::int64_t> ends_;
  std::mutex mutex_;
  std::vector<Clock::time_point> at_;
  std::size_t next_ = 0;
};

// Arguments: seconds of audio, seconds from frame to frame, paced.
void AirStation(benchmark::State& state) {
  FftInitTables();
  FillBlackmanWindow(4096);
  TPlan plan;
  plan.FrameEverySeconds = static_cast<int>(state.range(1));
  plan.Frames = static_cast<int>(state.range(0) / state.range(1));
  const bool paced = state.range(2) != 0;
  std::vector<std::int64_t> ends;
  for (int i = 0; i < plan.Frames; ++i)
    ends.push_back(plan.FrameStart(i) + static_cast<std::int64_t>(PlayFrame(plan, i).SignalEnd));

  for (auto _ : state) {
    TSignalEnds signalEnds(ends);
    TDayPipe pipe(plan,
                  std::filesystem::temp_directory_path() /
                      ("orme-bench-air-" + std::to_string(::getpid()) + ".raw"),
                  ORME_AIR_DAY_WRITER, paced);
    TAirStation station(
        "bench-air", pipe, [&](std::int64_t count) { signalEnds.Recorded(count); }, false);
    MainFormControls& c = station.Form().Controls();
    if (!pipe.IsOpen() || !station.Exposed || !c.Layout.mnuWaterfall->isChecked() ||
        !c.Displays.pbss->isVisible() || !c.Displays.VectorPaintBox->isVisible() ||
        !c.Displays.LedDisplay->isVisible()) {
      state.SkipWithError("the station or its displays are not up");
      return;
    }
    // The first line of each frame in the receive pane: the log has its
    // entry (ended by a separator) before the pane shows it.
    std::vector<Clock::time_point> shown;
    QObject::connect(c.Messages.MemoSMSFrom->document(), &QTextDocument::contentsChanged, [&] {
      const auto& items = station.Form().Messages().Log().Items();
      const auto entries =
          static_cast<std::size_t>(std::count(items.begin(), items.end(), SeparatorLine));
      while (shown.size() < entries) shown.push_back(Clock::now());
    });

    const long startKb = ResidentKb();
    const double cpu = CpuSeconds();
    const std::int64_t feederNs = station.FeederCpuNs;
    const Clock::time_point start = Clock::now();
    const bool whole = station.Receive(plan.TotalSamples(), 30000);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = CpuSeconds() - cpu;
    const double feeder = static_cast<double>(station.FeederCpuNs - feederNs) * 1e-9;
    state.SetIterationTime(wall);
    if (!whole) state.SkipWithError("the input stopped before the end of the day");

    std::vector<double> latency;
    for (std::size_t i = 0; i < shown.size() && i < ends.size(); ++i)
      latency.push_back(
          std::chrono::duration<double, std::milli>(shown[i] - signalEnds.At(i)).count());
    const double audio = static_cast<double>(plan.TotalSamples()) / Rate;
    state.counters["core_percent"] = used / audio * 100;
    state.counters["program_core_percent"] = (used - feeder) / audio * 100;
    state.counters["feeder_core_percent"] = feeder / audio * 100;
    state.counters["rss_start_kB"] = static_cast<double>(startKb);
    state.counters["rss_kB"] = static_cast<double>(ResidentKb());
    state.counters["peak_kB"] = static_cast<double>(PeakKb());
    state.counters["frames"] = station.Decoded();
    state.counters["frames_sent"] = plan.Frames;
    if (!latency.empty()) {
      state.counters["latency_ms"] = std::accumulate(latency.begin(), latency.end(), 0.0) /
                                     static_cast<double>(latency.size());
      state.counters["latency_max_ms"] = *std::max_element(latency.begin(), latency.end());
    }
    station.Close();
  }
}

}  // namespace

BENCHMARK(AirStation)
    ->ArgNames({"seconds", "every", "paced"})
    ->Args({120, 20, 1})    // two minutes at real time, six frames
    ->Args({3600, 180, 0})  // an hour as fast as it goes
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The application lives in main, so that it goes before the statics that
// Qt's own clean-up still needs.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
