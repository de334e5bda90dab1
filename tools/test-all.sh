#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-test-deps.sh
bash tools/configure-tests.sh
cmake --build build -j "$(nproc)"
# Under faults: the native suite under the sanitizers, and a short fuzzing run.
bash tools/test-sanitizers.sh "$@"
bash tools/fuzz.sh "${FUZZ_SECONDS:-30}"
# Everything, last, so its summary closes the run.
ctest --test-dir build --no-tests=error --output-on-failure -j "$(nproc)" "$@"
