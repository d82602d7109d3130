#!/usr/bin/env bash
# Builds the benchmarks and measures every operation on the benchmark receiver with 10,000 and with
# 1,000 TV services: the time of one call (Google Benchmark) and the instructions of the plug-in's
# own code in it (callgrind). Prints one Markdown table and leaves it in the build folder.
#
#   bash scripts/bench.sh                 # build folder build-bench beside the sources
#   BENCH_BUILD=/tmp/b bash scripts/bench.sh [OPERATION ...]
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BENCH_BUILD:-$source_dir/build-bench}"
jobs="${BENCH_JOBS:-4}"
bash "$source_dir/scripts/setup.sh" bench

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLISTWARDEN_BENCH=ON -DLISTWARDEN_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$jobs" --target listwarden_bench >/dev/null
bench="$build_dir/bench/listwarden_bench"
profiles="$build_dir/bench-profiles"
mkdir -p "$profiles"

# Microseconds of one call.
time_of() {
  "$bench" --time "$1" --services "$2" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$1/" 'index($1, name) == 1 { printf "%.1f", $3 }'
}

# Own instructions of the plug-in in the call, and all instructions collected.
instructions_of() {
  local out="$profiles/$1.$2.callgrind"
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --compress-strings=no \
    --compress-pos=no --callgrind-out-file="$out" "$bench" --count "$1" --services "$2" >/dev/null 2>&1
  awk -f "$source_dir/bench/own_instructions.awk" "$out"
}

if [ "$#" -gt 0 ]; then operations=("$@"); else mapfile -t operations < <("$bench" --list | cut -f1); fi

table="$build_dir/bench-results.md"
{
  echo "| operation | what | own instructions, 10,000 | time, 10,000 (us) | own instructions, 1,000 | time, 1,000 (us) | all instructions, 10,000 |"
  echo "|---|---|---:|---:|---:|---:|---:|"
  for op in "${operations[@]}"; do
    what="$("$bench" --list | awk -F'\t' -v op="$op" '$1 == op { print $2 }')"
    read -r own10 all10 < <(instructions_of "$op" 10000)
    read -r own1 _ < <(instructions_of "$op" 1000)
    echo "| $op | $what | $own10 | $(time_of "$op" 10000) | $own1 | $(time_of "$op" 1000) | $all10 |"
  done
} | tee "$table"
echo "table left in $table" >&2
