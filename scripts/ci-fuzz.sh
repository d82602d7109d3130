#!/usr/bin/env bash
# CI job: builds the libFuzzer fuzzers with clang (coverage, AddressSanitizer, UBSan) in their own
# build folder and runs each for a bounded time on a scratch copy of its seed corpus, so the
# repository's corpus stays as committed. A crash, leak, sanitizer finding or time-out fails the
# job; the input that caused it is left in the fuzzer's run folder. Arguments are ignored (the
# other jobs take ctest arguments).
#   FUZZ_SECONDS  time per fuzzer (default 25)
#   FUZZ_JOBS     build jobs (default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-25}
fuzzers=(update_record ini_store firmware_info font channel_tables archive_listing archive_import upload_form)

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
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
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
