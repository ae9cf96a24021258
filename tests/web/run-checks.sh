#!/usr/bin/env bash
# The browser checks of the web build, as CTest runs them: installs what they need (Chromium,
# node packages) when missing, then runs every check against the build folder given.
# Usage: tests/web/run-checks.sh BUILD_WEB_DIR [CHECK ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../../tools/install-web-test-deps.sh"
exec node "$here/checks.mjs" "$@"
