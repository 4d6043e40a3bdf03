#!/usr/bin/env bash
# Builds the saved-game loading fuzz target with clang's libFuzzer and runs
# it for a bounded time. Usage: fuzz/run_saved_game.sh [SECONDS] (default 60).
# The corpus is seeded with the saved-game fixtures and the regression files
# of tests/persistence/regressions; crashes land in the build directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
out="${TW_FUZZ_BUILD:-$root/build/fuzz-saved-game}"
fixtures="${TW_SHARED_FIXTURES:-$root/../shared/fixtures}/nrbf"
mkdir -p "$out/corpus" "$out/seeds"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root"/src/persistence/nrbf/*.cpp \
  "$root"/src/daily/DailyGraph.cpp "$root"/src/daily/DailyChallengeData.cpp "$root"/src/daily/DateTime.cpp \
  "$root"/src/persistence/GameDataGraph.cpp "$root"/src/persistence/GameDataMigration.cpp \
  "$root"/src/persistence/SavedGameCheck.cpp \
  "$here/saved_game.cpp" -o "$out/saved_game"
if [[ -d "$fixtures" ]]; then cp "$fixtures"/*.dat "$out/seeds/"; fi
cp "$root"/tests/persistence/regressions/* "$out/seeds/" 2>/dev/null || true
cd "$out"
./saved_game -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=300000 \
  -print_final_stats=1 corpus seeds
