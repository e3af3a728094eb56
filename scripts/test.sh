#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test twice: once in
# an optimised build with gcc and once under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang, so that both compilers keep the code
# free of warnings (they are errors here). Ends with the line
# "N passed, N failed, N skipped": a test skipped on purpose (a gate row that
# only the optimised suite runs, a tool that is not installed) is neither
# passed nor failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh || { echo "0 passed, 1 failed, 0 skipped"; exit 1; }

jobs=$(nproc)
passed=0
failed=0
skipped=0

# suite <build dir> <cmake options...>: configures, builds and runs ctest,
# adding its counts to the totals; a build that fails counts as one failure.
suite() {
  local dir=$1; shift
  if ! cmake -S . -B "$dir" -G Ninja -DORME_TESTS=ON -DORME_WERROR=ON "$@"; then
    failed=$((failed + 1)); return
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    failed=$((failed + 1)); return
  fi
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$log"
  local counts good bad skip
  counts=$(bash scripts/ctest-counts.sh "$log")
  if [ -z "$counts" ]; then
    grep -q 'No tests were found' "$log" && return
    failed=$((failed + 1)); return
  fi
  read -r good bad skip <<<"$counts"
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
}

mkdir -p build
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Neither suite builds the benchmarks, which no test runs; line tables are
# all the debug information a failing test's backtrace needs.
suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORME_BENCH=OFF -DORME_LINE_TABLES=ON \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORME_SANITIZE=ON -DORME_BENCH=OFF -DORME_LINE_TABLES=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
