#!/usr/bin/env bash
# Opens the game in a window. Without a display (a server, a container) it
# plays the deal on a virtual one and saves a screenshot instead.
set -euo pipefail
BUILD=${1:-build/release}
BIN="$BUILD/src/app/tarnwell"
shift || true
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$BIN" "$@"
fi
echo "play: no display found; dealing on a virtual screen and saving $BUILD/play.png"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --screenshot "$BUILD/play.png" "$@"
