#!/usr/bin/env bash
# A damaged save file is set aside untouched and the player is told on screen; the game then
# starts afresh and saves normally.
# Usage: damaged_save.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/data"
printf 'Coins=1800\n' > "$work/data/settings.db"
cat > "$work/told.scn" <<'SCN'
boot
expect notice "Your saved progress was damaged and has been set aside; starting afresh."
expect pref Coins absent
pref set Coins 5
SCN
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/told.scn" >/dev/null 2>"$work/err" \
  || fail "no notice for a damaged save: $("$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/told.scn" 2>&1)"
grep -q "settings.db.corrupt-1" "$work/err" || fail "the log does not name the rescued file: $(cat "$work/err")"
[ "$(cat "$work/data/settings.db.corrupt-1")" = "Coins=1800" ] || fail "the damaged file was changed"

# The next start is quiet and keeps what was saved.
printf 'boot\nexpect notice none\nexpect pref Coins 5\n' > "$work/quiet.scn"
"$game" --headless --assets "$assets" --data-dir "$work/data" --scenario "$work/quiet.scn" >/dev/null \
  || fail "the second start was not quiet or lost the new save"
echo "1 passed, 0 failed"
