#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/EventWait.h"

// The one event wait of the rooms: bounded, events handled meanwhile, and a
// wait of Ms over only once more than Ms milliseconds have passed on any
// millisecond clock started before it (the transmitter's lead relies on
// that: keyed, then more than 250 ms before the output opens).
class EventWaitTest : public QObject {
  Q_OBJECT

 private slots:
  void aWaitLastsMoreThanItsTime() {
    for (int i = 0; i < 200; ++i) {
      QElapsedTimer since;
      since.start();
      QVERIFY(!WaitForEvents(2));
      QVERIFY2(since.elapsed() > 2, qPrintable(QString::number(since.elapsed())));
    }
  }

  void eventsAreHandledUntilDone() {
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    QVERIFY(WaitForEvents(5000, [&] { return fired; }));
    QVERIFY(!WaitForEvents(0, [] { return false; }));
    QVERIFY(WaitForEvents(0, [] { return true; }));
  }
};

QTEST_MAIN(EventWaitTest)
#include "EventWaitTest.moc"
