#!/usr/bin/env bash
# Installs what the build and the tests need, where it is missing: Debian packages and the npm
# packages of package-lock.json. Safe to run again; does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev libbenchmark-dev zlib1g-dev
  chromium python3 python3-pil python3-numpy sox lame ffmpeg libjpeg-turbo-progs
  dpkg-dev file g++-mingw-w64-x86-64 wine64 fonts-noto-color-emoji wrk python3-mutagen
  lintian desktop-file-utils appstream librsvg2-bin man-db curl procps
  firefox-esr pulseaudio pulseaudio-utils flac opus-tools vorbis-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node.js and npm come with the machine (its nodejs package carries npm): no Debian npm over it.
if ! command -v npm >/dev/null; then
  echo "install-test-deps: Node.js 20 with npm is needed for the browser tests" >&2
  exit 1
fi
# npm records what it installed in node_modules/.package-lock.json: install again when the
# project's lock file is newer or nothing was installed.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
