#!/usr/bin/env bash
# The README's two commands as a newcomer runs them, cheaply: in a scratch copy of the sources,
# the configure of the first command (testing off) and then the test command's configure must
# list the same tests as the test command's configure alone in a clean folder, and that list
# must hold every suite. A build folder left with testing off can then never hide a suite.
# The mingw-w64 cross-configure is tried too, with its README line as it stands.
#   check_commands.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy_sources() { # dest: the files git knows of (tracked and new), as a fresh clone would hold them
    mkdir -p "$1"
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 tar -cf - --ignore-failed-read 2>/dev/null) | tar -xf - -C "$1"
}
first_line=$(awk '/^```sh$/ { getline; print; exit }' "$src/README.md")
first_configure=${first_line%% && *}
[[ $first_configure == "cmake -S . -B build "* ]] || {
    echo "README's first command does not start with the configure of build/: $first_line" >&2
    exit 1
}
grep -qx 'bash tools/test-all.sh' <(awk '/^```sh$/ { getline; getline; print; exit }' "$src/README.md") || {
    echo "README's second command is not 'bash tools/test-all.sh'" >&2
    exit 1
}
grep -q '^bash tools/configure-tests.sh$' "$src/tools/test-all.sh" || {
    echo "tools/test-all.sh no longer configures through tools/configure-tests.sh" >&2
    exit 1
}

list_tests() { # folder: the test names ctest lists, sorted
    ctest --test-dir "$1/build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
copy_sources "$scratch/newcomer"
copy_sources "$scratch/clean"
(cd "$scratch/newcomer" && eval "$first_configure" >/dev/null && bash tools/configure-tests.sh >/dev/null)
(cd "$scratch/clean" && bash tools/configure-tests.sh >/dev/null)
newcomer=$(list_tests "$scratch/newcomer")
clean=$(list_tests "$scratch/clean")
if [[ $newcomer != "$clean" ]]; then
    echo "after the README's first command the test command lists other tests:" >&2
    diff <(echo "$clean") <(echo "$newcomer") >&2 || true
    exit 1
fi
# Every suite is there: the test programs (listed unbuilt until the build discovers their
# cases), the page in the browser, the media, the style checks and the packages.
for suite in unit_tests e2e_tests reliability_tests browser media style.clang-format package.deb fuzz.replay readme.commands; do
    grep -q "^$suite\(_NOT_BUILT\)\?$" <<<"$newcomer" || {
        echo "the test command's configure lists no '$suite':" >&2
        echo "$newcomer" >&2
        exit 1
    }
done
echo "$(wc -l <<<"$newcomer") tests listed after the first command, as in a clean folder"

if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    win_line=$(grep -m1 '^cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake' "$src/README.md")
    for extra in "" "-DBUILD_TESTING=OFF" "-DBUILD_TESTING=ON"; do
        (cd "$scratch/clean" && rm -rf build-win && eval "$win_line $extra" >/dev/null) || {
            echo "the mingw-w64 configure fails with '${extra:-no testing option}'" >&2
            exit 1
        }
    done
    echo "the mingw-w64 configure works with and without the testing option"
fi
