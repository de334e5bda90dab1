#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks what a user gets from it:
# the program in /usr/bin, every skin photo but the built-in one and every playlist track in the
# folders the program searches, and a packaged program that runs.
# Usage: check_deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}
# Read whole before matching: grep -q stopping early would break dpkg-deb's pipe.
info=$(dpkg-deb --info "$deb")
grep -q "Package: player-148-corvelle" <<<"$info" || { echo "wrong package name"; exit 1; }
dpkg-deb -x "$deb" "$work/root"

failures=0
expect() { # description, expected, actual
  if [[ "$2" != "$3" ]]; then echo "FAIL $1: expected '$2', got '$3'"; failures=$((failures + 1)); else echo "ok   $1"; fi
}

program="$work/root/usr/bin/player-148-corvelle"
expect "program installed and executable" yes "$([[ -x $program ]] && echo yes || echo no)"

# The names the program's catalogue holds, read from its own --skin listing.
skins=$("$build/player-148-corvelle" --skin | tr ' ' '\n' | grep -v '^carbon-03$' | sort)
packaged_skins=$(ls "$work/root/usr/share/quaverly/skins" 2>/dev/null | sed 's/\.jpg$//' | sort || true)
expect "99 skins, one per catalogue name but the built-in one" "$skins" "$packaged_skins"
expect "skin count" 99 "$(grep -c . <<<"$packaged_skins" || true)"

tracks=$(grep -o 'data-file="[a-z0-9.-]*\.mp3"' "$source/page/player.html" | sed 's/^data-file="//; s/"$//' | sort -u)
packaged_tracks=$(ls "$work/root/usr/share/quaverly/library" 2>/dev/null | sort || true)
expect "the six playlist tracks" "$tracks" "$packaged_tracks"
expect "track count" 6 "$(grep -c . <<<"$packaged_tracks" || true)"

for f in "$work"/root/usr/share/quaverly/skins/*.jpg "$work"/root/usr/share/quaverly/library/*.mp3; do
  [[ -e $f ]] || continue
  cmp -s "$f" "$source/$(basename "$(dirname "$f")")/$(basename "$f")" || { echo "FAIL $(basename "$f") differs"; failures=$((failures + 1)); }
done

expect "packaged program answers --version" \
  "player-148-corvelle 2.1.0 (NOVATONE native standalone, 100 real-photo skins, real-MP3 playlist library)" \
  "$("$program" --version)"

echo "package check: $failures failure(s)"
((failures == 0))
