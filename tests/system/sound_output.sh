#!/usr/bin/env bash
# The game's sound reaches the output device: SDL's "disk" driver writes what the game plays to
# a file in real time. The splash is silent; the menu's music must be heard after it, not clipped
# to full scale, and the game must close the device cleanly when asked to quit. Skipped (exit 77)
# when xvfb-run, timeout or python3 is missing.
# Usage: sound_output.sh BRACKWOLD ASSETS_DIR
set -euo pipefail
game="$1"
assets="$2"
. "$(dirname "$0")/common.sh"
require_tools "the sound output cannot be checked" xvfb-run timeout python3
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# SDL turns the interrupt into a quit request, so the game shuts down the way a player's quit does.
status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" xvfb-run -a -s "-screen 0 1280x720x24" \
  timeout --preserve-status -s INT 12 "$game" --assets "$assets" --data-dir "$out/data" >"$out/log.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -v "XDG_RUNTIME_DIR" "$out/log.txt" || true
  echo "FAILED: the game ended with status $status instead of quitting cleanly"
  exit 1
fi
python3 - "$out/sound.raw" <<'PY'
import array, math, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    samples.frombytes(f.read())
rate = 44100 * 2  # interleaved stereo samples a second
seconds = len(samples) // rate
if seconds < 5:
    sys.exit(f"FAILED: only {len(samples) / rate:.1f} s of sound were written")
levels = []
for s in range(seconds):
    part = samples[s * rate:(s + 1) * rate]
    levels.append(math.sqrt(sum(x * x for x in part[::7]) / len(part[::7])))
print("sound level each second:", " ".join(f"{l:.0f}" for l in levels))
if levels[0] > 1:
    sys.exit("FAILED: the splash should be silent")
if max(levels[3:]) < 1000:
    sys.exit("FAILED: no music after the splash")
full = sum(1 for x in samples if x in (32767, -32768))
if full > len(samples) // 1000:
    sys.exit(f"FAILED: {full} samples at full scale: the mix clips")
PY
