#!/usr/bin/env bash
# CI job: the whole suite, built for this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ci-job.sh
run_preset ci "$@"
