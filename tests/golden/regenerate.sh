#!/usr/bin/env bash
# Usage: tests/golden/regenerate.sh CLI [CORPUS_DIR]
# Runs the given kestrel-cli on a copy of every case in cases/ and writes its
# outputs there as the expected ones (and a file "status" holding the exit
# status when it is not 0); then, when the corpus folder (default
# ../shared/corpus beside the repository) is there, rewrites corpus.tsv.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 CLI [CORPUS_DIR]" >&2; exit 2; }
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
corpus=${2:-$here/../../../shared/corpus}
export SOURCE_DATE_EPOCH=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for folder in "$here"/cases/*/; do
    name=$(basename "$folder")
    rm -f "$folder"/prog.lst "$folder"/prog.z80 "$folder"/prog.txt "$folder"/prog.sym "$folder"/status
    mkdir "$work/$name"
    input=$(basename "$(ls "$folder"/prog.*)")  # the outputs are removed: only the input is left
    cp "$folder/$input" "$work/$name/"
    [ ! -f "$folder/symbols" ] || cp "$folder/symbols" "$work/$name/prog.sym"
    read -r -a options < "$folder/options" || true
    status=0
    (cd "$work/$name" && "$cli" --quiet "${options[@]}" "$input" 2>/dev/null) || status=$?
    [ "$status" = 0 ] || echo "$status" > "$folder/status"
    for out in prog.lst prog.z80 prog.txt prog.sym; do
        [ ! -e "$work/$name/$out" ] || cp "$work/$name/$out" "$folder/$out"
    done
done
echo "$(ls -d "$here"/cases/*/ | wc -l) cases written"

[ -f "$corpus/MANIFEST.tsv" ] || { echo "no corpus at $corpus: corpus.tsv kept"; exit 0; }
option_sets=("" "--no-labels" "--no-syscalls" "--no-find-data --data dec")
{
    printf 'path\toptions\tstatus\tlst_sha256\tz80_sha256\n'
    tail -n +2 "$corpus/MANIFEST.tsv" | cut -f1 | sed 's|^corpus/||' | while read -r path; do
        for options in "${option_sets[@]}"; do
            rm -rf "$work/corpus" && mkdir "$work/corpus"
            cp "$corpus/$path" "$work/corpus/"
            status=0
            # shellcheck disable=SC2086 # the options split into words
            (cd "$work/corpus" && "$cli" --quiet $options "$(basename "$path")" >/dev/null 2>&1) || status=$?
            hashes=()
            for ext in lst z80; do
                out=$(find "$work/corpus" -name "*.$ext" | head -n 1)
                hashes+=("$([ -n "$out" ] && sha256sum "$out" | cut -c1-64 || echo -)")
            done
            printf '%s\t%s\t%s\t%s\t%s\n' "$path" "$options" "$status" "${hashes[0]}" "${hashes[1]}"
        done
    done
} > "$here/corpus.tsv"
echo "$(($(wc -l < "$here/corpus.tsv") - 1)) corpus rows written"
