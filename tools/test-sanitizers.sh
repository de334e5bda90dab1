#!/usr/bin/env bash
# The native test suite again under AddressSanitizer+UndefinedBehaviorSanitizer and under
# ThreadSanitizer (CMakePresets.json). Each stops at its first report and writes it to
# build-<preset>/sanitizer-reports/, including reports of the programs the tests start; any report
# there fails the run. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
# An empty selection fails the run. A filter of the caller's (-R browser) may pick only suites
# the sanitizers leave out; then this step says so and the full run after it still checks.
no_tests=error
(($#)) && no_tests=ignore
for preset in asan tsan; do
  reports="build-$preset/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  status=0
  ctest --preset "$preset" --no-tests="$no_tests" -j "$(nproc)" "$@" || status=$?
  if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/* >&2
    echo "test-sanitizers: $preset reported, see $reports" >&2
    exit 1
  fi
  ((status == 0)) || exit "$status"
done
