#pragma once

// The receiving station of a day on the air: the program's windows over a
// settings folder of its own, shown offscreen with the waterfall, the
// vector display and the level meter, its sound input the ALSA file plugin
// reading raw samples from Source (a pipe that the day is written into;
// the plugin's null device underneath takes them as fast as they come).
// It keeps the day's clock: the time of the samples its input has
// recorded, so frames carry no clock skew however fast the day goes by.
// Modal boxes are answered and kept (Boxes); a station left alone must not
// show any.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/SettingsFile.h"
#include "devices/TAlsaStream.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/hardening/AirDay.h"
#include "tests/hardening/FolderFiles.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ResidentSize.h"

namespace air_day {

// CPU seconds this process has used, all its threads.
inline double CpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// CPU nanoseconds the calling thread has used.
inline std::int64_t ThreadCpuNs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// A sound stream that records only what its source has ready (as a sound
// card delivers samples as they come, never made-up ones) and counts the
// frames it has recorded. The CPU time of looking at the source is the
// feeder's, not the station's: it is added up in FeederNs.
class TCountingStream final : public TPcmStream {
 public:
  TCountingStream(std::unique_ptr<TPcmStream> Inner, TDayPipe& Source,
                  std::atomic<std::int64_t>& Count, std::atomic<std::int64_t>& FeederNs)
      : inner_(std::move(Inner)), source_(Source), count_(Count), feederNs_(FeederNs) {}
  unsigned long RingFrames() const override { return inner_->RingFrames(); }
  long Read(std::int16_t* To, unsigned long Frames) override {
    const std::int64_t start = ThreadCpuNs();
    const unsigned long ready = source_.Ready(Frames);
    feederNs_ += ThreadCpuNs() - start;
    if (ready == 0) return -EAGAIN;
    const long n = inner_->Read(To, ready);
    if (n > 0) {
      const std::int64_t count = count_ += n;
      if (Recorded) Recorded(count);
    }
    return n;
  }
  // Hears the count after every read that recorded samples (on the
  // sound input's own thread).
  std::function<void(std::int64_t Count)> Recorded;
  long Write(const std::int16_t* From, unsigned long Frames) override {
    return inner_->Write(From, Frames);
  }
  long Avail() override { return inner_->Avail(); }
  long Delay() override { return inner_->Delay(); }
  int Start() override { return inner_->Start(); }
  bool IsRunning() override { return inner_->IsRunning(); }
  int Drop() override { return inner_->Drop(); }
  int Prepare() override { return inner_->Prepare(); }
  int Recover(int Error) override { return inner_->Recover(Error); }
  std::vector<pollfd> PollDescriptors() override { return inner_->PollDescriptors(); }
  void PollDone(std::span<pollfd> Fds) override { inner_->PollDone(Fds); }

 private:
  std::unique_ptr<TPcmStream> inner_;
  TDayPipe& source_;
  std::atomic<std::int64_t>& count_;
  std::atomic<std::int64_t>& feederNs_;
};

class TAirStation {
 public:
  // Recorded, when given, hears the input's count after every read, on
  // the input's thread. AnswerBoxes: boxes are answered and kept (a
  // station that is only measured may go without the watch on them).
  TAirStation(const std::string& Name, TDayPipe& Source,
              std::function<void(std::int64_t Count)> OnRecorded = {}, bool AnswerBoxes = true)
      : Modem(Name,
              ModemSetup{
                  .Settings = DesignSettings + "[Orme]\r\nPTTControlName=OFF\r\n",
                  .AlsaDefault = "type asym playback.pcm \"null\" capture.pcm \"air_in\"",
                  .AlsaDevices = "pcm.air_in { type file slave.pcm \"null\" file \"/dev/null\" "
                                 "infile \"" +
                                 Source.Path().string() + "\" format \"raw\" }",
                  .Prepare = [this](TSharedState& Shared) { Prepare(Shared); },
                  .Show = false}) {
    TPcmDriver driver;
    if (AnswerBoxes) Boxes.emplace();
    driver.Open = [this, &Source, OnRecorded](const std::string& name, TWaveDirection direction,
                                              std::unique_ptr<TPcmStream>& stream) {
      TPcmOpenResult result = TAlsaStream::Open(name, direction, stream);
      if (result.Code == 0 && direction == TWaveDirection::Input) {
        auto counting = std::make_unique<TCountingStream>(std::move(stream), Source, Recorded,
                                                         FeederCpuNs);
        counting->Recorded = OnRecorded;
        stream = std::move(counting);
      }
      return result;
    };
    Form().Engine().UseSoundDriver(driver);
    Form().Decoder().Beep = [](std::span<const int>) {};
    Form().Decoder().SendAnswer = [] {};
    Modem.Show();
    Exposed = Modem.Exposed;
    TSettingsForm& settings = Modem.Settings();
    settings.cbAWS->setChecked(false);
    settings.CbVector->setChecked(true);  // the vector display drawn for every buffer
    Form().Controls().Messages.mnuAutoSaveLog->setChecked(true);
  }

  TMainModemForm& Form() { return Modem.Form(); }

  // Receives until the input has recorded Samples (and for half a second
  // more, so that the last buffers are handled), or until TimeoutMs of
  // silence from the input; Progress hears the count now and then. The
  // receiver is switched off again at the end. False on the timeout.
  bool Receive(std::int64_t Samples, int TimeoutMs,
               const std::function<void(std::int64_t Recorded)>& Progress = {}) {
    QTest::mouseClick(Form().Controls().Audio.BtnRX, Qt::LeftButton);
    if (!QTest::qWaitFor([this] { return Form().Engine().RxActive; }, 10000)) return false;
    // The window's own event loop, looked in on ten times a second: a
    // station left alone wakes for its sound and its timers only.
    QEventLoop loop;
    QTimer look;
    QElapsedTimer quiet;
    quiet.start();
    std::int64_t seen = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (Recorded != seen) {
        seen = Recorded;
        quiet.restart();
        if (Progress) Progress(seen);
      }
      if (seen >= Samples || quiet.hasExpired(TimeoutMs)) loop.quit();
    });
    look.start(100);
    loop.exec();
    QTest::qWait(500);
    QTest::mouseClick(Form().Controls().Audio.BtnRX, Qt::LeftButton);
    return Recorded >= Samples;
  }

  // Closes the window as the operator would: the log is saved.
  bool Close() { return Form().close(); }

  int Decoded() { return Form().Decoder().NewSMSCount + Form().Decoder().NewFileCount; }
  std::filesystem::path LogFile() { return Form().Messages().Log().LogFileName; }
  std::map<std::string, std::string> InBox() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Form().Settings().InBoxFolder))
      files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
  }

  std::atomic<std::int64_t> Recorded{0};     // samples the input has recorded
  std::atomic<std::int64_t> FeederCpuNs{0};  // CPU time of the input's feeder, nanoseconds
  std::optional<ModalBoxes> Boxes;
  bool Exposed = false;

 private:
  // The day's clock, and the network keys the frames were made with.
  void Prepare(TSharedState& Shared) {
    Shared.Clock.SetSource([this] { return DayClockMs(Recorded.load()); });
    Shared.NetworkKeys.BuiltInKeyWord1 = frame_fixture::BuiltInKeyWord1;
    Shared.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
  }

  OffscreenModem Modem;  // after what its windows use: goes first
};

}  // namespace air_day
