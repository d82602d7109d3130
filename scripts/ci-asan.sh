#!/usr/bin/env bash
# CI job: the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; the first
# finding stops the test that made it, which then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ci-job.sh
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_preset asan "$@"
