#!/usr/bin/env bash
# Scenarios that prove nothing are refused: a folder, /dev/null, a FIFO, an empty or comment-only
# file, and a run that checks nothing all exit 1 with a reason; an advance too long to ever end
# is refused at its line. None may hang.
# Usage: bad_scenarios.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run FILE WANT: the run must end within 20 s with exit 1 and WANT in its last line.
run() {
  local out rc
  out=$(timeout 20 "$game" --headless --assets "$assets" --scenario "$1" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fail "$1: exit $rc (want 1): $out"
  printf '%s\n' "$out" | tail -n 1 | grep -qF -- "$2" || fail "$1: last line does not say '$2': $out"
}

mkfifo "$work/fifo.scn"
: > "$work/empty.scn"
printf '# only a comment\n\n' > "$work/comments.scn"
printf 'pref set Coins 5\nadvance 1\n' > "$work/unchecked.scn"
printf 'advance 1e300\nexpect pref Coins absent\n' > "$work/forever.scn"
printf 'frames 2000000000\nexpect pref Coins absent\n' > "$work/frames.scn"
printf 'advance -1\nexpect pref Coins absent\n' > "$work/negative.scn"

run "$work" "cannot read the scenario file: is a directory"
run /dev/null "cannot read the scenario file: is a device"
run "$work/fifo.scn" "cannot read the scenario file: is a FIFO"
run "$work/missing.scn" "cannot read the scenario file: not found"
run "$work/empty.scn" "no expectations: a scenario must check something"
run "$work/comments.scn" "no expectations"
run "$work/unchecked.scn" "no expectations"
run "$work/forever.scn" "line 1: advance 1e300: error: cannot advance by more than 3600 s at once"
run "$work/frames.scn" "line 1: frames 2000000000: error: cannot run more than 216000 frames at once"
run "$work/negative.scn" "error: cannot advance by a negative time"

# One expectation is enough to pass.
printf 'pref set Coins 5\nexpect pref Coins 5\n' > "$work/ok.scn"
"$game" --headless --assets "$assets" --scenario "$work/ok.scn" | tail -n 1 | grep -q "all 1 expectations hold" || fail "a checked run did not pass"
echo "1 passed, 0 failed"
