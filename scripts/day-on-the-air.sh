#!/usr/bin/env bash
# A day on the air, measured: one station receives HOURS (default 24) of
# audio (noise at 20 dB SNR with a frame every three minutes, every fourth
# a file) through the ALSA file plugin fed from a pipe, as fast as it can
# take it. Prints the station's resident size at the start and after
# every hour of audio, with the CPU and wall time so far, then checks that
# every frame was decoded once and that the log and InBox hold exactly what
# was sent (the test's PASS or FAIL line). Needs a release build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORME_TESTS=ON
#   cmake --build build/release --target DayOnTheAirTest
#   bash scripts/day-on-the-air.sh [HOURS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-24}
build=${2:-$root/build/release}
# Qt Test would end a test function after five minutes.
ORME_AIR_DAY_HOURS=$hours QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=172800000 \
  "$build/tests/hardening/DayOnTheAirTest" wholeDay -maxwarnings 0
