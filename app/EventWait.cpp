#include "app/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// The time is up once more than Ms whole milliseconds have passed, so that
// a wait of Ms lasts at least Ms as any millisecond clock reads it (the
// transmitter's lead must be over before the output opens).
bool WaitForEvents(int Ms, const std::function<bool()>& Done) {
  QElapsedTimer clock;
  clock.start();
  const auto done = [&Done] { return Done && Done(); };
  while (!done()) {
    if (clock.hasExpired(Ms)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!done()) QThread::msleep(1);
  }
  return true;
}
