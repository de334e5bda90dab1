#!/usr/bin/env bash
# Fuzzes the request handling with libFuzzer (the "fuzz" preset: clang 14, ASan, UBSan) for the
# given number of seconds (default 30), from fuzz/corpus; what it finds new is kept in
# build-fuzz/corpus-run, a crash input in build-fuzz/. Runs from the repository root, so the real
# skins/ and library/ are served too. Exits non-zero on any find.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build-fuzz/corpus-run
build-fuzz/tests/request_fuzzer -max_total_time="$seconds" -max_len=4200 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus-run fuzz/corpus
