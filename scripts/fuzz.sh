#!/usr/bin/env bash
# Runs every fuzz target under fuzz/ for a bounded time each, one after the
# other. Usage: scripts/fuzz.sh [SECONDS per target] (default 60).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
status=0
for target in "$root"/fuzz/run*.sh; do
  echo "== $(basename "$target") for ${seconds}s"
  bash "$target" "$seconds" || status=1
done
exit $status
