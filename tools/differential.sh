#!/usr/bin/env bash
# Usage: tools/differential.sh OLD_CLI NEW_CLI [COUNT]
# Writes COUNT (default 500) random link files (any calculator, shell and
# form; random or real instruction bytes; random options and origins), runs
# both kestrel-cli binaries on copies of each, and reports every input whose
# outputs or exit status differ. Each difference is kept in a folder with the
# input, its options and both outputs. Exits 1 on any difference.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_CLI NEW_CLI [COUNT]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
count=${3:-500}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
kept=$(mktemp -d /tmp/kestrel-differential.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0

# Inputs: work/inputs/N/prog.EXT and work/inputs/N/options.
python3 - "$root/tests/golden" "$work/inputs" "$count" <<'EOF'
import pathlib, random, sys
sys.path.insert(0, sys.argv[1])
import make_cases

out, count = pathlib.Path(sys.argv[2]), int(sys.argv[3])
rng = random.Random()
origins = ("0", "10", "4000", "8000", "9327", "FFFF", "FFFFF", "7FFFFFF0")
for i in range(count):
    name, content, options, _ = make_cases.random_case(rng, 1, 400, origins)
    folder = out / str(i)
    folder.mkdir(parents=True)
    (folder / name).write_bytes(content)
    (folder / "options").write_text(options + "\n")
EOF

# Runs CLI on a copy of the input folder $1 in $2; the exit status goes to $2/status.
run() {
    local cli=$1 from=$2 to=$3 options status=0
    mkdir -p "$to"
    cp "$from"/prog.* "$to/"
    read -r -a options < "$from/options" || true
    (cd "$to" && "$cli" --quiet "${options[@]}" prog.* >/dev/null 2>&1) || status=$?
    echo "$status" > "$to/status"
}

differences=0
for input in "$work"/inputs/*/; do
    n=$(basename "$input")
    run "$old" "$input" "$work/old/$n"
    run "$new" "$input" "$work/new/$n"
    if ! diff -r "$work/old/$n" "$work/new/$n" >/dev/null; then
        differences=$((differences + 1))
        mkdir -p "$kept/$n"
        cp -r "$input" "$kept/$n/input"
        cp -r "$work/old/$n" "$kept/$n/old"
        cp -r "$work/new/$n" "$kept/$n/new"
        echo "difference: input $n (options: $(cat "$input/options")), kept in $kept/$n"
    fi
done

echo "$count inputs, $differences with differences"
if [ "$differences" -gt 0 ]; then
    echo "inputs and both outputs kept in $kept"
    exit 1
fi
rmdir "$kept"
