#!/usr/bin/env bash
# A failing expectation ends the run with exit 1 and names the line, the expectation and what
# was seen as the last line printed.
# Usage: scenario_failure.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '# comment\npref set Coins 50\n\nexpect pref Coins 50\nexpect pref Coins 250\nexpect pref Coins 50\n' > "$work/f.scn"
out=$("$game" --headless --assets "$assets" --scenario "$work/f.scn")
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: exit $rc"; exit 1; }
last=$(printf '%s\n' "$out" | tail -n 1)
[ "$last" = "line 5: expect pref Coins 250: saw 50" ] || { echo "FAIL: last line was: $last"; exit 1; }
printf 'frobnicate\n' > "$work/g.scn"
"$game" --headless --assets "$assets" --scenario "$work/g.scn" | tail -n 1 | grep -q "^line 1: frobnicate: error: unknown command" || { echo "FAIL: unknown command"; exit 1; }
echo "1 passed, 0 failed"
