#!/usr/bin/env bash
# A missing or damaged menu or gameplay scene never leaves the player on the splash or the
# loading screen: the reason shows with a way out (back to the menu, or quit), and a headless
# run with nobody to answer stops with the reason and a non-zero exit.
# Usage: load_errors.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A copy of the assets with one scene file replaced: copy NAME [CONTENT|-] (- removes it).
copy() {
  rm -rf "$work/assets" && cp -r "$assets" "$work/assets"
  if [ "$2" = "-" ]; then rm "$work/assets/scenes/$1.json"; else printf '%s' "$2" > "$work/assets/scenes/$1.json"; fi
}
play() { timeout 60 "$game" --headless --assets "$work/assets" --scenario "$1" 2>/dev/null | tail -n 1; }

cat > "$work/menu.scn" <<'SCN'
boot
advance 4
expect scene Splash
expect error "The game could not load MainMenu"
expect choices "Quit"
choose "Quit"
expect quit true
SCN
for damage in - '{"objects": [' '{"objects":[{"prefab":"Nowhere"}]}'; do
  copy MainMenu "$damage"
  play "$work/menu.scn" | grep -q "all 4 expectations hold" || fail "menu scene '$damage': $(play "$work/menu.scn")"
done

cat > "$work/hunt.scn" <<'SCN'
boot
advance 4
expect scene MainMenu
call GUIManager.selectLevel 3
advance 8
expect scene MainMenu
expect error "The game could not load GamePlay"
expect choices "Back to menu" "Quit"
choose "Back to menu"
advance 1
expect scene MainMenu
expect error none
expect pref levelNumber 3
SCN
for damage in - '{"objects": [' '{"objects":[{"name":"A","components":[{"type":"Nope"}]}]}'; do
  copy GamePlay "$damage"
  play "$work/hunt.scn" | grep -q "all 7 expectations hold" || fail "gameplay scene '$damage': $(play "$work/hunt.scn")"
done

# Headless with no one to answer: the reason and exit 1, not a splash screen forever.
copy MainMenu -
out=$(timeout 30 "$game" --headless --assets "$work/assets" --data-dir "$work/data" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "headless run: exit $rc: $out"
echo "$out" | grep -q "cannot load the scene MainMenu" || fail "headless run does not say why: $out"
echo "1 passed, 0 failed"
