#!/usr/bin/env bash
# Close-ups of every species and a gallery of the animation states, rendered by render_demo in a
# virtual display: BUILD/screenshots/animals/SPECIES.png (alert, three-quarter view) and
# SPECIES_STATE.png for grazing, head up, alert, walk, run, falling and lying dead.
# Usage: tools/animal_gallery.sh [BUILD]   (needs the render_demo target built)
set -euo pipefail
build="${1:-build}"
out="$build/screenshots/animals"
mkdir -p "$out"
export LP_NUM_THREADS=2
shot() {  # species state time orbit name
  xvfb-run -a -s "-screen 0 1280x720x24" "$build/render_demo" --assets assets --close "$1" --state "$2" \
    --time "$3" --orbit "$4" --frames 2 --width 960 --height 540 --out "$out/$5.png" >/dev/null
}
for s in deer boar wolf bear fox moose; do
  shot "$s" Idle_2 1.0 35 "$s"
  shot "$s" Idle 1.0 70 "${s}_graze"
  shot "$s" Idle 7.0 70 "${s}_headup"
  shot "$s" Walk 0.4 90 "${s}_walk"
  shot "$s" Run 0.3 90 "${s}_run"
  shot "$s" EnemyDie 0.45 50 "${s}_falling"
  shot "$s" EnemyDie 3.0 50 "${s}_dead"
done
ls "$out"
