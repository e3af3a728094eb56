#!/usr/bin/env bash
# The test command's count: a small project of one test of each kind, with
# the skip rules of the project's own (cmake/TestSkips.cmake), run by ctest;
# scripts/ctest-counts.sh must read its summary as 2 passed (a test, a Qt
# program that skipped some functions only), 2 failed (a test, a Qt program
# that skipped all and then had a leak reported) and 2 skipped (a GoogleTest
# case, a Qt program that skipped all).
# Usage: TestCountsTest.sh <source root> <cmake> <ctest>
set -euo pipefail
root=$1 cmake=$2 ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

qt_totals() {  # passed skipped
  printf 'SKIP   : T::f() not here\nTotals: %s passed, 0 failed, %s skipped, 0 blacklisted, 5ms\n' "$1" "$2"
  printf '********* Finished testing of T *********\n'
}
{ echo '#!/bin/sh'; echo "cat <<'OUT'"; qt_totals 2 3; echo 'OUT'; } >"$work/qt-all-skipped.sh"
{ echo '#!/bin/sh'; echo "cat <<'OUT'"; qt_totals 3 1; echo 'OUT'; } >"$work/qt-some-skipped.sh"
{ echo '#!/bin/sh'; echo "cat <<'OUT'"; qt_totals 2 1
  echo '==1==ERROR: LeakSanitizer: detected memory leaks'; echo 'OUT'; echo 'exit 23'; } >"$work/qt-skipped-then-leak.sh"
printf '#!/bin/sh\necho "[  SKIPPED ] 1 test, listed below:"\nexit 77\n' >"$work/gtest-skipped.sh"

cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(counts NONE)
enable_testing()
include("$root/cmake/TestSkips.cmake")
add_test(NAME passes COMMAND sh -c "exit 0")
add_test(NAME fails COMMAND sh -c "exit 1")
add_test(NAME gtest_skipped COMMAND sh "$work/gtest-skipped.sh")
set_tests_properties(gtest_skipped PROPERTIES SKIP_RETURN_CODE \${ORME_SKIPPED_EXIT_CODE})
foreach(qt qt-all-skipped qt-some-skipped qt-skipped-then-leak)
  add_test(NAME \${qt} COMMAND sh "$work/\${qt}.sh")
  set_tests_properties(\${qt} PROPERTIES SKIP_REGULAR_EXPRESSION "\${ORME_QTEST_ALL_SKIPPED}")
endforeach()
CMAKE

"$cmake" -S "$work" -B "$work/build" >/dev/null
(cd "$work/build" && "$ctest" >"$work/ctest.log" 2>&1) || true
counts=$(bash "$root/scripts/ctest-counts.sh" "$work/ctest.log")
if [ "$counts" != "2 2 2" ]; then
  cat "$work/ctest.log"
  echo "counted \"$counts\" (passed failed skipped), not \"2 2 2\""
  exit 1
fi
echo "counted 2 passed, 2 failed, 2 skipped"
