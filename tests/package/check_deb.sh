#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks what a user gets from it:
# the program in /usr/bin, every skin photo but the built-in one and every playlist track in the
# folders the program searches, a packaged program that runs, a package Debian's checker passes,
# and the desktop's entry, icons, metadata and manual page, with a start from the menu.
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

# Debian's own package checker: no error and no warning (its notes, "I:", are only read).
lint_status=0
lint=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1) || lint_status=$?
lint=$(grep -v '^running with root privileges' <<<"$lint" || true)
expect "lintian: no error or warning" "0 " "$lint_status $(grep -E '^[EW]: ' <<<"$lint" | tr '\n' ' ')"
expect "program stripped" yes "$(file -b "$program" | grep -qw stripped && ! file -b "$program" | grep -q 'not stripped' && echo yes || echo no)"

# The desktop's view: a menu entry, its icon in every size, AppStream metadata, a manual page.
share="$work/root/usr/share"
desktop="$share/applications/player-148-corvelle.desktop"
metainfo="$share/metainfo/example.novatone.corvelle.metainfo.xml"
expect "desktop entry valid" "0:" "$(desktop-file-validate "$desktop" 2>&1; echo "$?:")"
entry() { sed -n "s/^$1=//p" "$desktop"; }
expect "desktop entry: a music player in the menu" "Application|Music Player|false|AudioVideo;Audio;Player;|" \
  "$(entry Type)|$(entry GenericName)|$(entry Terminal)|$(entry Categories)|$(entry MimeType)"
exec_words=($(entry Exec))
expect "desktop entry runs the packaged program" yes "$([[ -x $work/root/usr/bin/${exec_words[0]} ]] && echo yes || echo no)"
icon=$(entry Icon)
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  expect "icon $size × $size" "PNG image data, $size x $size" "$(file -b "$png" | grep -o 'PNG image data, [0-9]* x [0-9]*')"
  cmp -s "$png" "$source/assets/icon/$size.png" || { echo "FAIL icon $size differs from assets/icon"; failures=$((failures + 1)); }
done
expect "scalable icon" yes "$(cmp -s "$share/icons/hicolor/scalable/apps/$icon.svg" "$source/assets/icon/player-148-corvelle.svg" && echo yes || echo no)"
expect "AppStream metadata valid" 0 "$(appstreamcli validate --no-net "$metainfo" >/dev/null 2>&1; echo $?)"
expect "AppStream metadata launches the entry" 1 "$(grep -c '<launchable type="desktop-id">player-148-corvelle.desktop</launchable>' "$metainfo")"
expect "manual page" "player-148-corvelle - themed MP3 player served to your browser from this computer" \
  "$(MANWIDTH=200 man -P cat -l "$share/man/man1/player-148-corvelle.1.gz" 2>/dev/null | sed -n '/^NAME/{n;s/^ *//;p;q}')"
expect "copyright and changelog" "changelog.gz copyright" "$(ls "$share/doc/player-148-corvelle" | tr '\n' ' ' | sed 's/ $//')"

# Started from the menu: the entry's command with no terminal (a new session, every standard
# stream closed), the desktop's opener on PATH. It must open the page and serve it, with its
# standard streams on the null device rather than free for a socket to take. A free port is
# added, so the test never takes the default one.
fake="$work/fakebin"
mkdir "$fake"
printf '#!/bin/sh\necho "$@" > "%s"\n' "$work/opened" > "$fake/xdg-open"
chmod +x "$fake/xdg-open"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && env -u BROWSER PATH="$work/root/usr/bin:$fake:$PATH" \
  setsid timeout 20 "${exec_words[@]}" --port "$port" <&- >&- 2>&- &) 2>/dev/null
for _ in $(seq 100); do [[ -s $work/opened ]] && break; sleep 0.1; done
expect "menu start opens the page" "http://127.0.0.1:$port/?demo&theme=catppuccin-latte&skin=carbon-03" "$(cat "$work/opened" 2>/dev/null)"
expect "menu start serves the page" 200 "$(curl -s -o "$work/page.html" -w '%{http_code}' "http://127.0.0.1:$port/")"
expect "the page served is the player" 1 "$(grep -c '<title>NOVATONE Corvelle' "$work/page.html" 2>/dev/null)"
pid=$(pgrep -f "^${exec_words[0]} --port $port\$" || true) # as timeout started it, by its name on PATH
streams=$(for fd in 0 1 2; do readlink "/proc/$pid/fd/$fd" || echo closed; done | tr '\n' ' ')
expect "menu start: standard streams on the null device" "/dev/null /dev/null /dev/null " "$streams"
[[ -n $pid ]] && kill "$pid"

echo "package check: $failures failure(s)"
((failures == 0))
