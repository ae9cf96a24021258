#!/usr/bin/env bash
# The renderer's tests that need a GL context skip when there is no display, which is always
# the case under ctest; run them here on a virtual display so they cannot rot unseen. Skipped
# (exit 77) when xvfb-run is missing.
# Usage: display_tests.sh BRACKWOLD ASSETS_DIR (the test programs sit beside the game)
set -euo pipefail
game="$1"
tests="$(dirname "$game")/bw_tests_render"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is not installed, so the display tests cannot run here"
  exit 77
fi
if [ ! -x "$tests" ]; then
  echo "skipped: $tests is not built"
  exit 77
fi
# The GL driver's own allocations are not ours to police.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
cd "$(dirname "$game")"
xvfb-run -a -s "-screen 0 1280x720x24" "$tests" --gtest_brief=1 \
  --gtest_filter='WindowTest.*:RendererDisplayTest.*:ShaderProgram.*'
