#!/usr/bin/env bash
# Runs every benchmark program built under BUILD_DIR/bench, one after the
# other. Usage: scripts/bench.sh BUILD_DIR [extra arguments for every program]
set -euo pipefail
BUILD_DIR=${1:?usage: scripts/bench.sh BUILD_DIR}
shift
[[ -d "$BUILD_DIR/bench" ]] || { echo "bench: no benchmarks under $BUILD_DIR/bench (configure with -DTARNWELL_BENCH=ON)" >&2; exit 1; }
status=0
while IFS= read -r prog; do
  echo "== $(basename "$prog")"
  "$prog" "$@" || status=1
done < <(find "$BUILD_DIR/bench" -path '*/CMakeFiles' -prune -o -type f -executable -print | sort)
exit $status
