#!/usr/bin/env bash
# Starting straight into a hunt meets the game as a normal start does: the ad manager and the
# analytics reporter of the first scene are up, so nothing in the hunt trips over them.
# Usage: direct_start.sh BRACKWOLD ASSETS
set -u
game=$1 assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$game" --headless --assets "$assets" --data-dir "$work/data" --scene GamePlay --level 3 --quit-after 0.5 2>&1) ||
  fail "the run failed: $out"
echo "$out" | grep -q "scene: GamePlay" || fail "did not reach the hunt: $out"
if echo "$out" | grep -q "null reference"; then fail "a service was missing: $out"; fi
# The level start was reported by the splash scene's reporter.
grep -q "LevelStart3" "$work/data/analytics.jsonl" 2>/dev/null || fail "no LevelStart3 in the analytics log"
echo "1 passed, 0 failed"
