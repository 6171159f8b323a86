#!/usr/bin/env bash
# The Debian package as a user meets it: made from the build folder, installed
# with apt-get, the installed kestrel-cli run on a program from a temporary
# folder, its manual page and shell completion used, lintian run (errors
# fail), then removed, leaving none of its files behind. As root, on Debian,
# after the build: tools/package_check.sh [BUILD_DIR]. See docs/packaging.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
fail() { echo "package check: $*" >&2; exit 1; }
# However the check ends, the package is not left installed.
cleanup() {
    if dpkg-query -W -f='${Status}' kestrel 2>/dev/null | grep -q "ok installed"; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kestrel >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

rm -f "$build"/kestrel_*.deb
cmake --build "$build" --target package
debs=("$build"/kestrel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single kestrel_*.deb in $build"
deb=$(realpath "${debs[0]}")
echo "package check: $(basename "$deb")"
version=$("$build/kestrel-cli" --version)
[ "$version" = "Kestrel $(dpkg-deb -f "$deb" Version)" ] || fail "package version $(dpkg-deb -f "$deb" Version), program: $version"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends not computed: $(dpkg-deb -f "$deb" Depends)"

echo "package check: lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

# The folders of the package that are there before it, which removing it keeps.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { sub(/^\./, "", $NF); sub(/\/$/, "", $NF); print $NF }' |
    while read -r dir; do [ -z "$dir" ] || [ ! -d "$dir" ] || echo "$dir"; done >"$work/folders-before"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/install.log" || { cat "$work/install.log"; fail "apt-get install failed"; }
dpkg -L kestrel >"$work/files"
for path in /usr/bin/kestrel /usr/bin/kestrel-cli /usr/share/kestrel/tasm80.tab \
            /usr/share/applications/kestrel.desktop /usr/share/icons/hicolor/128x128/apps/kestrel.png \
            /usr/share/mime/packages/kestrel.xml /usr/share/man/man1/kestrel.1.gz \
            /usr/share/man/man1/kestrel-cli.1.gz /usr/share/bash-completion/completions/kestrel-cli; do
    grep -qx "$path" "$work/files" && [ -e "$path" ] || fail "$path is not installed"
done

# The installed program, from a temporary folder, finds its data files in
# /usr/share/kestrel: the outputs are the golden case's, byte for byte.
golden=tests/golden/cases/8xp-ion-tour
mkdir "$work/run"
cp "$golden/prog.8xp" "$work/run/"
read -r -a options <"$golden/options" || true
(cd "$work/run" && SOURCE_DATE_EPOCH=0 /usr/bin/kestrel-cli --quiet "${options[@]}" prog.8xp) ||
    fail "the installed kestrel-cli failed on $golden"
for out in prog.lst prog.z80; do
    cmp -s "$golden/$out" "$work/run/$out" || fail "the installed kestrel-cli wrote another $out than $golden"
done
# And on a corpus program, when the shared corpus is beside the tree.
if [ -d ../shared/corpus ]; then
    IFS=$'\t' read -r program options status lst z80 < <(awk -F'\t' 'NR > 1 && $2 == "" && $3 == 0' tests/golden/corpus.tsv | head -1)
    mkdir "$work/corpus"
    cp "../shared/corpus/$program" "$work/corpus/"
    name=$(basename "$program")
    (cd "$work/corpus" && SOURCE_DATE_EPOCH=0 /usr/bin/kestrel-cli --quiet "$name") || fail "the installed kestrel-cli failed on $program"
    echo "$lst  $work/corpus/${name%.*}.lst
$z80  $work/corpus/${name%.*}.z80" | sha256sum --quiet -c - || fail "the installed kestrel-cli's outputs of $program differ"
fi

echo "package check: man and completion"
man -P cat kestrel-cli 2>"$work/man.err" | grep -q -- "--equates83" || fail "man kestrel-cli shows no options"
man -P cat kestrel >/dev/null 2>>"$work/man.err" || fail "man kestrel failed"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns"; }
completion=/usr/share/bash-completion/completions/kestrel-cli
bash -n "$completion" || fail "$completion: bash -n fails"
offered=$(bash -c 'source "$1"; read -r -a spec <<<"$(complete -p kestrel-cli)"
    COMP_WORDS=(kestrel-cli --data ""); COMP_CWORD=2; "${spec[2]}" kestrel-cli "" --data; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$offered" = "hex dec bin" ] || fail "completing 'kestrel-cli --data ' offers '$offered'"

echo "package check: removal"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kestrel >"$work/remove.log" || { cat "$work/remove.log"; fail "apt-get purge failed"; }
while read -r path; do
    if [ -d "$path" ]; then grep -qx "$path" "$work/folders-before" || fail "$path is left after removal"
    elif [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after removal"
    fi
done <"$work/files"
if ls /usr/share/mime/application/x-ti8*-program.xml >/dev/null 2>&1; then fail "the file types are left in /usr/share/mime"; fi
echo "package check: $(basename "$deb") built, installed, used and removed"
