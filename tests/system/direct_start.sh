#!/usr/bin/env bash
# Options out of range are refused, and a direct start (--scene GamePlay --level N --rifle K)
# plays on a copy of the saved progress: the player's saves are exactly as before afterwards.
# It meets the game as a normal start does: the first scene's ad manager and analytics reporter
# are up, so nothing in the hunt trips over them and the level start is reported.
# Usage: direct_start.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'pref set Coins 1800\npref set levelNumber 2\npref set CurrentPlayer 1\npref set LevelPlayed 2\nexpect pref Coins 1800\n' > "$work/seed.scn"
printf 'expect pref Coins 1800\nexpect pref levelNumber 2\nexpect pref CurrentPlayer 1\nexpect pref LevelPlayed 2\n' > "$work/check.scn"
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/seed.scn" >/dev/null || fail "seed run"

for bad in "--level 0" "--level 21" "--level -5" "--level 3x" "--rifle -1" "--rifle 7" "--rifle 99"; do
  # shellcheck disable=SC2086
  out=$("$game" --headless --assets "$assets" --data-dir "$work/data" --scene GamePlay $bad --quit-after 0.2 2>&1)
  rc=$?
  [ $rc -ne 0 ] || fail "'$bad' accepted"
  opt=${bad%% *}
  echo "$out" | grep -q -- "$opt" || fail "'$bad': the message does not name $opt: $out"
done

out=$("$game" --headless --assets "$assets" --data-dir "$work/data" --scene GamePlay --level 7 --rifle 3 --quit-after 0.5 2>&1) \
  || fail "direct start failed: $out"
echo "$out" | grep -q "scene: GamePlay" || fail "direct start did not reach GamePlay: $out"
if echo "$out" | grep -q "null reference"; then fail "a service was missing: $out"; fi
grep -q '"LevelStart7"' "$work/data/analytics.jsonl" || fail "no LevelStart7 in the analytics log"
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/check.scn" >/dev/null \
  || fail "a direct start changed the saved progress: $("$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/check.scn")"
echo "1 passed, 0 failed"
