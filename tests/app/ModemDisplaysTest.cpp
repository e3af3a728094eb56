// The main window's displays on known inputs: a pure tone lights the newest
// waterfall column at its bin for every span, the picture scrolls and is
// shown right-aligned, keeps its picture while hidden and follows the panel's
// height; the span and the gain are brought into range where they are read;
// the level meter follows the two-buffer peak; the vector display shows its
// picture only while a frame comes in or it is switched on; what the screen
// shows of the displays is what a fresh paint of them shows. The last test
// writes a screenshot of the window receiving a frame.

#include <QTest>

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <cmath>
#include <numbers>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/ModemDisplays.h"
#include "app/TMainModemForm.h"
#include "app/WindowLayout.h"
#include "dsp/ColorMap.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"
#include "tests/support/TestTone.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"

namespace {

int Brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

std::vector<QRgb> Column(const QImage& image, int x) {
  std::vector<QRgb> column;
  for (int y = 0; y < image.height(); ++y) column.push_back(image.pixel(x, y) | 0xFF000000);
  return column;
}

int BrightestRow(const std::vector<QRgb>& column) {
  return static_cast<int>(
      std::max_element(column.begin(), column.end(),
                       [](QRgb a, QRgb b) { return Brightness(a) < Brightness(b); }) -
      column.begin());
}

}  // namespace

class ModemDisplaysTest : public QObject {
  Q_OBJECT

  std::unique_ptr<OffscreenModem> modem;
  TSharedState* shared = nullptr;
  TMainModemForm* form = nullptr;
  ModemDisplays* displays = nullptr;
  MainFormControls* c = nullptr;

  // Two buffers of a tone with the receiver on: both halves of the
  // spectrum's frame hold it, and the meter has been set once.
  void ToneBuffers(double hz, double amplitude = 8000) {
    displays->InputSamples(TestTone(hz, amplitude, 0), true);
    displays->BufferDone();
    displays->InputSamples(TestTone(hz, amplitude, 2048), true);
    displays->BufferDone();
  }

  std::vector<QRgb> NewestColumn() const {
    const QImage picture = displays->WaterfallPicture();
    return Column(picture, picture.width() - 1);
  }

 private slots:
  void init() {
    modem = std::make_unique<OffscreenModem>(
        "displays", ModemSetup{.Prepare = [](TSharedState& state) {
          state.Clock.SetSource([] { return std::int64_t{1797359328000}; });
        }});
    shared = &modem->Shared;
    form = &modem->Form();
    displays = &form->Displays();
    c = &form->Controls();
    QVERIFY(modem->Exposed);
    c->Displays.pmnuSharpen->setChecked(false);
  }
  void cleanup() { modem.reset(); }

  // The waterfall's height follows pbss; a tone's row sits at its bin's
  // share of the height for every span; the paint box shows the newest
  // columns at its right edge.
  void toneLightsItsBinInEverySpan() {
    QCOMPARE(displays->WaterfallBitmap.height(), c->Displays.pbss->height());
    const int height = displays->WaterfallBitmap.height();
    const struct {
      void (ModemDisplays::*item)();
      int bins, bin;
    } cases[] = {{&ModemDisplays::N04800HzClick, 409, 300},
                 {&ModemDisplays::N012000HzClick, 1024, 150},
                 {&ModemDisplays::N024000HzClick, 2047, 1800}};
    for (const auto& k : cases) {
      (displays->*k.item)();
      ToneBuffers(k.bin * SpectrumBinHz);
      const double row = (k.bins - k.bin + 0.5) * height / k.bins - 0.5;
      QVERIFY2(std::abs(BrightestRow(NewestColumn()) - row) <= 1.5,
               qPrintable(QStringLiteral("bins %1: row %2, expected %3")
                              .arg(k.bins)
                              .arg(BrightestRow(NewestColumn()))
                              .arg(row)));
    }
    const QImage shown = c->Displays.pbss->grab().toImage();
    const QImage picture = displays->WaterfallPicture();
    for (int back = 0; back < shown.width(); ++back)
      QCOMPARE(Column(shown, shown.width() - 1 - back),
               Column(picture, picture.width() - 1 - back));
  }

  // Each column moves one pixel to the left; hidden, the waterfall stops
  // while the meter goes on, and shown again it keeps its picture.
  void scrollsAndStopsWhileHidden() {
    ToneBuffers(100 * SpectrumBinHz);
    const std::vector<QRgb> newest = NewestColumn();
    displays->InputSamples(std::vector<std::int16_t>(2048, 0), true);
    displays->BufferDone();
    QCOMPARE(Column(displays->WaterfallPicture(), displays->WaterfallBitmap.width() - 2), newest);

    const QImage before = displays->WaterfallPicture();
    c->Layout.mnuWaterfall->setChecked(false);
    form->Layout().mnuWaterfallClick();
    ToneBuffers(700 * SpectrumBinHz, 20000);
    QCOMPARE(displays->WaterfallPicture(), before);
    QCOMPARE(c->Displays.LedDisplay->Position(), 20000);
    c->Layout.mnuWaterfall->setChecked(true);
    form->Layout().mnuWaterfallClick();
    QCOMPARE(displays->WaterfallPicture(), before);
  }

