#!/usr/bin/env bash
# Builds the Windows release archive from the cross-build folder and checks what a user gets
# from it: one folder with the program, the README, and skins/ and library/ beside the program,
# where its "skins" and "library" search folders find them; the program's icon and version; the
# unpacked program runs.
# Usage: check_zip.sh WINDOWS_BUILD_DIR SOURCE_DIR WINE
set -euo pipefail
build=$1 source=$2 wine=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G ZIP -B "$work/out" >/dev/null)
zips=("$work"/out/*.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "expected one .zip, got: ${zips[*]}"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "${zips[0]}")
folders=("$work"/unpacked/*)
[[ ${#folders[@]} -eq 1 && -d ${folders[0]} ]] || { echo "expected one top folder in the archive"; exit 1; }
top=${folders[0]}

failures=0
expect() { # description, expected, actual
  if [[ "$2" != "$3" ]]; then echo "FAIL $1: expected '$2', got '$3'"; failures=$((failures + 1)); else echo "ok   $1"; fi
}
expect "program at the top" yes "$([[ -f $top/player-148-corvelle.exe ]] && echo yes || echo no)"
expect "README at the top" yes "$(cmp -s "$top/README.md" "$source/README.md" && echo yes || echo no)"
expect "skins beside the program" 99 "$(ls "$top/skins" 2>/dev/null | grep -c '\.jpg$' || true)"
expect "tracks beside the program" 6 "$(ls "$top/library" 2>/dev/null | grep -c '\.mp3$' || true)"
expect "nothing else" "README.md library player-148-corvelle.exe skins" "$(ls "$top" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
expect "unpacked program answers --version" \
  "player-148-corvelle 2.1.0 (NOVATONE native standalone, 100 real-photo skins, real-MP3 playlist library)" \
  "$("$wine" "$top/player-148-corvelle.exe" --version | tr -d '\r')"

# What Explorer shows: the program's icon (every size, the committed renderings byte for byte)
# and its version in Properties, read from the resource section.
resources=$(/usr/bin/python3 "$source/tests/package/pe_resources.py" "$top/player-148-corvelle.exe")
field() { /usr/bin/python3 -c "import json,sys; d=json.load(sys.stdin); print($1)" <<<"$resources"; }
expect "icon sizes" "16 32 48 64 128 256" "$(field "' '.join(str(i['width']) for i in d['icons'])")"
for size in 16 32 48 64 128 256; do
  expect "icon $size × $size is assets/icon/$size.png" "$(od -An -v -tx1 "$source/assets/icon/$size.png" | tr -d ' \n')" \
    "$(field "next(i['data'] for i in d['icons'] if i['width'] == $size)")"
done
expect "product name" player-148-corvelle "$(field "d['version'].get('ProductName')")"
expect "product version" 2.1.0 "$(field "d['version'].get('ProductVersion')")"
expect "file version" 2.1.0 "$(field "d['version'].get('FileVersion')")"
expect "description" "Corvelle Player: themed MP3 player served to your browser" "$(field "d['version'].get('FileDescription')")"

echo "package check: $failures failure(s)"
((failures == 0))
