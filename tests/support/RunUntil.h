#pragma once

// Processes events until Done, for at most Ms; false when it never came.

#include <QDeadlineTimer>
#include <QTest>

template <class Condition>
bool RunUntil(Condition Done, int Ms = 20000) {
  QDeadlineTimer deadline(Ms);
  while (!Done() && !deadline.hasExpired()) QTest::qWait(2);
  return Done();
}
