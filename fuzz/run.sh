#!/usr/bin/env bash
# Builds the NRBF reader's fuzz target with clang's libFuzzer and runs it for
# a bounded time. Usage: fuzz/run.sh [SECONDS] (default 60).
# The corpus is seeded with the saved-game fixtures and the regression files;
# crashes land in the build directory as crash-* files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
out="${TW_FUZZ_BUILD:-$root/build/fuzz}"
fixtures="${TW_SHARED_FIXTURES:-$root/../shared/fixtures}/nrbf"
mkdir -p "$out/corpus" "$out/seeds"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root"/src/persistence/nrbf/*.cpp "$here/nrbf_reader.cpp" -o "$out/nrbf_reader"
if [[ -d "$fixtures" ]]; then cp "$fixtures"/*.dat "$out/seeds/"; fi
cp "$root"/tests/nrbf/regressions/* "$root"/tests/nrbf/data/* "$out/seeds/" 2>/dev/null || true
cd "$out"
./nrbf_reader -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=300000 \
  -print_final_stats=1 corpus seeds
