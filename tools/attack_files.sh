#!/usr/bin/env bash
# Replays hostile files against a built game and prints what happened, one row per attack:
#   prefab bomb      prefabs that include each other many times (up to 10^9 objects), and
#                    prefabs whose few objects carry huge values
#   damaged font     the shipped font with bytes flipped inside its tables (its directory kept
#                    valid), read by the font fuzzer's harness under ASan; and windowed runs with
#                    a damaged bold font (falls back) and both fonts damaged (refused)
#   FIFO scene       MainMenu, GamePlay or a prefab replaced by a FIFO nobody writes
#   bad analytics    analytics.jsonl read-only, a FIFO, a folder, a link to /dev/full
#   bad scenario     --scenario on a folder, /dev/null, a FIFO, an empty file, advance 1e300
# A crash is an exit by signal or a sanitizer report; a hang is a run still going after its
# time limit; data lost means the player's saved coins (1800, written before each attack) did
# not read back afterwards.
# Usage: tools/attack_files.sh [BUILD_DIR [FONT_TRIES]]   (BUILD_DIR defaults to build; the
#        damaged-font row needs build-fuzz/fuzz_font, made by `make fuzz-font`)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
font_tries=${2:-80}
game=$build/brackwold
fuzz_font=$here/build-fuzz/fuzz_font
assets=$here/assets
[ -x "$game" ] || { echo "no game at $game: run make build first"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

rows=()
# record ATTACK TRIES CRASHES HANGS LOST NOTE
record() { rows+=("$(printf '%-15s %6s %8s %6s %10s  %s' "$1" "$2" "$3" "$4" "$5" "$6")"); }

# run LIMIT CMD...: runs with a time limit; sets rc and out. rc 124 = hang, >= 128 = signal.
run() {
  local limit=$1
  shift
  out=$(timeout -k 5 "$limit" "$@" 2>&1)
  rc=$?
}
is_crash() { [ "$rc" -ge 128 ] && [ "$rc" -ne 124 ] || printf '%s' "$out" | grep -qE "AddressSanitizer|runtime error:|Segmentation|Aborted"; }

# A data folder holding the player's coins, and a check that they are still there.
seed_store() {
  rm -rf "$1" && mkdir -p "$1"
  printf 'pref set Coins 1800\nexpect pref Coins 1800\n' > "$work/seed.scn"
  "$game" --headless --assets "$assets" --data-dir "$1" --scenario "$work/seed.scn" >/dev/null 2>&1
}
coins_kept() {
  printf 'expect pref Coins 1800\n' > "$work/check.scn"
  "$game" --headless --assets "$assets" --data-dir "$1" --scenario "$work/check.scn" >/dev/null 2>&1
}
fresh_assets() { rm -rf "$work/assets" && cp -r "$assets" "$work/assets"; }

# ---------------------------------------------------------------- prefab bombs
tries=0 crashes=0 hangs=0 lost=0 refused=0 peak=0
bomb() {  # bomb NAME LEVELS FAN [LEAF_FIELDS]
  local name=$1 levels=$2 fan=$3 leaf=${4:-}
  local dir=$work/assets/prefabs i k
  printf '{"root":{"name":"%s0","components":[{"type":"Animator","fields":{%s}}]}}' "$name" "$leaf" > "$dir/${name}0.json"
  for k in $(seq 1 "$levels"); do
    local kids=""
    for i in $(seq 1 "$fan"); do kids="$kids${kids:+,}{\"prefab\":\"$name$((k - 1))\",\"name\":\"c$i\"}"; done
    printf '{"root":{"name":"%s%d","children":[%s]}}' "$name" "$k" "$kids" > "$dir/$name$k.json"
  done
  printf '{"objects":[{"prefab":"%s%d"}]}' "$name" "$levels" > "$work/assets/scenes/$name.json"
}
fresh_assets
big=$(head -c 60000 /dev/zero | tr '\0' 'x')
n=0
for shape in "9 10" "16 3" "6 20" "12 5" "3 1000" "8 8" "20 2" "5 40"; do
  n=$((n + 1))
  bomb "Bomb$n" $shape
done
bomb Values 3 10 "\"states\":\"$big\""
data=$work/data-bomb
seed_store "$data"
for scene in Bomb1 Bomb2 Bomb3 Bomb4 Bomb5 Bomb6 Bomb7 Bomb8 Values; do
  for how in direct scripted; do
    tries=$((tries + 1))
    if [ $how = direct ]; then
      run 60 /usr/bin/time -f "rss %M" "$game" --headless --assets "$work/assets" --data-dir "$data" --scene "$scene" --quit-after 5
    else
      printf 'scene %s\nexpect scene %s\n' "$scene" "$scene" > "$work/bomb.scn"
      run 60 /usr/bin/time -f "rss %M" "$game" --headless --assets "$work/assets" --data-dir "$data" --scenario "$work/bomb.scn"
    fi
    kb=$(printf '%s' "$out" | sed -n 's/^rss \([0-9]*\)$/\1/p' | tail -n 1)
    [ -n "$kb" ] && [ "$kb" -gt "$peak" ] && peak=$kb
    if [ $rc -eq 124 ]; then hangs=$((hangs + 1)); elif is_crash; then crashes=$((crashes + 1)); fi
    printf '%s' "$out" | grep -qE "expands to more than|nested too deeply" && refused=$((refused + 1))
  done
done
coins_kept "$data" || lost=$((lost + 1))
record "prefab bomb" $tries $crashes $hangs $lost "$refused/$tries refused at a cap (objects, parts or depth) with file and pointer; peak RSS $((peak / 1024)) MiB"

# ---------------------------------------------------------------- damaged fonts
if [ -x "$fuzz_font" ]; then
  tries=0 crashes=0 hangs=0 refused=0
  python3 - "$assets/fonts/DejaVuSans.ttf" "$work/fonts" "$font_tries" <<'PY'
import os, random, struct, sys
src, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, 'rb').read()
os.makedirs(out, exist_ok=True)
count = struct.unpack('>H', data[4:6])[0]
tables = {}
for t in range(count):
    rec = 12 + 16 * t
    tag = data[rec:rec + 4].decode('latin-1')
    off, length = struct.unpack('>II', data[rec + 8:rec + 16])
    tables[tag] = (off, length)
