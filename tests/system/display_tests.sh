#!/usr/bin/env bash
# The renderer's tests that need a GL context skip when there is no display, which is always
# the case under ctest; run them here on a virtual display so they cannot rot unseen. Skipped
# (exit 77) when xvfb-run is missing.
# Usage: display_tests.sh BRACKWOLD ASSETS_DIR (the test programs sit beside the game)
set -euo pipefail
game="$1"
tests="$(dirname "$game")/bw_tests_render"
. "$(dirname "$0")/common.sh"
require_tools "the display tests cannot run" xvfb-run
if [ ! -x "$tests" ]; then
  echo "skipped: $tests is not built"
  exit 77
fi
cd "$(dirname "$game")"
xvfb-run -a -s "-screen 0 1280x720x24" "$tests" --gtest_brief=1 \
  --gtest_filter='WindowTest.*:RendererDisplayTest.*:ShaderProgram.*'
