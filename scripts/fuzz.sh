#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them, then prints one line
# per target: executions, seconds, executions per wall and per processor
# second, coverage (libFuzzer's cov and ft), corpus size and what was found.
#   scripts/fuzz.sh [-t seconds] [-n executions] [-j parallel] [target...]
# With no target, every fuzz/fuzz_*.cpp is run. Each run ends after -t seconds
# (default 60) or -n executions, whichever comes first; -j targets run at once
# (default 1), each on one core.
#
# Corpora grow in build/fuzz/corpus/<target>/ and start from the inputs kept
# for the target's regression test, tests/*/data/<name>-regressions/ for
# fuzz_<name>. Crashing inputs land in build/fuzz/crashes/<target>/, the
# fuzzer's output in build/fuzz/logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=60
runs=-1
parallel=1
while getopts "t:n:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '2,5s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORME_FUZZ=ON -DORME_TESTS=OFF -DORME_BENCH=OFF -DORME_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$root/fuzz/coverage-ignorelist.txt" \
  >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"

# AddressSanitizer keeps 256 MB of freed memory from reuse by default; the
# coders allocate a few hundred KB of tables per run, so every run then
# touches fresh pages and a third of its time goes to page faults and
# zeroing. 16 MB still holds the frees of the last few dozen runs, so a
# use after free within a run, or from one run into the next, is still
# caught. Nor does it hand freed pages back to the system every few
# seconds: each hand-back flushes the page tables of every core and the next
# runs fault the pages in and clear them again, a tenth of the time of the
# targets that allocate most; a fuzzing process lives for one run of this
# script and its peak is small. An ASAN_OPTIONS of the caller's own is taken
# as it is.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}

# run <target>: one fuzzing run; its wall and processor seconds go to
# build/fuzz/logs/<target>.time.
run() {
  local target=$1 seeds=() TIMEFORMAT='%R %U %S'
  mkdir -p "build/fuzz/corpus/$target" "build/fuzz/crashes/$target" build/fuzz/logs
  for dir in tests/*/data/"${target#fuzz_}"-regressions; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  { time "build/fuzz/fuzz/$target" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$target/" "build/fuzz/corpus/$target" "${seeds[@]}" \
    >"build/fuzz/logs/$target.log" 2>&1; } 2>"build/fuzz/logs/$target.time" || true
}

# report <target>: the summary line of a finished run. Executions per second
# are given per wall second and per processor second (the two part on a
# machine busy with other work).
report() {
  local log=build/fuzz/logs/$1.log units real user sys last found
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  read -r real user sys <"build/fuzz/logs/$1.time"
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)
  found=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tr '\n' ' ')
  printf '%-20s %12s %8.0f %8.0f %8.0f %6s %7s %7s  %s\n' "$1" "${units:-?}" "$real" \
    "$(awk "BEGIN { print ${units:-0} / $real }")" \
    "$(awk "BEGIN { print ${units:-0} / ($user + $sys) }")" \
    "$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")" \
    "$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")" \
    "$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")" "${found:-nothing}"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run "$target" &
done
wait

printf '%-20s %12s %8s %8s %8s %6s %7s %7s  %s\n' target executions seconds "exec/s" \
  "/cpu-s" cov ft corpus found
for target in "${targets[@]}"; do report "$target"; done
