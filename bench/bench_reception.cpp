// The whole receive path per input buffer of 2048 samples, as the main
// window runs it: the vector display cleared, the demodulator, the level
// meter, the spectrum and waterfall column (transform, colours, sharpening
// and resize), the new column into the waterfall picture, the vector plot, the
// frame detector with its limits, and the paint of the waterfall and the
// vector display into the offscreen window. The input is a noisy frame
// (an undecodable payload, so no message is shown), taken buffer by buffer
// in turn.
//
// "core_share" is the time per buffer over the 42.7 ms that the buffer
// covers: the share of one core that reception takes (printed with an SI
// prefix: "5.2m" is 0.52 %). The offscreen screen is small, so the
// waterfall picture is made as wide as a 1920-pixel screen leaves it (1920
// less the message area's 625 and the ruler's 28).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "app/MainFormControls.h"
#include "app/WindowLayout.h"
#include "shared/SharedState.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"

namespace {

using namespace carrier_channel;

// One offscreen window for all runs, receiving ProtocolV20.
struct Station {
  Station() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(argc, argv);
    modem = std::make_unique<OffscreenModem>("bench-reception");
    TMainModemForm& form = modem->Form();
    reception_feed::Listen(form, ProtocolV20);
    TWaterfallColumns& waterfall = form.Displays().WaterfallBitmap;
    waterfall = TWaterfallColumns(1920 - 625 - 28, waterfall.height());
    ChannelOptions options;
    options.SnrDb = 20;
    signal = PlayCarrier(KeyingStream(FrameText(RandomHex(400, 5)), ProtocolV20), 1800, options);
    signal.resize(signal.size() / 2048 * 2048);
  }

  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<OffscreenModem> modem;
  std::vector<std::int16_t> signal;
};

Station& TheStation() {
  static Station station;
  return station;
}

// Arguments: waterfall shown, span (WtfRange), sharpening on.
void ReceivePath(benchmark::State& state) {
  Station& station = TheStation();
  TMainModemForm& form = station.modem->Form();
  MainFormControls& c = form.Controls();
  const bool shown = state.range(0) != 0;
  c.Layout.mnuWaterfall->setChecked(shown);
  form.Layout().mnuWaterfallClick();
  QAction* spans[] = {c.Displays.N04800Hz, c.Displays.N012000Hz, c.Displays.N024000Hz};
  spans[state.range(1)]->trigger();
  c.Displays.pmnuSharpen->setChecked(state.range(2) != 0);
  form.Shared().VectorDisplayOn = true;
  QCoreApplication::processEvents();

  const std::vector<std::int16_t>& signal = station.signal;
  std::size_t at = 0;
  for (auto _ : state) {
    reception_feed::FeedBuffer(form, std::span<const std::int16_t>(signal).subspan(at, 2048));
    c.Displays.VectorPaintBox->repaint();
    if (shown) c.Displays.pbss->repaint();
    at = at + 2048 < signal.size() ? at + 2048 : 0;
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2048 / 48000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["waterfall_px"] =
      form.Displays().WaterfallBitmap.width() * form.Displays().WaterfallBitmap.height();
}

}  // namespace

BENCHMARK(ReceivePath)
    ->ArgNames({"waterfall", "span", "sharpen"})
    ->Args({0, 1, 0})
    ->ArgsProduct({{1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
