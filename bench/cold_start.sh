#!/usr/bin/env bash
# Cold start to the first presented frame: the game's splash against a trivial SDL2 + GL program
# (build/startup_baseline), in interleaved rounds under one virtual display with Mesa's
# llvmpipe on two threads. Prints the median of each and their ratio. Each game start gets a
# fresh data folder (no stored GPU programs) unless WARM=1, which keeps one folder for all
# rounds after a first start that fills it. PHASES=1 also prints, for both programs, the median
# time from launch to each start-up phase they mark (BW_STARTUP_PHASES; see StartupPhases.h).
# AGAINST=OTHER_BUILD_DIR also starts that build's game in every round (a before/after check).
# Usage: bench/cold_start.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="${1:-build}"
rounds="${2:-10}"
game="$build/brackwold"
base="$build/startup_baseline"
other="${AGAINST:+$AGAINST/brackwold}"
for f in "$game" "$base" $other; do [ -x "$f" ] || { echo "$f is missing (make build)"; exit 1; }; done
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb)"; exit 1; }
export LP_NUM_THREADS=2 BW_ROUNDS="$rounds" BW_WARM="${WARM:-0}" BW_PHASES="${PHASES:-0}"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  game="$1"; base="$2"; other="$3"
  phases="$(mktemp)"
  [ "$BW_PHASES" = 1 ] && export BW_STARTUP_PHASES=1
  # Milliseconds from launch to the first presented frame; with phases, each phase is noted as
  # "WHO PHASE MS" in $phases.
  stamp() {
    local who="$1" start out t
    shift
    start=$(date +%s%N)
    out=$(BW_REPORT_STARTUP=exit "$@" 2>/dev/null)
    t=$(sed -n "s/^first frame presented at unix ns //p" <<<"$out")
    [ -n "$t" ] || return 0
    sed -n "s/^startup phase \([^ ]*\) at unix ns \([0-9]*\)$/\1 \2/p" <<<"$out" |
      awk -v w="$who" -v s="$start" "{printf \"%s %s %.1f\n\", w, \$1, (\$2 - s) / 1e6}" >>"$phases"
    echo $(( (t - start) / 1000000 ))
  }
  warm="$(mktemp -d)"
  [ "$BW_WARM" = 1 ] && stamp warm "$game" --data-dir "$warm" >/dev/null && : >"$phases"
  g=(); b=(); o=()
  for i in $(seq 1 "$BW_ROUNDS"); do
    b+=("$(stamp baseline "$base")")
    if [ "$BW_WARM" = 1 ]; then dir="$warm"; else dir="$(mktemp -d)"; fi
    g+=("$(stamp game "$game" --data-dir "$dir")")
    # The other build gets a folder of its own: its stored programs may differ.
    [ -n "$other" ] && o+=("$(stamp other "$other" --data-dir "$(mktemp -d)")")
  done
  median() { printf "%s\n" "$@" | sort -n | awk "{a[NR]=\$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}"; }
  mb=$(median "${b[@]}"); mg=$(median "${g[@]}")
  if [ "$BW_PHASES" = 1 ]; then
    echo "median ms from launch to each phase:"
    for who in baseline game; do
      line="  $who:"
      for p in $(awk -v w="$who" "\$1 == w && !seen[\$2]++ {print \$2}" "$phases"); do
        line="$line $p $(median $(awk -v w="$who" -v p="$p" "\$1 == w && \$2 == p {print \$3}" "$phases"))"
      done
      echo "$line"
    done
  fi
  echo "baseline ms: ${b[*]}"
  echo "game ms:     ${g[*]}"
  if [ -n "$other" ]; then
    echo "other ms:    ${o[*]} ($other)"
    awk -v o="$(median "${o[@]}")" -v b="$mb" "BEGIN {printf \"median other %s ms, ratio %.2f\n\", o, o / b}"
  fi
  awk -v g="$mg" -v b="$mb" "BEGIN {printf \"median baseline %s ms, game %s ms, ratio %.2f\n\", b, g, g / b}"
' _ "$game" "$base" "$other"
