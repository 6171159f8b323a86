#!/usr/bin/env bash
# The Debian package as a user meets it: made from the build folder, installed
# with apt-get, the installed kestrel-cli run on a program from a temporary
# folder, its manual page and shell completion used, lintian run (errors
# fail), then removed, leaving none of its files behind. On Debian, after the
# build, as root or with sudo: tools/package_check.sh [BUILD_DIR].
# See docs/packaging.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -q "$@"; }
fail() { echo "package check: $*" >&2; exit 1; }
installed() { [ "$(dpkg-query -W -f='${Status}' kestrel 2>/dev/null)" = "install ok installed" ]; }
# The check removes what it installs: a kestrel installed before is not its own.
installed && fail "kestrel is installed; remove it first (sudo apt-get remove kestrel)"
work=$(mktemp -d)
# However the check ends, the package is not left installed.
cleanup() {
    if installed; then apt_get purge kestrel >/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

rm -f "$build"/kestrel_*.deb
cmake --build "$build" --target package
debs=("$build"/kestrel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single kestrel_*.deb in $build"
deb=$(realpath "${debs[0]}")
echo "package check: $(basename "$deb") ($(date +%T))"
version=$("$build/kestrel-cli" --version)
[ "$version" = "Kestrel $(dpkg-deb -f "$deb" Version)" ] || fail "package version $(dpkg-deb -f "$deb" Version), program: $version"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends not computed: $(dpkg-deb -f "$deb" Depends)"

echo "package check: lintian ($(date +%T))"
lintian --fail-on error "$deb" || fail "lintian reports errors"

# The folders of the package that are there before it, which removing it keeps.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { sub(/^\./, "", $NF); sub(/\/$/, "", $NF); print $NF }' |
    while read -r dir; do [ -z "$dir" ] || [ ! -d "$dir" ] || echo "$dir"; done >"$work/folders-before"
apt_get install "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install failed"; }
dpkg -L kestrel >"$work/files"
for path in /usr/bin/kestrel /usr/bin/kestrel-cli /usr/share/kestrel/tasm80.tab /usr/share/kestrel/ez80.tab \
            /usr/share/applications/kestrel.desktop /usr/share/icons/hicolor/128x128/apps/kestrel.png \
            /usr/share/mime/packages/kestrel.xml /usr/share/man/man1/kestrel.1.gz \
            /usr/share/man/man1/kestrel-cli.1.gz /usr/share/bash-completion/completions/kestrel-cli \
            /usr/share/zsh/vendor-completions/_kestrel; do
    grep -qx "$path" "$work/files" && [ -e "$path" ] || fail "$path is not installed"
done

# The window program starts with the installed libraries.
[ "$(QT_QPA_PLATFORM=offscreen /usr/bin/kestrel --version 2>/dev/null)" = "kestrel ${version#Kestrel }" ] ||
    fail "the installed kestrel does not start"

# The installed program, from a temporary folder, finds its data files in
# /usr/share/kestrel: the outputs are the golden case's, byte for byte.
golden=tests/golden/cases/8xp-ion-tour
input=$(cd "$golden" && ls | grep -iE '\.(82p|83p|8xp)$')
mkdir "$work/run"
cp "$golden/$input" "$work/run/"
read -r -a options <"$golden/options" || true
(cd "$work/run" && SOURCE_DATE_EPOCH=0 /usr/bin/kestrel-cli --quiet "${options[@]}" "$input") ||
    fail "the installed kestrel-cli failed on $golden"
for out in prog.lst prog.z80; do
    cmp -s "$golden/$out" "$work/run/$out" || fail "the installed kestrel-cli wrote another $out than $golden"
done
# And on a corpus program, when the shared corpus is beside the tree.
if [ -d ../shared/corpus ]; then
    # The first program of corpus.tsv with no options: its path and outputs' SHA-256.
    IFS=$'\t' read -r program lst z80 < <(awk -F'\t' -v OFS='\t' 'NR > 1 && $2 == "" && $3 == 0 { print $1, $4, $5; exit }' tests/golden/corpus.tsv)
    mkdir "$work/corpus"
    cp "../shared/corpus/$program" "$work/corpus/"
    name=$(basename "$program")
    (cd "$work/corpus" && SOURCE_DATE_EPOCH=0 /usr/bin/kestrel-cli --quiet "$name") || fail "the installed kestrel-cli failed on $program"
    echo "$lst  $work/corpus/${name%.*}.lst
$z80  $work/corpus/${name%.*}.z80" | sha256sum --quiet -c - || fail "the installed kestrel-cli's outputs of $program differ"
fi

echo "package check: man and completion ($(date +%T))"
man -P cat kestrel-cli >"$work/man.txt" 2>"$work/man.err" || fail "man kestrel-cli failed"
grep -q -- "--equates83" "$work/man.txt" || fail "man kestrel-cli shows no options"
man -P cat kestrel >/dev/null 2>>"$work/man.err" || fail "man kestrel failed"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man warns"; }
completion=/usr/share/bash-completion/completions/kestrel-cli
bash -n "$completion" || fail "$completion: bash -n fails"
offered=$(bash -c 'source "$1"; read -r -a spec <<<"$(complete -p kestrel-cli)"
    COMP_WORDS=(kestrel-cli --data ""); COMP_CWORD=2; "${spec[2]}" kestrel-cli "" --data; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$offered" = "hex dec bin" ] || fail "completing 'kestrel-cli --data ' offers '$offered'"
if command -v zsh >/dev/null; then zsh -n /usr/share/zsh/vendor-completions/_kestrel || fail "_kestrel: zsh -n fails"; fi

echo "package check: removal ($(date +%T))"
apt_get purge kestrel >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get purge failed"; }
while read -r path; do
    if [ -d "$path" ]; then grep -qx "$path" "$work/folders-before" || fail "$path is left after removal"
    elif [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after removal"
    fi
done <"$work/files"
if ls /usr/share/mime/application/x-ti8*-program.xml >/dev/null 2>&1; then fail "the file types are left in /usr/share/mime"; fi
echo "package check: $(basename "$deb") built, installed, used and removed ($(date +%T))"
