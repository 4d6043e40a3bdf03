#!/usr/bin/env bash
# Regenerates the daily deal and solution lists under assets/deals from the
# fixed seed, then replays every line. Usage: scripts/deals.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: scripts/deals.sh BUILD_DIR}
cd "$(dirname "$0")/.."
TOOL="$BUILD_DIR/tools/deals/tarnwell-deals"
[[ -x "$TOOL" ]] || { echo "deals: $TOOL not built" >&2; exit 1; }
SEED=${DEALS_SEED:-2024}
JOBS=${JOBS:-$(nproc)}
mkdir -p assets/deals
"$TOOL" --out assets/deals --seed "$SEED" --jobs "$JOBS"
"$TOOL" --check assets/deals --jobs "$JOBS"
