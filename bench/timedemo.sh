#!/usr/bin/env bash
# Whole-process measurements of the desktop game under a virtual display with Mesa's llvmpipe
# on two threads: timedemo frame rate of the busiest level at 1280x720, cold start to the first
# presented splash frame, and peak memory of a hunt.
# Usage: bench/timedemo.sh [BRACKWOLD] [FRAMES] [LEVEL] [WIDTHxHEIGHT]
# The world's drawing scale is chosen from the frame time unless RENDER_SCALE (auto or 0-1) is set.
set -euo pipefail
game="${1:-build/brackwold}"
frames="${2:-600}"
level="${3:-20}"
size="${4:-1280x720}"
export LP_NUM_THREADS=2
xvfb=(xvfb-run -a -s "-screen 0 ${size}x24")
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)"; exit 1; }

echo "== timedemo: level $level, $frames frames, $size, llvmpipe, LP_NUM_THREADS=2"
out="$(mktemp)"
"${xvfb[@]}" /usr/bin/time -v "$game" --scene GamePlay --level "$level" --rifle 0 --timedemo "$frames" \
  --window "$size" --render-scale "${RENDER_SCALE:-auto}" >"$out" 2>&1 || true
grep -E "^(last frame|median game|world drawn|frames )" "$out"
echo "== peak memory of the hunt"
grep "Maximum resident set size" "$out" | awk '{printf "peak RSS %.1f MB\n", $6 / 1024}'

echo "== cold start to the first presented splash frame (best of 5)"
best=""
for i in 1 2 3 4 5; do
  # The display server starts first; the clock starts just before the game is launched.
  line="$("${xvfb[@]}" bash -c 'start=$(date +%s%N); BW_REPORT_STARTUP=exit "$0" --data-dir "$(mktemp -d)" 2>/dev/null | sed -n "s/^first frame presented at unix ns //p" | while read t; do echo $(( (t - start) / 1000000 )); done' "$game")"
  [ -z "$line" ] && continue
  if [ -z "$best" ] || [ "$line" -lt "$best" ]; then best="$line"; fi
done
echo "cold start ms ${best:-unknown}"
rm -f "$out"
