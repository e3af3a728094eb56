/*
 * Checks how frame timestamps become local time text: a stamp is decimal text whose digits above
 * the last five count days, and whose last five give the fraction of the day in
 * hundred-thousandths. The tests also cover the standard-time bias, the rejection of malformed and
 * out-of-range stamps, exact day-count and calendar round trips, and the file-name form of the
 * current time. Each test picks a zone through SetZone, and cleanup puts back UTC0. The
 * clock-setting test runs in a forked child that first gives up its right to set the clock.
 */
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "app/DateTime.h"
#include "shared/DayCount.h"

namespace {

void SetZone(const char* tz) {
  // Overwrite any existing TZ, then have tzset re-read it so that local-time conversions use the
  // new zone; in POSIX TZ strings "MSK-3" means UTC+3.
  setenv("TZ", tz, 1);
  tzset();
}

// 02:57:46.08 UTC on 18 December 2026 (day 46374 and 0.12345 of a day).
const std::string Winter = "4637412345";
// The same time of day on 1 July 2026 (day 46204).
const std::string Summer = "4620412345";

// Whether this process may set the clock.
bool MaySetClock() {
  // Version 3 with pid 0 queries the calling process and fills two 32-bit words, since capability
  // numbers run past 31.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  // A failed query counts as "may set", so the child exits with 2 and the test skips rather than
  // risking the clock.
  if (syscall(SYS_capget, &header, data) != 0) return true;
  // The capability's number divided by 32 picks the word, and the remainder picks the bit.
  return (data[CAP_SYS_TIME / 32].effective & (1u << (CAP_SYS_TIME % 32))) != 0;
}

// Gives up the right to set the clock for this process.
void DropClockRight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  // The bit is cleared from all three sets, so the right cannot be raised again from permitted;
  // the capset result is not checked, and MaySetClock tests afterwards whether the drop took.
  const unsigned mask = ~(1u << (CAP_SYS_TIME % 32));
  data[CAP_SYS_TIME / 32].effective &= mask;
  data[CAP_SYS_TIME / 32].permitted &= mask;
  data[CAP_SYS_TIME / 32].inheritable &= mask;
  syscall(SYS_capset, &header, data);
}

}  // namespace

class DateTimeTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { SetZone("UTC0"); }

  void frameTimeShowsInStandardLocalTime_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("text");
    // 0.12345 of a day is 10666.08 s, which is 02:57:46 UTC; three hours east gives 05:57:46.
    QTest::newRow("bias -180") << "MSK-3" << QString::fromStdString(Winter)
                               << "18.12.2026 05:57:46";
    QTest::newRow("bias 0") << "UTC0" << QString::fromStdString(Winter) << "18.12.2026 02:57:46";
    // Central Europe in July keeps its standard hour: 03:57, not 04:57.
    QTest::newRow("summer time ignored")
        << "CET-1CEST,M3.5.0,M10.5.0/3" << QString::fromStdString(Summer) << "01.07.2026 03:57:46";
    // EST5 is five hours behind UTC, so 02:57 becomes 21:57 on the previous day; December has no
    // daylight time.
    QTest::newRow("west of UTC, day before")
        << "EST5EDT,M3.2.0,M11.1.0" << QString::fromStdString(Winter) << "17.12.2026 21:57:46";
    // 23:30 UTC (0.97916..., 97917 units = 23:30:00.288) moves past midnight.
    QTest::newRow("next day") << "MSK-3"
                              << "4637497917"
                              << "19.12.2026 02:30:00";
    // One unit past midnight is 0.864 s: the fraction of a second is dropped.
    QTest::newRow("fraction dropped") << "UTC0"
                                      << "4637400001"
                                      << "18.12.2026 00:00:00";
    // Leading blanks are accepted, while the "trailing blank" row below is rejected.
    QTest::newRow("leading blanks") << "UTC0"
                                    << "  4637412345"
                                    << "18.12.2026 02:57:46";
  }

  void frameTimeShowsInStandardLocalTime() {
    QFETCH(QString, zone);
    QFETCH(QString, stamp);
    QFETCH(QString, text);
    SetZone(zone.toLatin1().constData());
    QCOMPARE(QString::fromStdString(TimestampToLocalText(stamp.toStdString())), text);
  }

  void standardBiasIgnoresDaylightSaving() {
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // In July, daylight time would give -120 minutes; only the standard offset is reported.
    QCOMPARE(StandardBiasMinutes(), -60);
    SetZone("MSK-3");
    QCOMPARE(StandardBiasMinutes(), -180);
  }

  void badTimeValuesRaiseAConversionError_data() {
    QTest::addColumn<QString>("stamp");
    QTest::newRow("letters") << "12a";
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("trailing blank") << "123 ";
    // Twenty digits overflow a 64-bit integer, and that is reported as malformed text rather than
    // out of range.
    QTest::newRow("too long") << "99999999999999999999";
  }

  void badTimeValuesRaiseAConversionError() {
    QFETCH(QString, stamp);
    const std::string s = stamp.toStdString();
    try {
      TimestampToLocalText(s);
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(std::string(e.what()), "'" + s + "' is not a valid integer value");
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetClockFromTimestamp(s));
  }

  void timeValuesBeyondTheCalendarAreRefused() {
    // The 64-bit extremes parse but lie beyond the calendar: text conversion throws, while
    // SetClockFromTimestamp returns false.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TimestampToLocalText("9223372036854775807"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, TimestampToLocalText("-9223372036854775808"));
    QVERIFY(!SetClockFromTimestamp("9223372036854775807"));
    // Day 0 is the epoch of the day count.
    QCOMPARE(TimestampToLocalText("0"), std::string("30.12.1899 00:00:00"));
  }

  void midnightValueSplitsToMidnight() {
    // What the clock is set to for day 46374 x 100000.
    const CivilTime t = CivilFromMilliseconds(StampMilliseconds(StampValue("4637400000")));
    QCOMPARE(t.Year, 2026);
    QCOMPARE(t.Month, 12);
    QCOMPARE(t.Day, 18);
    QCOMPARE(t.Hour + t.Minute + t.Second + t.Millisecond, 0);
  }

  void dayCountsMatchTheCalendar() {
    // A default CivilTime is day 0; -0.25 shows that times before the epoch count continuously
    // backwards.
    QCOMPARE(DayCountFromCivil(CivilTime{}), 0.0);
    QCOMPARE(DayCountFromCivil(CivilTime{1970, 1, 1}), double(UnixEpochDayCount));
    QCOMPARE(DayCountFromCivil(CivilTime{2000, 3, 1, 12}), 36586.5);
    QCOMPARE(DayCountFromCivil(CivilTime{1899, 12, 29, 18}), -0.25);
    const std::int64_t samples[] = {0, -1, 4006521600000, -59926608000000, 123456789012};
    for (const std::int64_t ms : samples) {
      QCOMPARE(MillisecondsFromCivil(CivilFromMilliseconds(ms)), ms);
    }
  }

  void nowTextIsTheLocalTimeAsAFileName() {
    QCOMPARE(DateTimeText(CivilTime{2027, 2, 1, 9, 5, 3}, '.'), std::string("01.02.2027 09.05.03"));
    SetZone("MSK-3");
    // Reading the clock before and after NowText lets the check pass even when a second boundary
    // falls in between.
    const std::time_t before = std::time(nullptr);
    const std::string now = NowText();
    const std::time_t after = std::time(nullptr);
    // UTC + 3 hours, in the DD.MM.YYYY HH.MM.SS form.
    const auto text = [](std::time_t t) {
      return DateTimeText(
          CivilFromMilliseconds((t + 3 * 3600) * 1000LL + UnixEpochDayCount * MsPerDay), '.');
    };
    QVERIFY2(now == text(before) || now == text(after), now.c_str());
  }

  void settingTheClockWithoutTheRightChangesNothing() {
    // A child process without the right tries; it never tries while it
    // still has the right, so the machine's clock is safe either way.
    const auto before = std::chrono::system_clock::now();
    // Forking keeps the dropped right, and any clock change, confined to the child.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      DropClockRight();
      if (MaySetClock()) _exit(2);
      // Exit 0 means the set was refused; 1 means it succeeded.
      _exit(SetClockFromTimestamp(Winter) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) QSKIP("could not give up the right to set the clock");
    QCOMPARE(WEXITSTATUS(status), 0);  // refused
    const auto drift = std::chrono::system_clock::now() - before;
    // A clock within five seconds of its earlier reading shows that nothing was set.
    QVERIFY(drift < std::chrono::seconds(5) && drift > std::chrono::seconds(-5));
  }
};

QTEST_MAIN(DateTimeTest)
#include "DateTimeTest.moc"
