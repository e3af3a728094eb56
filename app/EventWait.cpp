#include "app/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool WaitForEvents(int Ms, const std::function<bool()>& Done) {
  const QDeadlineTimer deadline(Ms);
  const auto done = [&Done] { return Done && Done(); };
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!done()) QThread::msleep(1);
  }
  return true;
}
