// The device tests share one Qt application object: the wave and mixer objects
// deliver their notifications through the Qt event loop. Started with
// ORME_SHUTDOWN_CHILD set, the binary is the child program of the shut-down
// signal tests instead.

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <cstdlib>

#include "tests/support/GoogleTestRun.h"

int ShutdownSignalsChild();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (std::getenv("ORME_SHUTDOWN_CHILD") != nullptr) return ShutdownSignalsChild();
  testing::InitGoogleTest(&argc, argv);
  return RunGoogleTests();
}
