#!/usr/bin/env bash
# The running cost of the real program under an X server: PROGRAM (default
# build/release/app/orme) starts on a private Xvfb display with a settings
# folder of its own, receiving at real time with the waterfall, the vector
# display and the level meter shown: its sound input is the ALSA file plugin
# reading from a named pipe that the tests' day writer plays a day into
# (noise at 20 dB with a frame every 20 s), passed on in whole input buffers.
# After a settling time, prints the CPU time of the program's process (every
# thread) over SECONDS (default 60) of wall time, in per cent of one core.
# Two runs side by side on different DISPLAY numbers compare two builds
# under the same load. INBOX_FILES (default 0) empty files wait in the InBox
# from the start, as they do at a station that has received for a while.
# PROGRAM may also be build/bench/bench/platform_floor, which takes the
# same sound input and paints the same areas with no signal processing:
# the platform's own share of the program's cost; it writes no settings.
# Needs Xvfb and a release build with the tests:
#   cmake --build build/release --target orme orme_air_day_writer
#   bash scripts/cpu-under-x.sh [PROGRAM] [SECONDS] [DISPLAY_NUMBER] [INBOX_FILES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/app/orme}")
seconds=${2:-60}
display=${3:-57}
inbox_files=${4:-0}
writer=$root/build/release/tests/hardening/daywriter/orme_air_day_writer
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/data/Orme"
mkfifo "$work/day" "$work/played"
# Held open for reading and writing, so that neither end waits for the
# other to open.
exec 8<>"$work/played" 9<>"$work/day"
cat >"$work/asound.conf" <<CONF
pcm.!default { type file slave.pcm "null" file "/dev/null" infile "$work/day" format "raw" }
pcm.null { type null }
CONF
# The keys of the day writer's frames, so that its frames are decoded.
printf '[Network]\nBuiltInKeyWord1=%s\nBuiltInKeyWord2=%s\nDefaultContactListPassword=%s\n' \
  'network key word one, 32 chars!!' 'network key word two, 32 chars!!' \
  'a password of 24 chars!!' >"$work/data/Orme/orme-network.ini"

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb ALSA_CONFIG_PATH="$work/asound.conf" \
  XDG_DATA_HOME="$work/data" HOME="$work"

# A first start writes the settings file; then the receiver, the waterfall
# and the vector display are switched on in it, in a large window, and the
# PTT port is switched off, so that two runs side by side do not contend
# for one serial port (the second would show a box the first does not).
"$program" >/dev/null 2>&1 &
first=$!
sleep 3
kill -TERM "$first"
wait "$first" || true
settings=$work/data/Orme/Ormel.ini
if [ -f "$settings" ]; then
  sed -i -e 's/^Width=.*/Width=1200/' -e 's/^Height=.*/Height=800/' -e 's/^SpectrWidth=.*/SpectrWidth=700/' \
    -e 's/^RX=.*/RX=1/' -e 's/^Waterfall=.*/Waterfall=1/' -e 's/^ShowVector=.*/ShowVector=1/' \
    -e 's/^WInDevice=.*/WInDevice=0/' -e 's/^PTTControlName=.*/PTTControlName=OFF/' \
    "$settings"
fi
if [ "$inbox_files" -gt 0 ] && [ -d "$work/data/Orme/InBox" ]; then
  (cd "$work/data/Orme/InBox" && seq -f "message %g.txt" "$inbox_files" | xargs -d '\n' touch)
fi

"$writer" "$work/played" paced $(((seconds + 60) / 20)) 20 20 1 48000 >/dev/null 2>&1 &
pids+=($!)
dd if="$work/played" of="$work/day" bs=4096 iflag=fullblock status=none &
pids+=($!)
"$program" >"$work/program.log" 2>&1 &
station=$!
pids+=("$station")
sleep 10
ticks() { awk '{print $14 + $15}' "/proc/$station/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v p="$program" \
  'BEGIN { printf "%s: %.2f %% of a core over %d s\n", p, t * 100 / hz / s, s }'
