#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) and fuzzes one
# of them for the given number of seconds:
#   fuzz/fuzz.sh SECONDS [run_fuzzer|texts_fuzzer]
# run_fuzzer (the default) runs the whole headless run, files included;
# texts_fuzzer its in-memory path, bytes and options to the texts, several
# times as many inputs a second. An input that takes longer than 10 s is a
# finding (a hang). The growing corpus stays in build-fuzz/fuzz-work/TARGET;
# crashes, hangs and leaks land in build-fuzz/fuzz-work/findings. A finding
# is turned into a regression fixture by copying it into fuzz/regressions/.
set -euo pipefail
seconds=${1:?usage: fuzz/fuzz.sh SECONDS [run_fuzzer|texts_fuzzer]}
target=${2:-run_fuzzer}
case "$target" in
run_fuzzer | texts_fuzzer) ;;
*) echo "fuzz/fuzz.sh: no fuzz target $target (run_fuzzer or texts_fuzzer)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
tools/setup.sh
build=${KESTREL_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON \
      -DKESTREL_TESTS=OFF -DKESTREL_GUI=OFF >/dev/null
cmake --build "$build" --target "$target" -j2
work="$build/fuzz-work"
mkdir -p "$work/$target" "$work/findings"
seeds=(fuzz/corpus)
[ -d fuzz/regressions ] && seeds+=(fuzz/regressions)
exec "$build/$target" "$work/$target" "${seeds[@]}" \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -len_control=10 \
     -artifact_prefix="$work/findings/" -print_final_stats=1
