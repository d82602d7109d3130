#!/usr/bin/env bash
# Source lines of each fuzzer's target files that its fuzzer reaches in the CI setting: every
# fuzzer runs for its CI share of time (scripts/ci-fuzz.sh) on a scratch copy of its seeds, then the
# corpus it grew is replayed by a build with source coverage, and llvm-cov counts the lines.
# Prints the table of docs/robustness.md; the lines not reached are left in the work folder.
#   bash fuzz/coverage.sh [WORK]     (default build-fuzz-coverage; needs clang, llvm-profdata, llvm-cov)
#   FUZZ_SECONDS, FUZZ_JOBS, FUZZ_SEED as for scripts/ci-fuzz.sh; FUZZ_BUILD the fuzzing build (default build-fuzz);
#   FUZZERS a space-separated subset (default all)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$(realpath -m "${1:-build-fuzz-coverage}")
build=$(realpath -m "${FUZZ_BUILD:-build-fuzz}")
seconds=${FUZZ_SECONDS:-25}
seed=${FUZZ_SEED:-1}
jobs=${FUZZ_JOBS:-2}

# The shares and options of the CI job.
eval "$(sed -n '/^fuzzers=/p; /^declare -A share=/,/)$/p; /^declare -A extra=/p' scripts/ci-fuzz.sh)"

# The files each fuzzer is meant to reach.
declare -A targets=(
  [update_record]="listwarden/update/update_record.cpp"
  [ini_store]="listwarden/settings/ini_locate.cpp listwarden/settings/ini_open.cpp listwarden/settings/ini_save.cpp listwarden/settings/ini_search.cpp listwarden/settings/ini_store.cpp listwarden/settings/ini_values.cpp"
  [firmware_info]="listwarden/platform/firmware_info.cpp listwarden/platform/firmware_models.cpp"
  [font]="listwarden/display/font_blend.cpp listwarden/display/font_draw.cpp listwarden/display/font_measure.cpp listwarden/display/font_truncate.cpp"
  [channel_tables]="$(ls listwarden/channeltables/*.cpp | tr '\n' ' ')"
  [archive_listing]="listwarden/update/archive_listing.cpp listwarden/update/archive_lines.cpp"
  [archive_import]="listwarden/update/archive_import.cpp listwarden/update/archive_listing.cpp listwarden/update/archive_lines.cpp"
  [upload_form]="channelservice/upload_form.cpp"
  [record_path]="listwarden/update/apply.cpp listwarden/update/known_satellites.cpp listwarden/update/satellite_index.cpp listwarden/update/update_step.cpp listwarden/update/walk_keys.cpp listwarden/display/info_update_screens.cpp listwarden/display/info_channel_lines.cpp listwarden/display/info_detail_lines.cpp listwarden/display/info_records.cpp"
)

[[ -n "${FUZZERS:-}" ]] && read -r -a fuzzers <<<"$FUZZERS"

configure() {  # folder, extra flags
  mkdir -p "$1"
  CC=clang CXX=clang++ cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLISTWARDEN_FUZZ=ON \
    -DLISTWARDEN_TESTS=OFF -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2" -DCMAKE_EXE_LINKER_FLAGS="$2" >"$1/configure.log" 2>&1
}
configure "$build" "" || { echo "coverage: cannot configure $build"; exit 1; }
configure "$work/build" "-fprofile-instr-generate -fcoverage-mapping" || { echo "coverage: cannot configure $work/build"; exit 1; }

echo "| Fuzzer | Seconds | Target files | Lines reached |"
echo "|---|---|---|---|"
for name in "${fuzzers[@]}"; do
  if ! cmake --build "$build" --target "fuzz_$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
     ! cmake --build "$work/build" --target "fuzz_$name" -j "$jobs" >>"$work/$name.build.log" 2>&1; then
    echo "| \`$name\` | | | not built (log: $work/$name.build.log) |"
    continue
  fi
  time=$(( ${share[$name]} * seconds / 25 )); (( time < 1 )) && time=1
  corpus="$work/corpus/$name"
  rm -rf "$corpus" && mkdir -p "$corpus" && cp "fuzz/corpus/$name/"* "$corpus/"
  (cd "$work" && "$build/fuzz/fuzz_$name" -max_total_time="$time" -seed="$seed" ${extra[$name]:-} -timeout=10 \
     -rss_limit_mb=2048 -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.fuzz.log" 2>&1)
  rm -f "$work/$name".profraw-*
  (cd "$work" && LLVM_PROFILE_FILE="$work/$name.profraw-%p" "$work/build/fuzz/fuzz_$name" -runs=0 ${extra[$name]:-} \
     "$corpus" >"$work/$name.replay.log" 2>&1)
  llvm-profdata merge -sparse "$work/$name".profraw-* -o "$work/$name.profdata"
  read -r -a files <<<"${targets[$name]}"
  llvm-cov report "$work/build/fuzz/fuzz_$name" -instr-profile="$work/$name.profdata" "${files[@]/#/$root/}" >"$work/$name.report"
  llvm-cov show "$work/build/fuzz/fuzz_$name" -instr-profile="$work/$name.profdata" -show-line-counts \
    "${files[@]/#/$root/}" 2>/dev/null | grep -E '^ *[0-9]+\| *0\|' >"$work/$name.unreached"
  # TOTAL line: regions, missed, cover, functions, missed, executed, lines, missed, cover ...
  read -r lines missed <<<"$(awk '/^TOTAL/ {print $8, $9}' "$work/$name.report")"
  shown="${files[*]}"; shown=${shown//listwarden\//}
  (( ${#files[@]} > 4 )) && shown="${files[0]%/*}/ (${#files[@]} files)" && shown=${shown#listwarden/}
  echo "| \`$name\` | $time | $shown | $((lines - missed)) of $lines ($(( (lines - missed) * 100 / (lines > 0 ? lines : 1) )) %) |"
done
