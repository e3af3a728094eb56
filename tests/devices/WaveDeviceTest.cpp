#include "devices/MMErrorText.h"
#include "devices/TAlsaStream.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"
#include "devices/WaveDevices.h"
#include "tests/devices/HangingPcm.h"
#include "tests/devices/ScriptedPcm.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BlockSamples = 2048;

// A private ALSA configuration for each test: "default" (unless a test
// gives its own, or "" for the two-channel one) and "null" discard or give
// silence, "orme_play" also writes what it plays to a raw file,
// "orme_capture" reads what it records from one, "orme_full" fails every
// few writes (its file is always full) and "orme_stereo" takes two
// channels only.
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
        << "pcm.orme_full { type file slave.pcm \"null\" file \"/dev/full\" format \"raw\" }\n"
        << "pcm.orme_stereo { " << stereo << " }\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    snd_config_update_free_global();
    RefreshWaveDevices();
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

// Keeps ALSA's own complaints about a device that fails on purpose off the
// test's output.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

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

// Plays Blocks buffers on an output, writing each played buffer again as the
// audio engine does, the first four at once.
struct Player {
  TWaveOut& Out;
  Recorder Rec;
  Buffers Data;
  std::size_t Written = 0;

  Player(TWaveOut& out, std::size_t blocks) : Out(out) {
    Rec.Attach(out);
    QObject::connect(&out, &TWaveDevice::Done, [this, blocks](TWaveHeader* h) {
      if (Written < blocks && Out.Write(h) == MMSYSERR_NOERROR) ++Written;
    });
  }
  std::uint32_t Start(const std::string& pcm) {
    if (const auto code = Out.OpenPcm(pcm); code != MMSYSERR_NOERROR) return code;
    for (auto& h : Data.Headers) {
      if (const auto code = Out.Write(&h); code != MMSYSERR_NOERROR) return code;
      ++Written;
    }
    return MMSYSERR_NOERROR;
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

// A failed opening says which device and why, in the system's words where
// it has any; one that works says nothing.
TEST_F(WaveDeviceTest, AFailedOpeningNamesTheDeviceAndTheReason) {
  TWaveOut out;
  Recorder rec;
  rec.Attach(out);
  const std::pair<std::function<std::uint32_t()>, std::string> cases[] = {
      {[&] { return out.OpenPcm("orme_missing"); }, "orme_missing: No such file or directory"},
      {[&] { return out.Open(99); }, "device 99: the device list has no such device"},
      {[&] { return out.OpenPcm("orme_stereo"); },
       "orme_stereo: it does not take 48000 Hz mono 16-bit samples"},
  };
  for (const auto& [open, text] : cases) {
    EXPECT_NE(open(), MMSYSERR_NOERROR) << text;
    EXPECT_EQ(out.OpenFailure(), text);
  }
  ASSERT_EQ(out.OpenPcm("null"), MMSYSERR_NOERROR);
  EXPECT_EQ(out.OpenFailure(), "");
  ASSERT_EQ(out.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.Events == "OC"; }));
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
      {"dsnoop:CARD=Device,DEV=0", "Input"},
  };
  EXPECT_EQ(SelectWavePcms(hints, TWaveDirection::Output),
            (std::vector<std::string>{"default", "plughw:CARD=PCH,DEV=0", "plughw:CARD=PCH,DEV=3",
                                      "plug:'dmix:CARD=PCH,DEV=0'"}));
  EXPECT_EQ(
      SelectWavePcms(hints, TWaveDirection::Input),
      (std::vector<std::string>{"default", "plughw:CARD=PCH,DEV=0", "plughw:CARD=Device,DEV=0",
                                "plug:'dsnoop:CARD=Device,DEV=0'"}));
  EXPECT_EQ(SelectWavePcms({}, TWaveDirection::Input), (std::vector<std::string>{"default"}));

  EXPECT_EQ(WaveDeviceName("plughw:CARD=PCH,DEV=0"), "plughw:PCH,0");
  EXPECT_EQ(WaveDeviceName("plug:'dsnoop:CARD=Device,DEV=0'"), "dsnoop:Device,0");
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

