// What a received message costs the main window, offscreen, as the tests
// make it:
//
// ShowText: the GUI thread's time to show one received text of a given
// length in the receive pane (the entry logged and added, then the events
// it leaves processed and the pane painted), for a text of one letter
// repeated, which has no break point (the worst case), and for ordinary
// words. The time is the whole of it: nothing else runs meanwhile.
//
// ReceivedFrames: the memory each received frame keeps, over a run of
// frames through the whole receive path (carrier samples into the
// demodulator, the detector, the decoder, the log and the pane). Counters:
//   heap_per_frame    bytes allocated and not freed (malloc's in-use
//                     bytes, mapped blocks included) over the run, per frame;
//   rss_per_frame     the resident size's growth likewise;
//   pixmaps_per_frame what emptying Qt's pixmap cache gives back, per
//                     frame: the style's pictures of a button drawn with a
//                     palette it had not been drawn with (the TX button's
//                     text changes colour twice a frame, and its pictures
//                     are drawn once for each colour, TColorButton); the
//                     cache drops the oldest beyond its limit, 10 MB of
//                     pictures by default;
//   pane_per_frame    what emptying the receive pane then gives back;
//   rest_per_frame    what remains: the log and anything else kept;
//   log_per_frame     the log's own bytes per frame, what it must keep.
// Run it by hand:
//   build/release/bench/bench_display

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "tests/support/ReceivingStation.h"
#include "tests/support/ResidentSize.h"

namespace {

double HeapBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double ResidentBytes() { return static_cast<double>(ResidentKb()) * 1024; }

LogFields ReceivedText(std::string Body) {
  return {"RK3ABC", "Group One", "Every One", "0", std::move(Body), "15.12.2026 21:28:48"};
}

// Arguments: the text's length in bytes, words (0: one letter repeated).
void ShowText(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  std::string body(length, 'a');
  if (state.range(1) != 0)
    for (std::size_t at = 7; at < length; at += 8) body[at] = ' ';
  std::unique_ptr<OffscreenModem> modem = receiving_station::Make("bench-display");
  MessageDisplay& messages = modem->Form().Messages();
  QTextEdit& pane = *modem->Controls().Messages.MemoSMSFrom;
  const LogFields fields = ReceivedText(std::move(body));
  for (auto _ : state) {
    messages.Clear();
    QCoreApplication::processEvents();
    QElapsedTimer held;
    held.start();
    messages.LogMessage("T", "0", true, false, fields);
    QCoreApplication::processEvents();
    pane.viewport()->repaint();
    state.SetIterationTime(static_cast<double>(held.nsecsElapsed()) * 1e-9);
  }
  state.counters["shown_chars"] = pane.document()->characterCount();
}

// Argument: frames received. The frames come one buffer per event, as
// from the sound card, so that the window paints between buffers as it
// does on the air.
void ReceivedFrames(benchmark::State& state) {
  const auto frames = static_cast<int>(state.range(0));
  std::unique_ptr<OffscreenModem> modem = receiving_station::Make("bench-display");
  TMainModemForm& form = modem->Form();
  const std::vector<std::int16_t> samples =
      receiving_station::TextTransmission("Hello, hello! Meet at 18:30 UTC.");
  const auto receive = [&](int count) {
    reception_feed::Feeder feeder(form, 0);
    for (int i = 0; i < count; ++i) feeder.Append(samples);
    feeder.Start();
    while (!feeder.Done() || form.Decoder().RxDecoding) QCoreApplication::processEvents();
  };
  // A few frames first, so that what the first ones make once (fonts, the
  // pane's first page) is not counted.
  receive(20);
  const int decodedBefore = form.Decoder().NewSMSCount;
  const std::size_t logBefore = form.Messages().Log().Text().size();
  for (auto _ : state) {
    QPixmapCache::clear();
    ::malloc_trim(0);
    const double heap = HeapBytes();
    const double resident = ResidentBytes();
    for (int done = 0; done < frames; done += 10) receive(std::min(10, frames - done));
    ::malloc_trim(0);
    const double heapAfter = HeapBytes();
    state.counters["heap_per_frame"] = (heapAfter - heap) / frames;
    state.counters["rss_per_frame"] = (ResidentBytes() - resident) / frames;
    QPixmapCache::clear();
    ::malloc_trim(0);
    const double withoutPixmaps = HeapBytes();
    state.counters["pixmaps_per_frame"] = (heapAfter - withoutPixmaps) / frames;
    form.Messages().Clear();
    QCoreApplication::processEvents();
    ::malloc_trim(0);
    const double withoutPane = HeapBytes();
    state.counters["pane_per_frame"] = (withoutPixmaps - withoutPane) / (frames + 20);
    state.counters["rest_per_frame"] = (withoutPane - heap) / frames;
    state.counters["log_per_frame"] =
        static_cast<double>(form.Messages().Log().Text().size() - logBefore) / frames;
  }
  state.counters["frames"] = form.Decoder().NewSMSCount - decodedBefore;
}

}  // namespace

BENCHMARK(ShowText)
    ->ArgNames({"bytes", "words"})
    ->Args({200, 1})
    ->Args({16 << 10, 1})
    ->Args({16 << 10, 0})
    ->Args({256 << 10, 1})
    ->Args({256 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ReceivedFrames)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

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
