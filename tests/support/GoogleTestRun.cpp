/*
 * Turns a clean run in which tests were skipped and none passed into ctest's skipped exit code.
 */
#include "tests/support/GoogleTestRun.h"

#include <gtest/gtest.h>

int RunGoogleTests() {
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  // A run with no tests skips none, so it keeps RUN_ALL_TESTS's own result.
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
    return ORME_SKIPPED_EXIT_CODE;
  return result;
}
