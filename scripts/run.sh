#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# Configured once (again only after a configuring that did not end): the
# build itself configures again when a CMakeLists.txt has changed, so a
# start after that only checks what is out of date.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build/release -j "$(nproc)" --target orme
exec build/release/app/orme "$@"