  // A taller panel gives a taller picture that keeps its top rows.
  void followsThePanelsHeight() {
    ToneBuffers(300 * SpectrumBinHz);
    const QImage before = displays->WaterfallPicture();
    form->resize(form->width(), form->height() + 120);
    QTRY_COMPARE(displays->WaterfallBitmap.height(), c->Displays.pbss->height());
    QCOMPARE(displays->WaterfallBitmap.height(), before.height() + 120);
    QCOMPARE(displays->WaterfallPicture().copy(0, 0, before.width(), before.height()), before);
  }

  // A span or a gain out of range (a damaged settings file, say) is read
  // as the nearest one: the same column, the same ruler.
  void spanAndGainClampedWhereRead() {
    ToneBuffers(1000 * SpectrumBinHz);
    const auto columnWith = [this](int span, int gain) {
      displays->WtfRange = span;
      shared->WaterfallGain = gain;
      displays->BufferDone();  // the same blocks again
      return NewestColumn();
    };
    QCOMPARE(columnWith(7, 50), columnWith(2, 50));
    QCOMPARE(columnWith(-3, 50), columnWith(0, 50));
    QCOMPARE(columnWith(1, 500), columnWith(1, 100));
    QCOMPARE(columnWith(1, 5), columnWith(1, 20));
    QVERIFY(columnWith(1, 20) != columnWith(1, 100));

    displays->WtfRange = 2;
    const QImage ruler = c->Displays.RulerPaintBox->grab().toImage();
    displays->WtfRange = 9;
    QCOMPARE(c->Displays.RulerPaintBox->grab().toImage(), ruler);
  }

  // Every second buffer the larger of two peaks; with the receiver off, 0.
  void levelMeterFollowsThePeaks() {
    TLedDisplay* meter = c->Displays.LedDisplay;
    const struct {
      int peak;
      bool rxOn;
      int shown;
    } buffers[] = {{1200, true, 0},   {900, true, 1200},    {-32768, true, 1200},
                   {10, true, 32768}, {5000, false, 32768}, {5000, false, 0}};
    for (const auto& b : buffers) {
      std::vector<std::int16_t> block(2048, 0);
      block[1000] = static_cast<std::int16_t>(b.peak);
      displays->InputSamples(block, b.rxOn);
      displays->BufferDone();
      QCOMPARE(meter->Position(), b.shown);
    }
  }

  // The input's opening silences both blocks: the first column of a run
  // holds one buffer of silence and one of signal.
  void inputOpenedClearsTheBlocks() {
    ToneBuffers(500 * SpectrumBinHz);
    displays->InputOpened();
    QVERIFY(std::all_of(displays->Spectrum.RxCur.begin(), displays->Spectrum.RxCur.end(),
                        [](double v) { return v == 0; }));
    QVERIFY(std::all_of(displays->Spectrum.RxPrev.begin(), displays->Spectrum.RxPrev.end(),
                        [](double v) { return v == 0; }));
  }

  void vectorDisplayShownOnlyWhenDue() {
    TPaintBox* box = c->Displays.VectorPaintBox;
    displays->VectorBitmap.Clear();
    displays->VectorBitmap.Plot(0, 0, 0);  // the middle pixel, ColorMap(8000)
    std::uint8_t r, g, b;
    ColorMap(8000, r, g, b);
    const QColor point(r, g, b);

    shared->VectorDisplayOn = true;
    displays->VectorPaintBoxPaint();
    QCOMPARE(box->grab().toImage().pixelColor(32, 32), point);
    QCOMPARE(box->grab().toImage().pixelColor(5, 5), QColor(Qt::black));

    shared->VectorDisplayOn = false;
    QCOMPARE(box->grab().toImage().pixelColor(32, 32), QColor(Qt::black));
    // A frame comes in: its first half synchronises the receiver.
    std::vector<std::int16_t> frame = reception_feed::Transmission(
        frame_fixture::TextMessage(ProtocolV20, 0, "coming in"), frame_fixture::Sender());
    frame.resize(frame.size() / 2);
    reception_feed::Listen(*form, ProtocolV20);
    reception_feed::Feed(*form, frame);
    QVERIFY(form->Engine().Receiver().Synced());
    displays->VectorBitmap.Clear();
    displays->VectorBitmap.Plot(0, 0, 0);
    QCOMPARE(box->grab().toImage().pixelColor(32, 32), point);
  }

