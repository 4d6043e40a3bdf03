#!/usr/bin/env bash
# Checks our writer against a real .NET BinaryFormatter (Mono): every
# fixture's JSON is written by tarnwell-save, then read by the formatter,
# rendered and serialized again (which must give the same bytes).
# Needs mono-mcs and mono-runtime; not part of CI.
# Usage: tools/nrbf-check/check.sh BUILD_DIR   (where tarnwell-save was built)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:?usage: check.sh BUILD_DIR}"
tool="$build/tools/save/tarnwell-save"
fixtures="${TW_SHARED_FIXTURES:-$root/../shared/fixtures}/nrbf"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mcs -nologo -target:library -out:"$work/Tarnwell.dll" "$fixtures/gen/Records.cs"
mcs -nologo -out:"$work/check.exe" -r:"$work/Tarnwell.dll" "$here/Check.cs" "$fixtures/gen/JsonRender.cs"
args=()
for json in "$fixtures"/*.json; do
  name="$(basename "$json" .json)"
  "$tool" write "$json" "$work/$name.from-json.dat"
  args+=("$work/$name.from-json.dat" "$json")
done
cd "$work" && TZ=UTC mono check.exe "${args[@]}"
# The record kinds the saved game lacks: the committed test file is what the
# formatter writes from Extra.cs.
mcs -nologo -out:"$work/extra.exe" "$here/Extra.cs"
mono "$work/extra.exe" "$work/extra.dat"
if cmp -s "$work/extra.dat" "$root/tests/nrbf/data/formatter-extra.dat"; then
  echo "ok   tests/nrbf/data/formatter-extra.dat is what the formatter writes"
else
  echo "FAIL tests/nrbf/data/formatter-extra.dat differs from the formatter's output"; exit 1
fi
