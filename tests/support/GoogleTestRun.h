#pragma once

// Runs the GoogleTest cases of a test program for ctest, which tells a
// skipped test from a passed one only by the exit code: every GoogleTest
// program's main ends with it (GoogleTestMain.cpp is that main for those
// with none of their own).

// RUN_ALL_TESTS, but the exit code that ctest counts as skipped
// (ORME_SKIPPED_EXIT_CODE, cmake/TestSkips.cmake) for a run that skipped
// every test it ran and failed none. Call it after
// testing::InitGoogleTest.
int RunGoogleTests();
