#!/usr/bin/env bash
# Configures build/ for the whole test suite. Testing is switched on explicitly, so a build/ left
# with BUILD_TESTING=OFF by the README's first command (or by hand) gets every test back.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@"
