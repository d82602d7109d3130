#!/usr/bin/env bash
# Installs what is needed, then runs every CI job one after the other: the native suite, the
# sanitizer suite, the suite for the receiver's CPU under qemu-user and, where present, the
# fuzzers. Every job runs even when an earlier one failed; the script fails if any job failed.
# Arguments are handed to each job's ctest (e.g. -R Settings).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh mipsel fuzz browser || exit 1

jobs=(ci-native ci-asan ci-mips)
[[ -f scripts/ci-fuzz.sh ]] && jobs+=(ci-fuzz)

results=()
passed=0
failed=0
for job in "${jobs[@]}"; do
  echo "=== $job"
  start=$SECONDS
  if bash "scripts/$job.sh" "$@"; then
    outcome=passed; passed=$((passed + 1))
  else
    outcome=FAILED; failed=$((failed + 1))
  fi
  results+=("$(printf '%-10s %-7s %5d s' "$job" "$outcome" $((SECONDS - start)))")
done

echo "=== jobs"
printf '%s\n' "${results[@]}"
echo "jobs: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
