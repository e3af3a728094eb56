// The main of the GoogleTest programs that have none of their own.

#include <gtest/gtest.h>

#include "tests/support/GoogleTestRun.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RunGoogleTests();
}
