# Shared by the windowed system checks: skip (exit 77, which ctest reports as skipped) when a
# tool is missing, and the environment every windowed run uses. Source it; it defines functions
# and exports only.

# Usage: require_tools "what cannot be checked" TOOL...
require_tools() {
  local what="$1" tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed, so $what here"
      exit 77
    fi
  done
}

# The GL driver's own allocations are not ours to police; llvmpipe on two threads, as on a
# small phone-class machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
