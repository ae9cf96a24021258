#!/usr/bin/env bash
# Checks that the C++ lines changed since BASE (default: where this branch left main) follow
# .clang-format. Only changed lines are checked, so older code is not reformatted in passing.
# Prints the fix as a diff and exits 1 when a changed line is off; the command it prints
# applies it (C and C++ only: clang-format would also rewrite JSON). Usage: tools/check-format.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v git-clang-format >/dev/null || { echo "git clang-format is needed (apt-get install clang-format)"; exit 2; }
base="${1:-$(git merge-base HEAD main 2>/dev/null || echo HEAD)}"
out="$(git clang-format --diff --extensions cpp,h,c "$base" -- src tests bench tools 2>&1)" || true
case "$out" in
  ""|*"no modified files to format"*|*"did not modify any files"*)
    echo "format: changed lines since $(git rev-parse --short "$base") follow .clang-format"
    exit 0 ;;
esac
echo "$out"
echo "format: the lines above differ from .clang-format; 'git clang-format --extensions cpp,h,c $base' fixes them"
exit 1
