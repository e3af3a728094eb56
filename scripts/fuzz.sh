#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh <target> [seconds] [corpus dir]
# Crashing inputs land in build/fuzz/crashes/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=${1:?usage: scripts/fuzz.sh <target> [seconds] [corpus dir]}
seconds=${2:-60}
corpus=${3:-build/fuzz/corpus/$target}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORME_FUZZ=ON -DORME_TESTS=OFF -DORME_BENCH=OFF -DORME_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "$target"
mkdir -p "$corpus" "build/fuzz/crashes/$target"
exec "build/fuzz/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="build/fuzz/crashes/$target/" "$corpus"