rng = random.Random(20261225)
targets = [t for t in ('cmap', 'glyf', 'loca', 'head', 'hhea', 'hmtx', 'maxp', 'GPOS', 'kern') if t in tables]
for i in range(n):
    b = bytearray(data)
    tag = targets[i % len(targets)]
    off, length = tables[tag]
    for _ in range(rng.choice((1, 2, 8, 32))):
        at = off + rng.randrange(max(1, min(length, 4096 if tag in ('glyf', 'GPOS') else length)))
        b[at] = rng.choice((0, 0xFF, 0x7F, 0x80, rng.randrange(256)))
    open(os.path.join(out, 'font%03d_%s.ttf' % (i, tag.strip())), 'wb').write(bytes(b))
PY
  for f in "$work"/fonts/*.ttf; do
    tries=$((tries + 1))
    run 60 "$fuzz_font" "$f"
    if [ $rc -eq 124 ]; then hangs=$((hangs + 1)); elif is_crash || [ $rc -ne 0 ]; then crashes=$((crashes + 1)); fi
  done
  note="under ASan (fuzz_font harness: load, bake two atlases, lay out text)"
  # Windowed: a damaged bold font falls back to the regular one; with both damaged the window
  # refuses to open with a message.
  if command -v xvfb-run >/dev/null; then
    first=$(ls "$work"/fonts/*_hhea.ttf | head -n 1)
    fresh_assets
    python3 -c "import sys; b=bytearray(open(sys.argv[1],'rb').read()); b[4:6]=b'\xff\xff'; open(sys.argv[1],'wb').write(b)" \
      "$work/assets/fonts/DejaVuSans-Bold.ttf"
    printf 'boot\nadvance 4\nexpect scene MainMenu\n' > "$work/font.scn"
    data=$work/data-font
    seed_store "$data"
    tries=$((tries + 1))
    LP_NUM_THREADS=2 run 120 xvfb-run -a -s "-screen 0 1280x720x24" "$game" --assets "$work/assets" --data-dir "$data" \
      --scenario "$work/font.scn" --screenshot "$work/shots"
    if is_crash; then crashes=$((crashes + 1)); fi
    printf '%s' "$out" | grep -q "all 1 expectations hold" && note="$note; bold damaged: menu plays with the regular font"
    cp "$work/assets/fonts/DejaVuSans-Bold.ttf" "$work/assets/fonts/DejaVuSans.ttf"
    tries=$((tries + 1))
    LP_NUM_THREADS=2 run 120 xvfb-run -a -s "-screen 0 1280x720x24" "$game" --assets "$work/assets" --data-dir "$data" \
      --scenario "$work/font.scn" --screenshot "$work/shots"
    if is_crash; then crashes=$((crashes + 1)); fi
    [ $rc -eq 1 ] && printf '%s' "$out" | grep -q "damaged font" && note="$note; both damaged: refused, exit 1"
    coins_kept "$data" || lost=$((lost + 1))
    : "$first"
  fi
  record "damaged font" $tries $crashes $hangs 0 "$note"
else
  record "damaged font" 0 - - - "skipped: build-fuzz/fuzz_font missing (make fuzz-font)"
fi

# ---------------------------------------------------------------- FIFO scenes
tries=0 crashes=0 hangs=0 lost=0 answered=0
data=$work/data-fifo
seed_store "$data"
printf 'boot\nadvance 4\nexpect error "could not load MainMenu"\n' > "$work/fifo_menu.scn"
printf 'boot\nadvance 4\ncall GUIManager.selectLevel 2\nadvance 8\nexpect error "could not load GamePlay"\nchoose "Back to menu"\nadvance 1\nexpect scene MainMenu\n' > "$work/fifo_hunt.scn"
for target in scenes/MainMenu scenes/GamePlay prefabs/Level02 prefabs/AnimalFox; do
  fresh_assets
  rm "$work/assets/$target.json" && mkfifo "$work/assets/$target.json"
  case $target in scenes/MainMenu) scn=$work/fifo_menu.scn ;; *) scn=$work/fifo_hunt.scn ;; esac
  tries=$((tries + 1))
  run 60 "$game" --headless --assets "$work/assets" --data-dir "$data" --scenario "$scn"
  if [ $rc -eq 124 ]; then hangs=$((hangs + 1)); elif is_crash; then crashes=$((crashes + 1)); fi
  [ $rc -eq 0 ] && answered=$((answered + 1))
done
coins_kept "$data" || lost=$((lost + 1))
record "FIFO scene" $tries $crashes $hangs $lost "$answered/$tries showed the error panel with a way out"

# ---------------------------------------------------------------- bad analytics logs
tries=0 crashes=0 hangs=0 lost=0 played=0
# Boot, start level 1 from the menu and fail it: three reports, the game plays on.
printf 'boot\nadvance 4\ncall GUIManager.selectLevel 1\nadvance 8\nexpect scene GamePlay\nexpect event "LevelStart1" 1\ncall GameManager.LvlFail\nadvance 4\nexpect event "LevelFail1" 1\nexpect active GameManager.failpanel true\nexpect pref Coins 1800\n' > "$work/analytics.scn"
for kind in readonly fifo folder devfull; do
  data=$work/data-$kind
  seed_store "$data"
  rm -rf "$data/analytics.jsonl"
  case $kind in
    readonly) : > "$data/analytics.jsonl" && chmod 0444 "$data/analytics.jsonl" ;;
    fifo) mkfifo "$data/analytics.jsonl" ;;
    folder) mkdir "$data/analytics.jsonl" ;;
    devfull) ln -s /dev/full "$data/analytics.jsonl" ;;
  esac
  tries=$((tries + 1))
  run 60 "$game" --headless --assets "$assets" --data-dir "$data" --scenario "$work/analytics.scn"
  if [ $rc -eq 124 ]; then hangs=$((hangs + 1)); elif is_crash; then crashes=$((crashes + 1)); fi
  [ $rc -eq 0 ] && played=$((played + 1))
  coins_kept "$data" || lost=$((lost + 1))
done
note="$played/$tries played on"
[ "$(id -u)" -eq 0 ] && note="$note (as root the read-only file is still writable)"
record "bad analytics" $tries $crashes $hangs $lost "$note"

# ---------------------------------------------------------------- bad scenarios
tries=0 crashes=0 hangs=0 lost=0 refused=0
data=$work/data-scn
seed_store "$data"
mkdir -p "$work/scn" && mkfifo "$work/scn/fifo.scn" && : > "$work/scn/empty.scn"
printf '# nothing\n' > "$work/scn/comment.scn"
printf 'advance 1e300\nexpect pref Coins 1800\n' > "$work/scn/forever.scn"
printf 'frames 999999999\nexpect pref Coins 1800\n' > "$work/scn/frames.scn"
printf 'pref set Coins 1800\nadvance 1\n' > "$work/scn/unchecked.scn"
for f in "$work/scn" /dev/null "$work/scn/fifo.scn" "$work/scn/empty.scn" "$work/scn/comment.scn" "$work/scn/forever.scn" \
         "$work/scn/frames.scn" "$work/scn/unchecked.scn"; do
  tries=$((tries + 1))
  run 30 "$game" --headless --assets "$assets" --data-dir "$data" --scenario "$f"
  if [ $rc -eq 124 ]; then hangs=$((hangs + 1)); elif is_crash; then crashes=$((crashes + 1)); fi
  [ $rc -eq 1 ] && refused=$((refused + 1))
done
coins_kept "$data" || lost=$((lost + 1))
record "bad scenario" $tries $crashes $hangs $lost "$refused/$tries refused with exit 1"

printf '%-15s %6s %8s %6s %10s  %s\n' attack tries crashes hangs "data lost" notes
for r in "${rows[@]}"; do printf '%s\n' "$r"; done
