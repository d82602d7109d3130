#!/usr/bin/env bash
# Builds the benchmarks and counts the instructions of every operation on the benchmark receiver
# with 1,000, 10,000 and 12,000 TV services (the last fills the tables: 12,000 TV and 4,000 radio):
#   - x86-64, with callgrind: the plug-in's own code (bench/own_instructions.awk), and the time of
#     one call (Google Benchmark);
#   - 32-bit little-endian MIPS, the receiver's CPU, with an FPU and without one, under qemu-user
#     with the counting plug-in of bench/qemu_count: the plug-in's own code, and with the library,
#     platform and firmware calls it makes.
# Prints the tables and writes them into docs/performance.md between its marker lines.
#
#   bash scripts/bench.sh                          # build folders build-bench* beside the sources
#   BENCH_BUILD=/tmp/b bash scripts/bench.sh       # build folders /tmp/b*
#   bash scripts/bench.sh OPERATION ...            # some operations only; docs untouched
#   BENCH_X86_ONLY=1 bash scripts/bench.sh         # without the cross builds
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BENCH_BUILD:-$source_dir/build-bench}"
jobs="${BENCH_JOBS:-$(nproc)}"
sizes=(1000 10000 12000)
goal_size=12000
bash "$source_dir/scripts/setup.sh" bench
[ -z "${BENCH_X86_ONLY:-}" ] && bash "$source_dir/scripts/setup.sh" mipsel

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLISTWARDEN_BENCH=ON -DLISTWARDEN_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$jobs" --target listwarden_bench >/dev/null
bench="$build_dir/bench/listwarden_bench"
results="$build_dir/bench-counts"
rm -rf "$results"
mkdir -p "$results"

# The cross builds: one with the FPU, one without.
variants=()
if [ -z "${BENCH_X86_ONLY:-}" ]; then
  sysroot="$build_dir-mipsel-sysroot"
  bash "$source_dir/scripts/mipsel-sysroot.sh" "$sysroot"
  for float in hard soft; do
    dir="$build_dir-mipsel-$float"
    soft=OFF
    [ "$float" = soft ] && soft=ON
    cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mipsel-linux-gnu.cmake" -DLISTWARDEN_MIPSEL_SYSROOT="$sysroot" \
      -DLISTWARDEN_BENCH=ON -DLISTWARDEN_TESTS=OFF -DLISTWARDEN_BENCH_SOFT_FLOAT="$soft" >/dev/null
    cmake --build "$dir" -j"$jobs" --target listwarden_bench >/dev/null 2>&1 ||
      cmake --build "$dir" -j"$jobs" --target listwarden_bench
    mipsel-linux-gnu-nm -S -l --defined-only "$dir/bench/listwarden_bench" |
      awk -f "$source_dir/bench/function_map.awk" >"$dir/bench/function-map.txt"
    variants+=("$float")
  done
fi

if [ "$#" -gt 0 ]; then operations=("$@"); else mapfile -t operations < <("$bench" --list | cut -f1); fi

# One measurement: KIND OPERATION SIZE; leaves "own N" ... "all N" in $results/KIND.OPERATION.SIZE.
measure() {
  local kind=$1 op=$2 size=$3 out="$results/$1.$2.$3"
  case $kind in
    x86)
      valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --compress-strings=no \
        --compress-pos=no --callgrind-out-file="$out.callgrind" "$bench" --count "$op" --services "$size" >/dev/null 2>&1
      awk -f "$source_dir/bench/own_instructions.awk" "$out.callgrind" | awk '{ print "own", $1; print "collected", $2 }' >"$out"
      ;;
    time)
      "$bench" --time "$op" --services "$size" --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="\"$op/" 'index($1, name) == 1 { printf "time %.1f\n", $3 }' >"$out"
      ;;
    hard | soft)
      local dir="$build_dir-mipsel-$kind"
      qemu-mipsel -L "$sysroot" \
        -plugin "$dir/bench/qemu_count/libqemu_count.so,map=$dir/bench/function-map.txt,out=$out" \
        "$dir/bench/listwarden_bench" --count "$op" --services "$size" >/dev/null 2>&1
      ;;
  esac
}
export -f measure
export bench build_dir results source_dir sysroot

