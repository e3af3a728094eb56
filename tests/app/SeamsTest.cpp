// The main window's seams: its rooms live as long as the window, connections
// end with their room, device events still queued when the window goes reach
// nothing, and the caption is built in one place.

#include <QTest>

#include <QComboBox>
#include <thread>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/WindowCaption.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"
#include "shared/SharedState.h"
#include "tests/support/OffscreenModem.h"

class SeamsTest : public QObject {
  Q_OBJECT

 private slots:
  void captionTexts() {
    const struct {
      const char* callSign;
      int sms, files;
      const char* caption;
    } cases[] = {
        {"Unknown", 0, 0, "Unknown - Ormel 2.0b"},
        {"AB1CD", 3, 0, "AB1CD - Ormel 2.0b    New SMS : 3"},
        {"AB1CD", 0, 1, "AB1CD - Ormel 2.0b    New Files : 1"},
        {"AB1CD", 3, 1, "AB1CD - Ormel 2.0b    New SMS : 3    New Files : 1"},
        {"\xd0\xc0", 12, 10, "\xd0\xc0 - Ormel 2.0b    New SMS : 12    New Files : 10"},
    };
    for (const auto& c : cases)
      QCOMPARE(WindowCaption(c.callSign, c.sms, c.files), std::string(c.caption));

    OffscreenModem modem("seams-caption", ModemSetup{.Show = false});
    QCOMPARE(modem.Form().windowTitle(), QStringLiteral("Unknown - Ormel 2.0b"));
  }

  // Both directions of the engine's devices run on real ALSA ("null") with
  // all their buffers queued; the window goes while the workers have posted
  // notifications that the event loop has not delivered yet. Under the
  // sanitizers a notification that reached a room or buffer that is gone
  // would be reported.
  void destroyingTheWindowWithDeviceEventsQueued() {
    OffscreenModem modem("seams-events", ModemSetup{.Show = false});
    std::unique_ptr<ModemWindows>& windows = modem.Windows;
    AudioEngine& engine = windows->MainModemForm().Engine();
    QCOMPARE(engine.WaveIn->OpenPcm("null"), 0u);
    for (TWaveHeader& header : engine.WaveInHeaders)
      QCOMPARE(engine.WaveIn->AddBuffer(&header), 0u);
    QCOMPARE(engine.WaveIn->Start(), 0u);
    QCOMPARE(engine.WaveOut->OpenPcm("null"), 0u);
    for (TWaveHeader& header : engine.WaveOutHeaders) QCOMPARE(engine.WaveOut->Write(&header), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // buffers come back meanwhile

    windows.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
};

QTEST_MAIN(SeamsTest)
#include "SeamsTest.moc"
