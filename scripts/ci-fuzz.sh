#!/usr/bin/env bash
# CI job: builds the libFuzzer fuzzers with clang (coverage, AddressSanitizer, UBSan) in their own
# build folder and runs each for a bounded time on a scratch copy of its seed corpus, so the
# repository's corpus stays as committed. A crash, leak, sanitizer finding or time-out fails the
# job; the input that caused it is left in the fuzzer's run folder. Arguments are ignored (the
# other jobs take ctest arguments).
#   FUZZ_SECONDS  scales the run: at 25 (default) the fuzzers get the shares below, 200 s in all
#   FUZZ_JOBS     build jobs (default 2)
#   FUZZ_SEED     libFuzzer's seed (default 1): with a fixed seed a run makes the same inputs in the
#                 same order on every machine (a slower one makes fewer of them), so the job
#                 passes or fails on the code, not on chance; FUZZ_SEED=0 lets libFuzzer pick one,
#                 for runs that look for new faults
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-25}
seed=${FUZZ_SEED:-1}
fuzzers=(update_record ini_store firmware_info font channel_tables archive_listing archive_import upload_form record_path)
# Shares of the total time (eight times FUZZ_SECONDS) in seconds at the default: the fast, small
# parsers reach their ceiling in a few seconds; the whole-record walk needs the most.
declare -A share=([update_record]=15 [ini_store]=20 [firmware_info]=15 [font]=20 [channel_tables]=30
                  [archive_listing]=10 [archive_import]=25 [upload_form]=10 [record_path]=55)
# Inputs past the default 4 KB where the harness needs them: upload bodies past the form's limit.
declare -A extra=([upload_form]=-max_len=8192)

start=$SECONDS
mkdir -p "$build"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DLISTWARDEN_FUZZ=ON -DLISTWARDEN_TESTS=OFF &&
       cmake --build "$build" --target fuzzers -j "${FUZZ_JOBS:-2}"; } >"$build/build.log" 2>&1; then
  grep -E -m20 'error|Error' "$build/build.log" || tail -20 "$build/build.log"
  echo "fuzzers: build failed (log: $build/build.log)"
  exit 1
fi
echo "fuzzers built in $((SECONDS - start)) s"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
for name in "${fuzzers[@]}"; do
  run="$build/fuzz-run/$name"
  rm -rf "$run" && mkdir -p "$run/corpus" && cp "fuzz/corpus/$name/"* "$run/corpus/"
  start=$SECONDS
  time=$(( ${share[$name]} * seconds / 25 ))
  (( time < 1 )) && time=1
  if "$build/fuzz/fuzz_$name" -max_total_time="$time" -seed="$seed" ${extra[$name]:-} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$run/" "$run/corpus" >"$run/log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$run/log" | grep -o '[0-9]*$')
    printf 'fuzz_%-16s passed  %4d s  %s inputs\n' "$name" $((SECONDS - start)) "${runs:-?}"
  else
    printf 'fuzz_%-16s FAILED  %4d s  (log: %s)\n' "$name" $((SECONDS - start)) "$run/log"
    grep -A30 -m1 -E 'ERROR|runtime error|deadly signal' "$run/log"
    ls "$run"/crash-* "$run"/leak-* "$run"/timeout-* 2>/dev/null
    failed=1
  fi
done
exit $failed
