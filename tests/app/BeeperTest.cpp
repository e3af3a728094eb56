// The audible signals: the tones reach the desktop's default output, one
// after the other, while events go on being processed; never the output
// chosen for the transmitter; an output that cannot be opened costs no
// wait.

#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/AudioEngine.h"
#include "app/Beeper.h"
#include "app/FrameDecoder.h"
#include "devices/WaveDevices.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/OffscreenModem.h"

namespace {

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  return samples;
}

// The frequency of a stretch of tone, from its sign changes.
double FrequencyHz(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + count; ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  return crossings / 2.0 * 48000 / static_cast<double>(count);
}

}  // namespace

class BeeperTest : public QObject {
  Q_OBJECT

  // The desktop's output records what it plays: the beeper's own, or the
  // modem's, one configuration at a time.
  static inline const std::string RecordingOutput = "type plug slave.pcm \"orme_play\"";
  std::optional<AlsaTestConfig> alsa;

 private slots:
  void init() { alsa.emplace("beeper", RecordingOutput); }
  void cleanup() { alsa.reset(); }

  void tonesInTurn() {
    Beeper beeper;
    const int tones[] = {2500, 3500, 1500};
    QVERIFY(beeper.Play(tones, "default"));
    QVERIFY(beeper.Busy());
    QVERIFY(!beeper.Play(tones, "default"));  // one pattern at a time
    QTRY_VERIFY_WITH_TIMEOUT(!beeper.Busy(), 5000);
    const std::vector<std::int16_t> played = ReadSamples(alsa->Played());
    QCOMPARE(played.size(), 3 * Beeper::ToneSamples);
    for (std::size_t t = 0; t < 3; ++t)
      QVERIFY(std::abs(FrequencyHz(played, t * Beeper::ToneSamples, Beeper::ToneSamples) -
                       tones[t]) < 30);
    QVERIFY(beeper.Play(tones, "default"));  // and again once it is over
    QTRY_VERIFY_WITH_TIMEOUT(!beeper.Busy(), 5000);
  }

  // A window that closes while its signal sounds takes the tones along.
  void goesWhilePlaying() {
    const int tones[] = {2500, 3500, 1500, 2000, 3000};
    auto beeper = std::make_unique<Beeper>();
    QVERIFY(beeper->Play(tones, "default"));
    beeper.reset();
    QCoreApplication::processEvents();
  }

  void outputThatDoesNotOpen() {
    Beeper beeper;
    const int tones[] = {1500};
    QVERIFY(!beeper.Play(tones, "no_such_output"));
    QVERIFY(!beeper.Busy());
  }

  // The decoder's signal: on the default output while the transmitter uses
  // another one, events processed while it sounds; not at all when the
  // transmitter is on the default output.
  void notOnTheTransmittersOutput() {
    alsa.reset();
    OffscreenModem modem("beeper", ModemSetup{.AlsaDefault = RecordingOutput, .Show = false});
    const AlsaTestConfig& sound = modem.Alsa;
    TMainModemForm& form = modem.Form();
    const std::vector<std::string> outputs = WaveDevicePcms(TWaveDirection::Output);
    QCOMPARE(outputs.at(0), std::string("default"));
    const int tones[] = {1500, 2000};

    form.Engine().WaveOutDevice = 1;  // a card's device, or none here: not the default
    bool handled = false;             // an input buffer's notification, say
    QMetaObject::invokeMethod(
        &form, [&handled] { handled = true; }, Qt::QueuedConnection);
    form.Decoder().Beep(tones);
    QCOMPARE(ReadSamples(sound.Played()).size(), 2 * Beeper::ToneSamples);
    QVERIFY(handled);

    std::ofstream(sound.Played(), std::ios::binary | std::ios::trunc);
    form.Engine().WaveOutDevice = 0;
    form.Decoder().Beep(tones);
    QCoreApplication::processEvents();
    QVERIFY(ReadSamples(sound.Played()).empty());
  }
};

QTEST_MAIN(BeeperTest)
#include "BeeperTest.moc"
