#!/usr/bin/env bash
# Instructions per drawn frame of a level's timedemo, counted by callgrind: the game's own work
# and the software rasteriser's, on every thread. Unlike frame rates on a shared machine, the
# count repeats to a fraction of a percent, so it shows what a change to drawing costs. Two runs
# of different lengths share the same start-up, so their difference is the frames alone: each
# starts from an empty data folder (no stored GPU programs) and draws at full resolution.
# Usage: bench/frame_instructions.sh [BRACKWOLD] [LEVEL] [FRAMES] [WIDTHxHEIGHT]   (two minutes
# at 1280x720, the default; about five at a phone's 2400x1080)
set -euo pipefail
game="${1:-build/brackwold}"
level="${2:-20}"
frames="${3:-20}"
size="${4:-1280x720}"
for tool in xvfb-run valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb valgrind)"; exit 1; }
done
export LP_NUM_THREADS=2
# Mesa's shader disk cache would make the count depend on what earlier runs left behind.
export MESA_SHADER_CACHE_DISABLE=true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
count() {
  xvfb-run -a -s "-screen 0 ${size}x24" valgrind --tool=callgrind --smc-check=all-non-file \
    --callgrind-out-file="$work/cg.$1.%p" "$game" --scene GamePlay --level "$level" --rifle 0 \
    --timedemo "$1" --window "$size" --render-scale 1 --data-dir "$(mktemp -d -p "$work")" >/dev/null 2>&1
  # %p keeps a forked child from overwriting the game's file; the game's own is the largest.
  local file
  file="$(ls -S "$work"/cg."$1".* | head -n 1)"
  callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
short="$(count 5)"
long="$(count $((5 + frames)))"
echo "level $level: $(( (long - short) / frames )) instructions per frame ($size, llvmpipe, LP_NUM_THREADS=2)"
