#!/usr/bin/env bash
# Figures of the browser build: brackwold.wasm raw and gzip -9 (targets 3 MB and 1 MB), and in
# headless Chromium the start-up beside a trivial SDL2 + WebGL2 page built with the same emcc
# and SDL2 prefix (target: at most twice its time to a first drawn frame), the frame rate of a
# level-20 hunt at 1280x720 (target 60) and the tab's memory after it (target under 256 MB).
# The baseline is linked with the game's WebGL settings (WebGL2 only, no extension switched on
# by the runtime), and the same page shell runs both.
# Builds what is missing first (`make web`, the baseline page). Usage: bench/web.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
web=${BW_WEB_BUILD:-build-web}
[ -f "$web/brackwold.wasm" ] || make web
tools/install-web-test-deps.sh

prefix=$(tools/build-web-deps.sh | tail -1)
base="$web/bench-baseline"
mkdir -p "$base"
if [ ! -f "$base/brackwold.wasm" ] || [ bench/web_baseline.c -nt "$base/brackwold.wasm" ] ||
   [ bench/web.sh -nt "$base/brackwold.wasm" ]; then
  echo "== building the baseline page"
  printf '%s\n' '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=["$autoResumeAudioContext","$dynCall"]' > "$base/link.rsp"
  echo "baseline" > "$base/pack.txt"
  NODE_PATH=/usr/share/nodejs emcc -O3 bench/web_baseline.c -I"$prefix/include/SDL2" "$prefix/lib/libSDL2.a" \
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 "@$base/link.rsp" \
    --preload-file "$base/pack.txt@/pack.txt" -o "$base/brackwold.js"
fi
# The same page around both programs, so both are timed the same way, except for one step: the
# page sizes the canvas before it makes the context, which pays only for a program that keeps
# SDL from resizing it again (the game's Window::Open). The trivial program does not, so that
# step would remake its drawing buffer twice more and flatter the game; its page leaves it out.
cp src/app/web/index.html src/app/web/shell.css "$base/"
sed '/size-early: begin/,/size-early: end/d' src/app/web/shell.js > "$base/shell.js"
cmp -s src/app/web/shell.js "$base/shell.js" &&
  { echo "bench/web.sh: the page's size-early step was not found; the baseline would be flattered" >&2; exit 1; }

raw=$(stat -c %s "$web/brackwold.wasm")
gz=$(gzip -9 -c "$web/brackwold.wasm" | wc -c)
echo "wasm_raw $raw bytes ($(awk "BEGIN{printf \"%.2f\", $raw/1048576}") MB, target 3 MB)"
echo "wasm_gzip9 $gz bytes ($(awk "BEGIN{printf \"%.2f\", $gz/1048576}") MB, target 1 MB)"
for f in brackwold.js brackwold.data; do
  [ -f "$web/$f" ] && echo "${f//./_} $(stat -c %s "$web/$f") bytes, gzip -9 $(gzip -9 -c "$web/$f" | wc -c)"
done
echo "baseline_wasm $(stat -c %s "$base/brackwold.wasm") bytes"
node tests/web/bench.mjs "$web" "$base" "$runs"
