#!/usr/bin/env bash
# Builds the server-time parser's fuzz target with clang's libFuzzer and runs
# it for a bounded time. Usage: fuzz/run_server_time.sh [SECONDS] (default 60).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
seconds="${1:-60}"
out="${TW_FUZZ_BUILD:-$root/build/fuzz}/server_time"
mkdir -p "$out/corpus" "$out/seeds"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/src/daily/DateTime.cpp" "$root/src/daily/ServerTimeParser.cpp" \
  "$here/server_time.cpp" -o "$out/server_time"
printf '%s' '2024-02-29 23:59:59' > "$out/seeds/plain"
printf '%s' '{"utc_datetime":"2024-05-06T07:08:09.123456+00:00","unixtime":1714979289}' > "$out/seeds/json"
printf '%s' '{"time":"03:04:05","date":"2024-01-02"}' > "$out/seeds/reversed"
printf '%s' '2024-03-01' > "$out/seeds/iso"
cd "$out"
./server_time -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
  -print_final_stats=1 corpus seeds
