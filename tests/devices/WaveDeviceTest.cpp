#include "devices/MMErrorText.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"
#include "devices/WaveDevices.h"

#include <alsa/asoundlib.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BlockSamples = 2048;

// A private ALSA configuration for each test: "default" (unless a test
// gives its own, or "" for the two-channel one) and "null" discard or give
// silence, "orme_play" also writes what it plays to a raw file,
// "orme_capture" reads what it records from one, and "orme_stereo" takes
// two channels only.
class WaveDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    Dir = fs::temp_directory_path() /
          ("orme-alsa-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    WriteConfig("type null");
  }
  void TearDown() override {
    fs::remove_all(Dir);
    ::unsetenv("ALSA_CONFIG_PATH");
    snd_config_update_free_global();
  }

  void WriteConfig(const std::string& defaultPcm) {
    const std::string stereo =
        "type multi slaves.a { pcm \"null\" channels 2 }"
        " bindings.0 { slave a channel 0 } bindings.1 { slave a channel 1 }";
    const fs::path conf = Dir / "asound.conf";
    std::ofstream(conf)
        << "pcm.!default { " << (defaultPcm.empty() ? stereo : defaultPcm) << " }\n"
        << "pcm.null { type null }\n"
        << "pcm.orme_play { type file slave.pcm \"null\" file \"" << Played().string()
        << "\" format \"raw\" }\n"
        << "pcm.orme_capture { type file slave.pcm \"null\" file \"/dev/null\" infile \""
        << Fed().string() << "\" format \"raw\" }\n"
        << "pcm.orme_stereo { " << stereo << " }\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    snd_config_update_free_global();
  }

  fs::path Played() const { return Dir / "played.raw"; }
  fs::path Fed() const { return Dir / "fed.raw"; }

  // Runs the event loop until Done() or a generous time limit.
  template <class Pred>
  static bool RunUntil(Pred done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  fs::path Dir;
};

// Sample n of a test signal that does not repeat within the test.
std::int16_t Signal(std::size_t n) { return static_cast<std::int16_t>((n * 7919 + 13) & 0xFFFF); }

// Four buffers of one block each, as the audio engine keeps them.
struct Buffers {
  std::array<std::array<std::int16_t, BlockSamples>, 4> Data{};
  std::array<TWaveHeader, 4> Headers;
  Buffers() {
    for (std::size_t i = 0; i < 4; ++i) Headers[i].Samples = Data[i];
  }
  int IndexOf(const TWaveHeader* h) const { return static_cast<int>(h - Headers.data()); }
};

// What a device told its owner, in order: 'O'pen, 'D'one, 'C'lose, 'F'ailed.
struct Recorder {
  std::string Events;
  std::vector<TWaveHeader*> DoneHeaders;
  bool OnGuiThread = true;
  void Attach(TWaveDevice& device) {
    auto check = [this] {
      OnGuiThread = OnGuiThread && QThread::currentThread() == qApp->thread();
    };
    QObject::connect(&device, &TWaveDevice::Opened, [this, check] { check(), Events += 'O'; });
    QObject::connect(&device, &TWaveDevice::Closed, [this, check] { check(), Events += 'C'; });
    QObject::connect(&device, &TWaveDevice::Failed, [this](std::uint32_t) { Events += 'F'; });
    QObject::connect(&device, &TWaveDevice::Done, [this, check](TWaveHeader* h) {
      check();
      Events += 'D';
      DoneHeaders.push_back(h);
    });
  }
};

}  // namespace

TEST_F(WaveDeviceTest, PlaysEveryBufferOnceInOrder) {
  constexpr std::size_t Blocks = 13;
  TWaveOut out;
  Recorder rec;
  rec.Attach(out);
  Buffers buffers;
  std::size_t written = 0;
  auto writeNext = [&](TWaveHeader* h) {
    for (std::size_t i = 0; i < BlockSamples; ++i)
      h->Samples[i] = Signal(written * BlockSamples + i);
    ++written;
    ASSERT_EQ(out.Write(h), MMSYSERR_NOERROR);
  };
  ASSERT_EQ(out.OpenPcm("orme_play"), MMSYSERR_NOERROR);
  for (auto& h : buffers.Headers) writeNext(&h);
  QObject::connect(&out, &TWaveDevice::Done, [&](TWaveHeader* h) {
    if (written < Blocks) writeNext(h);
  });
  ASSERT_TRUE(RunUntil([&] { return rec.DoneHeaders.size() == Blocks; }));
  ASSERT_EQ(out.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.Events.back() == 'C'; }));

  EXPECT_EQ(rec.Events, "O" + std::string(Blocks, 'D') + "C");
  EXPECT_TRUE(rec.OnGuiThread);
  for (std::size_t k = 0; k < Blocks; ++k)
    EXPECT_EQ(buffers.IndexOf(rec.DoneHeaders[k]), static_cast<int>(k % 4));
  std::ifstream file(Played(), std::ios::binary);
  std::vector<std::int16_t> played(Blocks * BlockSamples + 1);
  file.read(reinterpret_cast<char*>(played.data()),
            static_cast<std::streamsize>(played.size() * 2));
  ASSERT_EQ(static_cast<std::size_t>(file.gcount()),
            Blocks * BlockSamples * 2);  // nothing lost or added
  for (std::size_t n = 0; n < Blocks * BlockSamples; ++n) ASSERT_EQ(played[n], Signal(n)) << n;
}

