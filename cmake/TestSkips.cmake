# How ctest tells a skipped test from a passed one, for the tests' folders
# and for the test of the test command's count (tests/scripts). A GoogleTest
# case is skipped by its program's exit code (tests/support/GoogleTestRun.h);
# a Qt test program by its closing lines when it ran nothing but skipped
# functions (its initTestCase and cleanupTestCase pass in any case). The
# expression holds only where those lines end the output, so that a
# sanitizer's report after them still fails the test; a crash after them
# that prints nothing would count as skipped.
set(ORME_SKIPPED_EXIT_CODE 77)
set(ORME_QTEST_ALL_SKIPPED
  "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped, [0-9]+ blacklisted, [0-9]+ms\n\\*+ Finished testing of [^\n]*\\*+\n$")