// A device whose stop does not return (a sound server stopped in
// mid-stream): reset and close return at once, every buffer handed back,
// and the close is told only once the device has let go. Given up, the
// device tells its owner nothing more, and it frees its stream when the
// stop returns, though the owner and its buffers are gone by then.
TEST_F(WaveDeviceTest, AStopThatHangsIsNotWaitedFor) {
  const auto gate = std::make_shared<TStopGate>();
  {
    auto buffers = std::make_unique<Buffers>();
    TWaveIn in(nullptr, HangingPcmDriver(gate));
    Recorder rec;
    rec.Attach(in);
    ASSERT_EQ(in.OpenPcm("default"), MMSYSERR_NOERROR);
    for (auto& h : buffers->Headers) ASSERT_EQ(in.AddBuffer(&h), MMSYSERR_NOERROR);
    ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
    ASSERT_TRUE(RunUntil([&] { return rec.DoneHeaders.size() == 1; }));
    ASSERT_EQ(in.Reset(), MMSYSERR_NOERROR);
    ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
    ASSERT_TRUE(RunUntil([&] { return gate->Holding() && rec.DoneHeaders.size() == 4; }));
    for (const auto& h : buffers->Headers) EXPECT_FALSE(h.InQueue);
    in.Abandon();
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.Events, "ODDDD");  // no close: the device still holds its stream
    EXPECT_EQ(gate->StreamsAlive(), 1);
    buffers.reset();
  }
  gate->Open();
  EXPECT_TRUE(gate->WaitAllDestroyed(5000));
}

// An opening that the device does not answer (a sound server stopped
// before it) fails in time as a busy device; the stream it makes when it
// comes back after all is closed again, and the object opens anew.
TEST_F(WaveDeviceTest, AnOpeningThatHangsIsGivenUp) {
  const auto gate = std::make_shared<TStopGate>();
  TWaveOut out(nullptr, HangingPcmDriver(gate, true));
  Recorder rec;
  rec.Attach(out);
  EXPECT_EQ(out.OpenPcm("default"), MMSYSERR_ALLOCATED);
  EXPECT_EQ(out.OpenFailure(), "default: it did not answer within 200 ms");
  EXPECT_TRUE(gate->Holding());
  EXPECT_FALSE(out.IsOpen());
  gate->Open();
  ASSERT_TRUE(RunUntil([&] { return gate->StreamsMade() == 1 && gate->StreamsAlive() == 0; }));
  EXPECT_EQ(rec.Events, "");
  ASSERT_EQ(out.OpenPcm("default"), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return rec.Events == "OC"; }));
}

// A device whose opening hangs (here: one that records from a pipe nobody
// writes to; a stopped sound server does the same) does not hold the
// listing: it comes back listed as usable, and once its probe returns the
// list says what it found (this device takes two channels only).
TEST_F(WaveDeviceTest, DeviceListDoesNotWaitForADeviceThatHangs) {
  const fs::path pipe = Dir / "nobody.fifo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  WriteConfig("type file slave.pcm \"orme_stereo\" file \"/dev/null\" infile \"" + pipe.string() +
              "\" format \"raw\"");
  // Lets the opening through after 10 s if nothing else has, so that a
  // listing that waits for it ends, failing.
  std::promise<void> listed;
  std::thread rescue([&pipe, done = listed.get_future()] {
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
    if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  });
  ProbeWaveDevicesInBackground();
  const auto devices = ListWaveDevices(TWaveDirection::Input);
  listed.set_value();
  rescue.join();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices[0].Pcm, "default");
  EXPECT_TRUE(devices[0].Supported);
  // A writer lets the probe's opening through.
  const int writer = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ::close(writer);
  EXPECT_TRUE(RunUntil([&] { return !ListWaveDevices(TWaveDirection::Input)[0].Supported; }));
}

TEST_F(WaveDeviceTest, DeviceListIsProbedOnceAndFindsDevicesByName) {
  EXPECT_TRUE(ListWaveDevices(TWaveDirection::Output)[0].Supported);
  // The default device changes behind the list's back: the list stays as
  // the operator saw it until it is taken again.
  std::ofstream(Dir / "asound.conf") << "pcm.!default { type multi slaves.a { pcm { type null } "
                                        "channels 2 } bindings.0 { slave a channel 0 } "
                                        "bindings.1 { slave a channel 1 } }\n";
  snd_config_update_free_global();
  EXPECT_TRUE(ListWaveDevices(TWaveDirection::Output)[0].Supported);
  RefreshWaveDevices();
  EXPECT_FALSE(ListWaveDevices(TWaveDirection::Output)[0].Supported);

  RefreshWaveDevices();
  ProbeWaveDevicesInBackground();
  EXPECT_FALSE(ListWaveDevices(TWaveDirection::Output)[0].Supported);  // waits for the probe
  EXPECT_FALSE(ListWaveDevices(TWaveDirection::Input)[0].Supported);
  EXPECT_EQ(FindWaveDevice(TWaveDirection::Input, "default"), 0);
  EXPECT_EQ(FindWaveDevice(TWaveDirection::Input, "plughw:CARD=Gone,DEV=0"), -1);
}

