#!/usr/bin/env bash
# Builds the fuzz target with clang (ASan, UBSan, libFuzzer) and fuzzes the
# whole headless run for the given number of seconds.
#   fuzz/fuzz.sh SECONDS
# The growing corpus stays in build-fuzz/fuzz-work/corpus; crashes, hangs and
# leaks land in build-fuzz/fuzz-work/findings. A finding is turned into a
# regression fixture by copying it into fuzz/regressions/.
set -euo pipefail
seconds=${1:?usage: fuzz/fuzz.sh SECONDS}
cd "$(dirname "$0")/.."
tools/setup.sh
build=${KESTREL_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKESTREL_FUZZ=ON \
      -DKESTREL_TESTS=OFF -DKESTREL_GUI=OFF >/dev/null
cmake --build "$build" --target run_fuzzer -j2
work="$build/fuzz-work"
mkdir -p "$work/corpus" "$work/findings"
seeds=(fuzz/corpus)
[ -d fuzz/regressions ] && seeds+=(fuzz/regressions)
exec "$build/run_fuzzer" "$work/corpus" "${seeds[@]}" \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -len_control=10 \
     -artifact_prefix="$work/findings/" -print_final_stats=1
