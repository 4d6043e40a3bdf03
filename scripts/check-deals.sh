#!/usr/bin/env bash
# Replays every solution of the committed deal lists through the game's rules
# and checks counts, codes, uniqueness and grading. Usage: scripts/check-deals.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: scripts/check-deals.sh BUILD_DIR}
cd "$(dirname "$0")/.."
TOOL="$BUILD_DIR/tools/deals/tarnwell-deals"
[[ -x "$TOOL" ]] || { echo "check-deals: $TOOL not built" >&2; exit 1; }
"$TOOL" --check assets/deals --jobs "${JOBS:-$(nproc)}"
for m in 1:1card 3:3cards; do "$BUILD_DIR/tools/tablereplay/tarnwell-table-replay" --draw "${m%%:*}" "assets/deals/gamecodes_${m#*:}.txt" "assets/deals/solutions_${m#*:}.txt" --every "${TABLE_REPLAY_EVERY:-10}"; done
