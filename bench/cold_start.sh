#!/usr/bin/env bash
# Cold start to the first presented frame: the game's splash against a trivial SDL2 + GL
# program (build/startup_baseline), in interleaved rounds under one virtual display with Mesa's
# llvmpipe on two threads. Prints the median of each and their ratio. Each game start gets a
# fresh data folder (no stored GPU programs) unless WARM=1, which keeps one folder for all
# rounds after a first start that fills it.
# Usage: bench/cold_start.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="${1:-build}"
rounds="${2:-10}"
game="$build/brackwold"
base="$build/startup_baseline"
for f in "$game" "$base"; do [ -x "$f" ] || { echo "$f is missing (make build)"; exit 1; }; done
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)"; exit 1; }
export LP_NUM_THREADS=2 BW_ROUNDS="$rounds" BW_WARM="${WARM:-0}"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  game="$1"; base="$2"
  stamp() {  # milliseconds from launch to the first presented frame
    local start t
    start=$(date +%s%N)
    t=$(BW_REPORT_STARTUP=exit "$@" 2>/dev/null | sed -n "s/^first frame presented at unix ns //p")
    [ -n "$t" ] && echo $(( (t - start) / 1000000 ))
  }
  warm="$(mktemp -d)"
  [ "$BW_WARM" = 1 ] && stamp "$game" --data-dir "$warm" >/dev/null
  g=(); b=()
  for i in $(seq 1 "$BW_ROUNDS"); do
    b+=("$(stamp "$base")")
    if [ "$BW_WARM" = 1 ]; then dir="$warm"; else dir="$(mktemp -d)"; fi
    g+=("$(stamp "$game" --data-dir "$dir")")
  done
  median() { printf "%s\n" "$@" | sort -n | awk "{a[NR]=\$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}"; }
  mb=$(median "${b[@]}"); mg=$(median "${g[@]}")
  echo "baseline ms: ${b[*]}"
  echo "game ms:     ${g[*]}"
  awk -v g="$mg" -v b="$mb" "BEGIN {printf \"median baseline %s ms, game %s ms, ratio %.2f\n\", b, g, g / b}"
' _ "$game" "$base"