TEST_F(WaveDeviceTest, RecordsWhatTheDeviceDeliversInOrder) {
  constexpr std::size_t Fed = 6;  // blocks in the capture file
  {
    std::ofstream file(WaveDeviceTest::Fed(), std::ios::binary);
    for (std::size_t n = 0; n < Fed * BlockSamples; ++n) {
      const std::int16_t s = Signal(n);
      file.write(reinterpret_cast<const char*>(&s), 2);
    }
  }
  TWaveIn in;
  Recorder rec;
  rec.Attach(in);
  Buffers buffers;
  std::vector<std::int16_t> recorded;
  std::size_t queued = 4;
  QObject::connect(&in, &TWaveDevice::Done, [&](TWaveHeader* h) {
    recorded.insert(recorded.end(), h->Samples.begin(),
                    h->Samples.begin() + static_cast<std::ptrdiff_t>(h->SamplesRecorded));
    if (queued < Fed) {
      ++queued;
      ASSERT_EQ(in.AddBuffer(h), MMSYSERR_NOERROR);
    }
  });
  ASSERT_EQ(in.OpenPcm("orme_capture"), MMSYSERR_NOERROR);
  for (auto& h : buffers.Headers) ASSERT_EQ(in.AddBuffer(&h), MMSYSERR_NOERROR);
  ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.DoneHeaders.size() == Fed; }));
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.Events.back() == 'C'; }));

  EXPECT_EQ(rec.Events, "O" + std::string(Fed, 'D') + "C");
  EXPECT_TRUE(rec.OnGuiThread);
  for (std::size_t k = 0; k < rec.DoneHeaders.size(); ++k)
    EXPECT_EQ(buffers.IndexOf(rec.DoneHeaders[k]), static_cast<int>(k % 4));
  ASSERT_EQ(recorded.size(), Fed * BlockSamples);
  for (std::size_t n = 0; n < recorded.size(); ++n) ASSERT_EQ(recorded[n], Signal(n)) << n;
}

TEST_F(WaveDeviceTest, ResetReturnsEveryQueuedBufferBeforeTheClose) {
  TWaveIn in;
  Recorder rec;
  rec.Attach(in);
  Buffers buffers;
  ASSERT_EQ(in.Open(0), MMSYSERR_NOERROR);  // the default device
  for (auto& h : buffers.Headers) ASSERT_EQ(in.AddBuffer(&h), MMSYSERR_NOERROR);
  EXPECT_EQ(in.AddBuffer(&buffers.Headers[2]), WAVERR_STILLPLAYING);  // queued already
  EXPECT_EQ(in.Close(), WAVERR_STILLPLAYING);
  EXPECT_TRUE(in.IsOpen());
  ASSERT_EQ(in.Reset(), MMSYSERR_NOERROR);  // never started: nothing recorded
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return !rec.Events.empty() && rec.Events.back() == 'C'; }));
  EXPECT_EQ(rec.Events, "ODDDDC");
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(buffers.IndexOf(rec.DoneHeaders[static_cast<std::size_t>(k)]), k);
    EXPECT_EQ(buffers.Headers[static_cast<std::size_t>(k)].SamplesRecorded, 0u);
  }

  // The same object and buffers serve a second run.
  ASSERT_EQ(in.Open(0), MMSYSERR_NOERROR);
  ASSERT_EQ(in.AddBuffer(&buffers.Headers[0]), MMSYSERR_NOERROR);
  ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.DoneHeaders.size() == 5; }));
  EXPECT_EQ(buffers.Headers[0].SamplesRecorded, BlockSamples);
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
}

TEST_F(WaveDeviceTest, FailedCallsNameTheirErrorAndLeaveTheObjectUsable) {
  TWaveOut out;
  Recorder rec;
  rec.Attach(out);
  TWaveHeader empty;
  Buffers buffers;
  struct Case {
    const char* What;
    std::uint32_t Code;
    const char* Text;
  };
  const Case cases[] = {
      {"missing device", out.OpenPcm("orme_missing"), "device ID out of range"},
      {"device number beyond the list", out.Open(99), "device ID out of range"},
      {"device refusing mono", out.OpenPcm("orme_stereo"), "unsupported wave format"},
      {"write before open", out.Write(&buffers.Headers[0]), "device handle is invalid"},
      {"reset before open", out.Reset(), "device handle is invalid"},
      {"close before open", out.Close(), "device handle is invalid"},
  };
  for (const auto& c : cases) EXPECT_STREQ(MMErrorText(c.Code), c.Text) << c.What;
  EXPECT_FALSE(out.IsOpen());

  ASSERT_EQ(out.OpenPcm("null"), MMSYSERR_NOERROR);
  EXPECT_STREQ(MMErrorText(out.OpenPcm("null")), "device already allocated");
  EXPECT_STREQ(MMErrorText(out.Write(nullptr)), "invalid parameter passed");
  EXPECT_STREQ(MMErrorText(out.Write(&empty)), "invalid parameter passed");
  ASSERT_EQ(out.Write(&buffers.Headers[0]), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.DoneHeaders.size() == 1; }));
  ASSERT_EQ(out.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.Events.back() == 'C'; }));
  EXPECT_EQ(rec.Events, "ODC");  // failed opens notify nothing
}

