#!/usr/bin/env bash
# ctest-counts.sh LOG: the tests that passed, failed and were skipped in the
# ctest run whose output is LOG, as "PASSED FAILED SKIPPED", from the summary
# at its end; nothing when LOG has no summary. ctest counts a skipped test
# among the passed ones in its summary line and lists it below, under "The
# following tests did not run:", marked "(Skipped)".
set -euo pipefail
log=$1
line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1) || true
[ -n "$line" ] || exit 0
failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
skipped=$(awk '/^The following tests did not run:/ { list = 1; next }
               list && !/^\t/ { list = 0 }
               list && /\(Skipped\)$/ { n++ }
               END { print n + 0 }' "$log")
echo "$((total - failed - skipped)) $failed $skipped"