TEST_F(WaveDeviceTest, PassingWriteErrorsDoNotStopPlayback) {
  // Every few blocks the device's file refuses a write (the sound server
  // path reports such hiccups as EIO).
  snd_lib_error_set_handler(QuietAlsa);
  constexpr std::size_t Blocks = 13;
  TWaveOut out;
  Player player(out, Blocks);
  EXPECT_EQ(player.Start("orme_full"), MMSYSERR_NOERROR);
  EXPECT_TRUE(RunUntil([&] { return player.Rec.DoneHeaders.size() == Blocks; }));
  EXPECT_EQ(player.Rec.Events, "O" + std::string(Blocks, 'D'));
  EXPECT_EQ(out.Close(), MMSYSERR_NOERROR);
  snd_lib_error_set_handler(nullptr);
}

// Each played buffer says how much of what was written up to its end the
// device was still to play when it came back: nothing on a card, whose
// ring no longer held it, a sound server's latency behind its plugin, and
// nothing known from a delay the device cannot tell. (The scripted device
// takes each buffer at once, so its end is all that has been written.)
TEST_F(WaveDeviceTest, PlayedBuffersSayWhatTheDeviceIsStillToPlay) {
  constexpr std::size_t Blocks = 8;
  static constexpr std::size_t Server = 10000;
  const struct {
    const char* what;
    std::function<long(std::size_t)> delay;
    std::function<std::size_t(std::size_t written)> unplayed;
  } cases[] = {
      {"card", {}, [](std::size_t) { return std::size_t{0}; }},
      {"server", [](std::size_t w) { return static_cast<long>(std::min(w, Server)); },
       [](std::size_t w) { return std::min(w, Server); }},
      {"no delay told", [](std::size_t) { return long{-EIO}; },
       [](std::size_t) { return std::size_t{0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TScriptedPcm device;
    device.DelayOf = c.delay;
    TWaveOut out(nullptr, device.Driver());
    std::vector<std::size_t> unplayed;
    // Before the player writes the buffer again, which clears what it said.
    QObject::connect(&out, &TWaveDevice::Done,
                     [&](TWaveHeader* h) { unplayed.push_back(h->SamplesUnplayed); });
    Player player(out, Blocks);
    ASSERT_EQ(player.Start("scripted"), MMSYSERR_NOERROR);
    ASSERT_TRUE(RunUntil([&] { return unplayed.size() == Blocks; }));
    for (std::size_t k = 0; k < Blocks; ++k)
      EXPECT_EQ(unplayed[k], c.unplayed((k + 1) * BlockSamples)) << k;
    EXPECT_EQ(out.Close(), MMSYSERR_NOERROR);
  }
}

// A card unplugged after six and a bit blocks: whatever the device holds
// comes back, then one failure, and the device closes as usual.
TEST_F(WaveDeviceTest, LostDeviceHandsBackEveryBufferThenFailsOnce) {
  for (const auto direction : {TWaveDirection::Output, TWaveDirection::Input}) {
    SCOPED_TRACE(direction == TWaveDirection::Input ? "input" : "output");
    TScriptedPcm card;
    card.HealthyFrames = 6 * BlockSamples + 100;
    card.Error = -ENODEV;
    std::unique_ptr<TWaveDevice> device;
    std::function<std::uint32_t(TWaveHeader*)> queue;
    if (direction == TWaveDirection::Input) {
      auto in = std::make_unique<TWaveIn>(nullptr, card.Driver());
      queue = [w = in.get()](TWaveHeader* h) { return w->AddBuffer(h); };
      device = std::move(in);
    } else {
      auto out = std::make_unique<TWaveOut>(nullptr, card.Driver());
      queue = [w = out.get()](TWaveHeader* h) { return w->Write(h); };
      device = std::move(out);
    }
    Recorder rec;
    rec.Attach(*device);
    Buffers buffers;
    std::size_t queued = 0;
    std::vector<std::size_t> recorded;
    QObject::connect(device.get(), &TWaveDevice::Done, [&](TWaveHeader* h) {
      recorded.push_back(h->SamplesRecorded);
      if (device->FailureCode() == 0 && queue(h) == MMSYSERR_NOERROR) ++queued;
    });
    ASSERT_EQ(device->OpenPcm("plughw:CARD=Device,DEV=0"), MMSYSERR_NOERROR);
    for (auto& h : buffers.Headers) {
      ASSERT_EQ(queue(&h), MMSYSERR_NOERROR);
      ++queued;
    }
    if (auto* in = dynamic_cast<TWaveIn*>(device.get())) {
      ASSERT_EQ(in->Start(), MMSYSERR_NOERROR);
    }
    ASSERT_TRUE(RunUntil([&] { return rec.Events.find('F') != std::string::npos; })) << rec.Events;

    // Every queued buffer came back before the failure, none is held.
    EXPECT_EQ(rec.DoneHeaders.size(), queued);
    EXPECT_EQ(rec.Events.back(), 'F');
    for (const auto& h : buffers.Headers) EXPECT_FALSE(h.InQueue);
    if (direction == TWaveDirection::Input) {
      ASSERT_GE(recorded.size(), 7u);
      EXPECT_EQ(recorded[5], BlockSamples);
      EXPECT_EQ(recorded[6], 100u);  // the buffer being filled, with what it got
    }
    EXPECT_EQ(device->FailureCode(), MMSYSERR_NODRIVER);
    EXPECT_EQ(queue(&buffers.Headers[0]), MMSYSERR_NODRIVER);
    EXPECT_EQ(device->Reset(), MMSYSERR_NOERROR);
    ASSERT_EQ(device->Close(), MMSYSERR_NOERROR);
    ASSERT_TRUE(RunUntil([&] { return rec.Events.back() == 'C'; }));
    EXPECT_EQ(std::count(rec.Events.begin(), rec.Events.end(), 'F'), 1);
    EXPECT_EQ(card.Opens(), 1);  // the reopening attempts found no card
  }
}

// A sound server that restarts fails every call for a while: the device is
// prepared again, then opened anew, and plays on; only when that fails too
// is it lost.
TEST_F(WaveDeviceTest, DeviceErrorsArePreparedThenReopenedThenFail) {
  struct Case {
    std::size_t FailingCalls;  // device calls and openings that fail in a row
    int Opens;                 // openings that succeeded in all
    bool Lost;
  };
  const Case cases[] = {
      {1, 1, false},  // one refused write: prepared again
      {4, 2, false},  // the three preparations fail too: opened anew
      {7, 2, false},  // and three openings: the fourth one works
      {8, 1, true},   // all four fail: lost
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FailingCalls);
    TScriptedPcm server;
    // Trouble begins in the fifth block: the first four are all written
    // before any can come back.
    server.HealthyFrames = 4 * BlockSamples + 1000;
    server.TroubleCalls = c.FailingCalls;
    server.ReopenCode = MMSYSERR_ALLOCATED;
    constexpr std::size_t Blocks = 10;
    TWaveOut out(nullptr, server.Driver());
    Player player(out, Blocks);
    ASSERT_EQ(player.Start("pulse"), MMSYSERR_NOERROR);
    const std::string& events = player.Rec.Events;
    ASSERT_TRUE(RunUntil([&] {
      return events.find('F') != std::string::npos || player.Rec.DoneHeaders.size() == Blocks;
    }));
    EXPECT_EQ(events.find('F') != std::string::npos, c.Lost) << events;
    EXPECT_EQ(server.Opens(), c.Opens);
    if (!c.Lost) {
      EXPECT_GE(server.Moved(), (Blocks - 4) * BlockSamples);
    }
    out.Reset();
    ASSERT_EQ(out.Close(), MMSYSERR_NOERROR);
  }
}

// Resuming after a suspend may sleep in the device for a second at a time;
// the owner's calls must not wait for it.
TEST_F(WaveDeviceTest, RecoveryLeavesTheOwnersCallsFree) {
  TScriptedPcm card;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  card.OnRecover = [&] {
    entered.set_value();
    released.wait();
  };
  card.FailNextRead(-ESTRPIPE);
  TWaveIn in(nullptr, card.Driver());
  Buffers buffers;
  ASSERT_EQ(in.OpenPcm("plughw:CARD=Device,DEV=0"), MMSYSERR_NOERROR);
  ASSERT_EQ(in.AddBuffer(&buffers.Headers[0]), MMSYSERR_NOERROR);
  ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
  ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto add = std::async(std::launch::async, [&] { return in.AddBuffer(&buffers.Headers[1]); });
  const bool free = add.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  release.set_value();
  EXPECT_TRUE(free);
  EXPECT_EQ(add.get(), MMSYSERR_NOERROR);
  in.Reset();
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
}

// A reset while the device is still starting takes the buffer back; the
// capture that follows the start records into none and returns it no
// second time.
TEST_F(WaveDeviceTest, ResetWhileTheDeviceStartsReturnsTheBufferOnce) {
  TScriptedPcm card;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  card.OnStart = [&] {
    entered.set_value();
    released.wait();
  };
  TWaveIn in(nullptr, card.Driver());
  Buffers buffers;
  int done = 0;
  QObject::connect(&in, &TWaveDevice::Done, [&](TWaveHeader*) { ++done; });
  ASSERT_EQ(in.OpenPcm("plughw:CARD=Device,DEV=0"), MMSYSERR_NOERROR);
  ASSERT_EQ(in.AddBuffer(&buffers.Headers[0]), MMSYSERR_NOERROR);
  ASSERT_EQ(in.Start(), MMSYSERR_NOERROR);
  ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  ASSERT_EQ(in.Reset(), MMSYSERR_NOERROR);
  release.set_value();
  // Time for the worker to go on from the start.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(in.Close(), MMSYSERR_NOERROR);
  QCoreApplication::processEvents();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(card.Moved(), 0u);
  EXPECT_FALSE(buffers.Headers[0].InQueue);
}

// A card device records for one handle only; the second input handle on
// it is the program's own and never reaches the device.
TEST_F(WaveDeviceTest, SecondInputOpenSharesTheDevice) {
  TScriptedPcm card;
  card.Exclusive = true;
  const std::string name = "plughw:CARD=Device,DEV=0";
  TWaveIn first(nullptr, card.Driver()), second(nullptr, card.Driver());
  Recorder firstRec, secondRec;
  firstRec.Attach(first);
  secondRec.Attach(second);
  Buffers buffers, spare;
  QObject::connect(&first, &TWaveDevice::Done, [&](TWaveHeader* h) {
    if (firstRec.DoneHeaders.size() < 8) first.AddBuffer(h);
  });
  ASSERT_EQ(first.OpenPcm(name), MMSYSERR_NOERROR);
  ASSERT_EQ(second.OpenPcm(name), MMSYSERR_NOERROR);
  EXPECT_EQ(card.Opens(), 1);
  EXPECT_EQ(second.AddBuffer(&spare.Headers[0]), MMSYSERR_NOERROR);
  EXPECT_EQ(second.Start(), MMSYSERR_ALLOCATED);  // it cannot record
  for (auto& h : buffers.Headers) ASSERT_EQ(first.AddBuffer(&h), MMSYSERR_NOERROR);
  ASSERT_EQ(first.Start(), MMSYSERR_NOERROR);
  ASSERT_TRUE(RunUntil([&] { return firstRec.DoneHeaders.size() >= 8; }));

  EXPECT_EQ(second.Close(), WAVERR_STILLPLAYING);
  ASSERT_EQ(second.Reset(), MMSYSERR_NOERROR);
  ASSERT_EQ(second.Close(), MMSYSERR_NOERROR);
  first.Reset();
  ASSERT_EQ(first.Close(), MMSYSERR_NOERROR);
  ASSERT_TRUE(
      RunUntil([&] { return secondRec.Events.back() == 'C' && firstRec.Events.back() == 'C'; }));
  EXPECT_EQ(secondRec.Events, "ODC");
  EXPECT_EQ(spare.Headers[0].SamplesRecorded, 0u);
  EXPECT_TRUE(secondRec.OnGuiThread);

  // With both closed, the next opening reaches the device again.
  ASSERT_EQ(second.OpenPcm(name), MMSYSERR_NOERROR);
  EXPECT_EQ(card.Opens(), 2);
  ASSERT_EQ(second.Close(), MMSYSERR_NOERROR);
}