TEST_F(WaveDeviceTest, AlsaErrorsMapOntoNamedCodes) {
  const std::pair<int, const char*> cases[] = {
      {-ENOENT, "device ID out of range"},   {-EBUSY, "device already allocated"},
      {-ENODEV, "no device driver present"}, {-ENOMEM, " memory allocation error"},
      {-EBADFD, "device handle is invalid"}, {-EIO, "unspecified error"},
  };
  for (const auto& [error, text] : cases)
    EXPECT_STREQ(MMErrorText(MMResultFromAlsa(error)), text) << error;
}

TEST_F(WaveDeviceTest, DeviceListPutsTheDefaultFirstAndTellsIfItTakesTheFormat) {
  for (const auto direction : {TWaveDirection::Input, TWaveDirection::Output}) {
    const auto devices = ListWaveDevices(direction);
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0].Name, "default");
    EXPECT_TRUE(devices[0].Supported);
  }
  WriteConfig("");  // a default device that takes two channels only
  EXPECT_FALSE(ListWaveDevices(TWaveDirection::Output)[0].Supported);
}

TEST(WaveDeviceList, ChoosesDefaultAndConvertingCardDevices) {
  const std::vector<TPcmHint> hints{
      {"null", ""},
      {"hw:CARD=PCH,DEV=0", ""},
      {"plughw:CARD=PCH,DEV=0", ""},
      {"sysdefault:CARD=PCH", ""},
      {"default", ""},
      {"plughw:CARD=PCH,DEV=3", "Output"},
      {"plughw:CARD=Device,DEV=0", "Input"},
      {"dmix:CARD=PCH,DEV=0", "Output"},
  };
  EXPECT_EQ(
      SelectWavePcms(hints, TWaveDirection::Output),
      (std::vector<std::string>{"default", "plughw:CARD=PCH,DEV=0", "plughw:CARD=PCH,DEV=3"}));
  EXPECT_EQ(
      SelectWavePcms(hints, TWaveDirection::Input),
      (std::vector<std::string>{"default", "plughw:CARD=PCH,DEV=0", "plughw:CARD=Device,DEV=0"}));
  EXPECT_EQ(SelectWavePcms({}, TWaveDirection::Input), (std::vector<std::string>{"default"}));

  EXPECT_EQ(WaveDeviceName("plughw:CARD=PCH,DEV=0"), "plughw:PCH,0");
  EXPECT_EQ(WaveDeviceName("plughw:CARD=ABCDEFGHIJKLMNOPQRSTUVWXYZ,DEV=10").size(),
            WaveDeviceNameLength);
}

TEST_F(WaveDeviceTest, ResetWhileRunningReturnsEachBufferExactlyOnce) {
  TWaveIn in;  // "null" records silence as fast as buffers come back
  Buffers buffers;
  std::array<int, 4> added{}, done{};
  bool requeue = true;
  QObject::connect(&in, &TWaveDevice::Done, [&](TWaveHeader* h) {
    ++done[static_cast<std::size_t>(buffers.IndexOf(h))];
    if (requeue && in.AddBuffer(h) == MMSYSERR_NOERROR)
      ++added[static_cast<std::size_t>(buffers.IndexOf(h))];
  });
  ASSERT_EQ(in.OpenPcm("null"), MMSYSERR_NOERROR);
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(in.AddBuffer(&buffers.Headers[i]), MMSYSERR_NOERROR);
    ++added[i];
  }
  ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return done[0] >= 20; }));
  requeue = false;
  ASSERT_EQ(in.Reset(), MMSYSERR_NOERROR);
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
  QCoreApplication::processEvents();
  EXPECT_EQ(done, added);
  for (const auto& h : buffers.Headers) EXPECT_FALSE(h.InQueue);
}

TEST_F(WaveDeviceTest, DestroyingARunningDeviceIsClean) {
  Buffers buffers;
  {
    TWaveIn in;
    ASSERT_EQ(in.OpenPcm("null"), MMSYSERR_NOERROR);
    for (auto& h : buffers.Headers) ASSERT_EQ(in.AddBuffer(&h), MMSYSERR_NOERROR);
    ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
    TWaveOut out;
    ASSERT_EQ(out.OpenPcm("orme_play"), MMSYSERR_NOERROR);
  }
  QCoreApplication::processEvents();  // nothing is delivered to the dead objects
}
