#!/usr/bin/env bash
# Saved settings outlive the process, and an unusable data folder stops the game at start.
# Usage: data_dir.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'pref set Coins 5\nexpect pref Coins 5\n' > "$work/write.scn"
printf 'expect pref Coins 5\n' > "$work/read.scn"
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/write.scn" >/dev/null || fail "write run"
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/read.scn" || fail "a second process did not see Coins 5"

# Each scripted run without --data-dir starts from an empty store.
"$game" --headless --assets "$assets" --scenario "$work/write.scn" >/dev/null || fail "fresh write run"
printf 'expect pref Coins absent\n' > "$work/fresh.scn"
"$game" --headless --assets "$assets" --scenario "$work/fresh.scn" || fail "scripted runs share a store"

# A data folder that cannot be created: a message naming it, and a non-zero exit.
touch "$work/file"
out=$("$game" --headless --assets "$assets" --data-dir "$work/file/sub" --scenario "$work/read.scn" 2>&1)
rc=$?
[ $rc -ne 0 ] || fail "unusable data folder accepted"
echo "$out" | grep -q "$work/file/sub" || fail "message does not name the folder: $out"

# Bad options are refused with a message.
"$game" --bogus >/dev/null 2>&1 && fail "unknown option accepted"
echo "1 passed, 0 failed"
