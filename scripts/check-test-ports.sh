#!/usr/bin/env bash
# Runs every window test (the Qt Test binaries of tests/app and
# tests/settings) under strace and fails when one of them, or a program it
# starts, opens one of the machine's serial or parallel ports or their UUCP
# lock files: the tests key only pseudo-terminals and ports in memory. Run
# it after a build: bash scripts/check-test-ports.sh [build dir]
# (build/release by default). Needs strace.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
command -v strace >/dev/null || { echo "strace is missing (apt-get install strace)"; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The machine's ports as the program would meet them; pseudo-terminals
# (/dev/pts/N, /dev/ptmx) and their locks (LCK..pts_N) are the tests' own.
serial='/dev/tty(S|USB|ACM|AMA)[0-9]+|/dev/serial/by-[a-z]+/[^"]+|/var/lock/LCK\.\.tty[^"]*'
parallel='/dev/parport[0-9]+'

tests=()
for t in "$build"/tests/app/*Test "$build"/tests/settings/*Test; do
  [ -x "$t" ] && tests+=("$t")
done
[ ${#tests[@]} -gt 0 ] || { echo "no window tests under $build"; exit 2; }

printf '%s\n' "${tests[@]}" | xargs -P 4 -I{} sh -c '
  name=$(basename {})
  QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=open,openat,openat2 \
    -o "'"$out"'/$name.trace" {} >"'"$out"'/$name.log" 2>&1
  echo "$?" >"'"$out"'/$name.rc"'

bad=0
for t in "${tests[@]}"; do
  name=$(basename "$t")
  if [ "$(cat "$out/$name.rc")" != 0 ]; then
    echo "$name: failed under strace (see its output below)"
    tail -n 20 "$out/$name.log"
    bad=1
  fi
  # Listing the ports reads /sys/class/tty, which is fine; opening them is
  # not. The program itself (started by ProgramStartTest) probes LPT1 to
  # LPT3 at every start, as it must; the window tests give it none.
  machine="\"($serial|$parallel)\""
  [ "$name" = ProgramStartTest ] && machine="\"($serial)\""
  hits=$(grep -Eo "open(at2?)?\([^,]*, $machine" "$out/$name.trace" | grep -Eo "$machine" | sort -u)
  if [ -n "$hits" ]; then
    echo "$name opens the machine's ports:"
    sed 's/^/  /' <<<"$hits"
    bad=1
  fi
done
[ "$bad" = 0 ] && echo "${#tests[@]} window tests, none opens a machine port"
exit "$bad"