{
  for op in "${operations[@]}"; do
    for size in "${sizes[@]}"; do
      for kind in x86 "${variants[@]}"; do echo "$kind $op $size"; done
    done
  done
} | xargs -P "$jobs" -L 1 bash -c 'measure "$@"' _
# Timings one at a time: they would disturb one another.
for op in "${operations[@]}"; do measure time "$op" "$goal_size"; done

# The figure NAME of one measurement, or "-".
figure() {
  local value
  value=$(awk -v name="$4" '$1 == name { print $2 }' "$results/$1.$2.$3" 2>/dev/null)
  echo "${value:--}"
}
# Millions with two decimals.
millions() { awk -v n="$1" 'BEGIN { if (n == "-") print "-"; else printf "%.2f M", n / 1e6 }'; }

goal_of() { case $1 in apply_insert_at_0) echo 15000000 ;; *_plain) echo 0 ;; *) echo 1500000 ;; esac; }

table="$build_dir/bench-results.md"
{
  commit=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)
  changed=$(git -C "$source_dir" status --porcelain -- bench listwarden scripts/bench.sh 2>/dev/null | head -1)
  echo "Measured by \`bash scripts/bench.sh\` at commit $commit${changed:+ with uncommitted changes} on $(date -u +%Y-%m-%d)."
  echo
  echo "### At the tables' capacity: 12,000 TV and 4,000 radio services"
  echo
  echo "MIPS counts: the plug-in's own code, then with the calls it makes into libc, the platform and the firmware (the goal's figure); the emulated screen's own work (osd) is shown apart."
  echo
  echo "| operation | what | x86-64 own | MIPS own | MIPS with calls | MIPS soft-float own | MIPS soft-float with calls | soft-float osd | goal | time x86 (µs) |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---|---:|"
  for op in "${operations[@]}"; do
    what="$("$bench" --list | awk -F'\t' -v op="$op" '$1 == op { print $2 }')"
    s=$goal_size
    all=$(figure soft "$op" $s all)
    goal=$(goal_of "$op")
    if [ "$goal" = 0 ]; then verdict="reference form"
    elif [ "$all" = - ]; then verdict="-"
    elif [ "$all" -le "$goal" ]; then verdict="met ($(millions "$goal"))"
    else verdict="**missed** ($(millions "$goal"))"; fi
    echo "| \`$op\` | $what | $(millions "$(figure x86 "$op" $s own)") | $(millions "$(figure hard "$op" $s own)") | $(millions "$(figure hard "$op" $s all)") | $(millions "$(figure soft "$op" $s own)") | $(millions "$all") | $(millions "$(figure soft "$op" $s osd)") | $verdict | $(figure time "$op" $s time) |"
  done
  echo
  echo "### How the counts grow: 1,000, 10,000 and 12,000 TV services"
  echo
  echo "| operation | x86-64 own, 1,000 | 10,000 | 12,000 | MIPS soft-float with calls, 1,000 | 10,000 | 12,000 |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  for op in "${operations[@]}"; do
    row="| \`$op\` |"
    for s in "${sizes[@]}"; do row+=" $(millions "$(figure x86 "$op" "$s" own)") |"; done
    for s in "${sizes[@]}"; do row+=" $(millions "$(figure soft "$op" "$s" all)") |"; done
    echo "$row"
  done
} | tee "$table"
echo "table left in $table" >&2

# The whole run goes into the docs, between the marker lines.
docs="$source_dir/docs/performance.md"
if [ "$#" -eq 0 ] && [ -z "${BENCH_X86_ONLY:-}" ] && grep -q '^<!-- bench results begin -->$' "$docs"; then
  awk -v table="$table" '
    /^<!-- bench results begin -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /^<!-- bench results end -->$/ { skip = 0 }
    !skip' "$docs" >"$docs.new"
  mv "$docs.new" "$docs"
  echo "docs/performance.md updated" >&2
fi
