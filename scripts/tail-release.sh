#!/usr/bin/env bash
# How much of a frame's signal a sound server still holds when the
# transmitter is released: starts SERVER (pulse: PulseAudio, heard through
# the pulse plugin of ALSA's plugins; pipewire: PipeWire with WirePlumber,
# heard through pipewire-alsa) as a session of its own in a private runtime
# folder, with one output at 48000 Hz (described below for each), and runs
# tail_release, which sends FRAMES frames through it and hears what the
# server plays. The servers are needed only here, not by the program or its
# tests; install them by hand:
#   apt-get install pulseaudio pulseaudio-utils          (pulse)
#   apt-get install pipewire pipewire-alsa wireplumber   (pipewire)
# (Debian's pulseaudio and pipewire-alsa exclude each other: one at a time.)
#   cmake --build build/release --target tail_release
#   bash scripts/tail-release.sh SERVER [FRAMES] [PROGRAM]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=${1:?pulse or pipewire}
frames=${2:-5}
program=$(realpath "${3:-$root/build/release/bench/tail_release}")
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Runs COMMAND until it succeeds, for 10 s at most.
await() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return; sleep 0.1; done
  echo "no server: $*" >&2
  exit 1
}

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run HOME=$work XDG_CONFIG_HOME=$work/config
export QT_QPA_PLATFORM=offscreen
unset PULSE_SERVER DBUS_SESSION_BUS_ADDRESS

case $server in
  pulse)
    # The sound card: a named pipe of CARD_BYTES (default 16384) that the
    # server fills on its own clock, read at the card's pace; each 10 ms of
    # 48000 Hz mono 16-bit samples is passed on to the heard pipe as it is
    # played. (With the server's clock left to the pipe instead, the server
    # counts the pipe in its latency but fills it in bursts that the
    # program's four output buffers do not keep up with.)
    cat >"$work/card.py" <<'PY'
import fcntl, os, sys, time
os.mkfifo(sys.argv[1])
fd = os.open(sys.argv[1], os.O_RDWR)  # keeps the pipe, and its size, for the server
fcntl.fcntl(fd, 1031, int(sys.argv[2]))  # F_SETPIPE_SZ
open(sys.argv[1] + ".ready", "w").close()
out, start, chunks = sys.stdout.buffer, time.monotonic(), 0
while True:
    chunks += 1
    time.sleep(max(0.0, start + chunks * 0.01 - time.monotonic()))
    data = b""
    while len(data) < 960:
        data += os.read(fd, 960 - len(data))
    out.write(data)
    out.flush()
PY
    mkfifo "$work/heard"
    exec 8<>"$work/heard"  # so that the card need not wait for its listener
    python3 "$work/card.py" "$work/card" "${CARD_BYTES:-16384}" >"$work/heard" &
    pids+=($!)
    await test -e "$work/card.ready"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$work/server.log" \
      -L "module-pipe-sink sink_name=air file=$work/card format=s16le rate=48000 channels=1 use_system_clock_for_timing=yes" \
      -L "module-native-protocol-unix" &
    pids+=($!)
    await pactl info
    pcm='type pulse'
    recorder="exec cat $work/heard"
    ;;
  pipewire)
    # A null sink driving the graph at 48000 Hz, in quanta of QUANTUM
    # (default 1024) samples, heard through its monitor, which hands over
    # each quantum as the graph runs it: a sample's time is known to within
    # a quantum. WirePlumber wants a session bus.
    mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/air.conf" <<CONF
context.properties = { default.clock.rate = 48000 default.clock.max-quantum = 8192
                       default.clock.quantum = ${QUANTUM:-1024} }
context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = air
             media.class = Audio/Sink audio.position = [ FL FR ]
             node.driver = true monitor.channel-volumes = true } }
]
CONF
    dbus-daemon --session --nofork --address="unix:path=$work/run/bus" &
    pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/run/bus
    await test -S "$work/run/bus"
    pipewire >"$work/server.log" 2>&1 &
    pids+=($!)
    await pw-cli info 0
    wireplumber >"$work/session.log" 2>&1 &
    pids+=($!)
    sleep 1
    pw-metadata -n settings 0 clock.force-quantum "${QUANTUM:-1024}" >/dev/null
    pcm='type pipewire playback_node "air"'
    recorder='exec pw-record --target air --rate 48000 --channels 1 --format s16 --latency 5ms -'
    ;;
  *)
    echo "unknown server $server" >&2
    exit 2
    ;;
esac

"$program" "$pcm" "$recorder" "$frames"
