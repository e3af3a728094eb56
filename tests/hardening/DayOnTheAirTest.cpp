// A short day on the air: five minutes of noise with a frame every 25 s,
// written by the day writer's process into a pipe that the station's
// sound input reads through the ALSA file plugin, faster than real time.
// Every frame is decoded once, no box is shown, and the log and InBox hold
// exactly what was sent.
//
// The whole day (24 hours, a frame every three minutes, with the
// station's resident size at its start, middle and end) is a measurement,
// not a test: scripts/day-on-the-air.sh runs wholeDay, which is skipped
// unless ORME_AIR_DAY_HOURS gives the hours to receive (and
// ORME_AIR_DAY_EVERY, when given, the seconds from frame to frame).

#include <QTest>
#include <cstdlib>

#include "tests/hardening/AirDay.h"
#include "tests/hardening/AirStation.h"

using namespace air_day;

namespace {

std::filesystem::path PipePath() {
  return std::filesystem::temp_directory_path() /
         ("orme-air-" + std::to_string(::getpid()) + ".raw");
}

// Receives the plan's day and checks what the station made of it.
// Progress hears the samples recorded now and then.
void ReceiveDay(const TPlan& Plan, const std::function<void(std::int64_t)>& Progress = {}) {
  TDayPipe pipe(Plan, PipePath(), ORME_AIR_DAY_WRITER);
  QVERIFY(pipe.IsOpen());
  TAirStation station("air", pipe);
  QVERIFY(station.Exposed);
  QVERIFY(station.Receive(Plan.TotalSamples(), 30000, Progress));
  QVERIFY(pipe.Written());
  QVERIFY2(station.Boxes->Texts.isEmpty(), qPrintable(station.Boxes->Texts.join('|')));
  QCOMPARE(station.Decoded(), Plan.Frames);
  QVERIFY(station.Close());
  QCOMPARE(ReadFile(station.LogFile()), ExpectedLog(Plan).Text());
  QVERIFY(station.InBox() == ExpectedInBox(Plan));
}

}  // namespace

class DayOnTheAirTest : public QObject {
  Q_OBJECT

 private slots:
  void everyFrameOnceAndNothingElse() {
    TPlan plan;
    plan.Frames = 12;
    plan.FrameEverySeconds = 25;
    ReceiveDay(plan);
  }

  // The measurement: the station's resident size at the start, then after
  // every hour of audio (the middle and the end among them), with the CPU
  // and wall time taken so far.
  void wholeDay() {
    const char* hours = std::getenv("ORME_AIR_DAY_HOURS");
    if (!hours) QSKIP("a measurement: scripts/day-on-the-air.sh");
    TPlan plan;
    if (const char* every = std::getenv("ORME_AIR_DAY_EVERY"))
      plan.FrameEverySeconds = std::atoi(every);
    plan.Frames = static_cast<int>(std::atof(hours) * 3600 / plan.FrameEverySeconds);
    QElapsedTimer wall;
    wall.start();
    const double cpuAtStart = CpuSeconds();
    std::int64_t nextHour = 0;
    ReceiveDay(plan, [&](std::int64_t recorded) {
      if (recorded < nextHour) return;
      nextHour += 3600 * Rate;
      std::printf("audio %6.2f h  resident %7ld kB  cpu %8.1f s  wall %8.1f s\n",
                  static_cast<double>(recorded) / Rate / 3600, ResidentKb(),
                  CpuSeconds() - cpuAtStart, static_cast<double>(wall.elapsed()) / 1000);
      std::fflush(stdout);
    });
    std::printf("end: %d frames, resident %ld kB, cpu %.1f s, wall %.1f s\n", plan.Frames,
                ResidentKb(), CpuSeconds() - cpuAtStart,
                static_cast<double>(wall.elapsed()) / 1000);
  }
};

QTEST_MAIN(DayOnTheAirTest)
#include "DayOnTheAirTest.moc"
