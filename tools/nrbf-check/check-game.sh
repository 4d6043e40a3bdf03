#!/usr/bin/env bash
# Checks a saved game the game itself writes against the .NET BinaryFormatter
# (Mono): plays a few moves under the headless driver, quits, and has the
# formatter read "gameData.dat", render it like tarnwell-save does and write
# it again byte for byte. Needs mono-mcs and mono-runtime; not part of CI.
# Usage: tools/nrbf-check/check-game.sh BUILD_DIR [GAMEDATA.dat]
#   (with a file given, that file is checked instead of a freshly played one)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:?usage: check-game.sh BUILD_DIR [GAMEDATA.dat]}"
fixtures="${TW_SHARED_FIXTURES:-$root/../shared/fixtures}/nrbf"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="${2:-}"
if [[ -z "$file" ]]; then
  printf 'wait 2\ntap PileDeck\nwait 0.5\ntap PileDeck\nwait 0.5\ntap PileDeck\nwait 0.5\nquit\n' >"$work/play.txt"
  "$build/src/app/tarnwell" --headless --data-dir "$work/data" --seed 3 --script "$work/play.txt" >/dev/null
  file="$work/data/gameData.dat"
fi
mcs -nologo -target:library -out:"$work/Tarnwell.dll" "$fixtures/gen/Records.cs"
mcs -nologo -out:"$work/check.exe" -r:"$work/Tarnwell.dll" "$here/Check.cs" "$fixtures/gen/JsonRender.cs"
"$build/tools/save/tarnwell-save" dump "$file" >"$work/expected.json"
cd "$work" && TZ=UTC mono check.exe "$file" "$work/expected.json"
