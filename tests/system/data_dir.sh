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

# A windowed start sets the game up while its window opens: an unusable folder still stops it
# with the folder's message, told instead of a missing display, and closes a window that opened.
for display in none virtual; do
  if [ $display = none ]; then
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --assets "$assets" --data-dir "$work/file/sub" 2>&1)
    rc=$?
  elif command -v xvfb-run >/dev/null 2>&1 && command -v timeout >/dev/null 2>&1; then
    out=$(LP_NUM_THREADS=2 timeout 30 xvfb-run -a -s "-screen 0 640x480x24" "$game" --assets "$assets" \
      --data-dir "$work/file/sub" 2>&1)
    rc=$?
  else
    continue
  fi
  [ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "windowed ($display display): unusable data folder accepted (exit $rc)"
  echo "$out" | grep -q "$work/file/sub" || fail "windowed ($display display): message does not name the folder: $out"
  echo "$out" | grep -q "No display" && fail "windowed ($display display): the display was blamed: $out"
done

# Bad options are refused with a message.
"$game" --bogus >/dev/null 2>&1 && fail "unknown option accepted"
echo "1 passed, 0 failed"