  // What the screen shows of the three displays, buffer after buffer, is
  // what a fresh paint of each of them shows: the parts they repaint and
  // the columns they move leave no trace of an older picture. Some buffers
  // come two at a time, before the screen is painted; the level goes up
  // and down across the meter's segments.
  void screenMatchesAFreshPaint() {
    shared->VectorDisplayOn = true;
    const DisplayWidgets& d = c->Displays;
    const auto shownMatchesFresh = [this](QWidget* widget) {
      const QImage screen = form->screen()->grabWindow(form->winId()).toImage();
      const QRect place(widget->mapTo(form, QPoint(0, 0)), widget->size());
      return screen.copy(place).convertToFormat(QImage::Format_RGB32) ==
             widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const double amplitudes[] = {300, 2000, 9000, 16000, 32000, 12000, 700, 0, 25000, 5000};
    for (std::size_t i = 0; i < std::size(amplitudes); ++i) {
      const double hz = (100 + 37 * static_cast<double>(i)) * SpectrumBinHz;
      const std::vector<std::int16_t> block = TestTone(hz, amplitudes[i], 0);
      displays->VectorBitmap.Clear();
      for (std::size_t k = 0; k < 200; ++k)
        displays->VectorBitmap.Plot(block[k], block[k + 500], block[k + 1000]);
      displays->InputSamples(block, true);
      displays->VectorPaintBoxPaint();
      displays->BufferDone();
      if (i % 3 == 1) continue;  // the next buffer comes before the paint
      QCoreApplication::processEvents();
      const std::pair<const char*, QWidget*> shown[] = {
          {"waterfall", d.pbss}, {"meter", d.LedDisplay}, {"vector", d.VectorPaintBox}};
      for (const auto& [name, widget] : shown)
        QVERIFY2(shownMatchesFresh(widget),
                 qPrintable(QStringLiteral("%1 after buffer %2").arg(QLatin1String(name)).arg(i)));
    }
    // Switched off, the vector display goes black, also when the switch
    // comes after the repaint was asked for and before the paint.
    const auto vectorShownMatchesFresh = [&] {
      QCoreApplication::processEvents();
      return shownMatchesFresh(d.VectorPaintBox);
    };
    shared->VectorDisplayOn = false;
    displays->VectorPaintBoxPaint();
    QVERIFY(vectorShownMatchesFresh());
    shared->VectorDisplayOn = true;
    displays->VectorPaintBoxPaint();
    QVERIFY(vectorShownMatchesFresh());
    displays->VectorBitmap.Plot(0, 0, 100);
    displays->VectorPaintBoxPaint();
    shared->VectorDisplayOn = false;
    QVERIFY(vectorShownMatchesFresh());

    // A box wider than the picture (the window moved to a larger screen)
    // shows black to the left of it.
    const int picture = displays->WaterfallBitmap.width();
    d.pbss->resize(picture + 20, d.pbss->height());
    const QImage fresh = d.pbss->grab().toImage();
    QCOMPARE(Column(fresh, 19),
             std::vector<QRgb>(static_cast<std::size_t>(fresh.height()), QColor(Qt::black).rgb()));
    QCOMPARE(Column(fresh, 20), Column(displays->WaterfallPicture(), 0));
  }

  // A frame received with the waterfall on span 0: its carrier at 1800 Hz
  // (bin 153.6) shows as a bright line at its height, and the message in
  // the receive window. The screenshot is written to the build folder.
  void screenshotOfAFrame() {
    displays->N04800HzClick();
    c->Displays.pmnuSharpen->setChecked(true);
    shared->NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
    shared->VectorDisplayOn = true;
    reception_feed::Listen(*form, ProtocolV20);
    reception_feed::Feed(*form, reception_feed::Transmission(
                                    frame_fixture::TextMessage(ProtocolV20, 0, "Screenshot"),
                                    frame_fixture::Sender()));
    const int height = displays->WaterfallBitmap.height();
    const int row = static_cast<int>(std::lround((409 - 153.6 + 0.5) * height / 409 - 0.5));
    const QImage picture = displays->WaterfallPicture();
    const int x = picture.width() - 10;  // a column of the frame, before its silent tail
    QVERIFY(Brightness(picture.pixel(x, row)) > 2 * Brightness(picture.pixel(x, height / 8)));
    QVERIFY(c->Messages.MemoSMSFrom->toPlainText().contains("Screenshot"));
    const QString path = QStringLiteral(ORME_TEST_OUTPUT "/reception-waterfall.png");
    QVERIFY(form->grab().save(path));
  }
};

QTEST_MAIN(ModemDisplaysTest)
#include "ModemDisplaysTest.moc"
