#!/usr/bin/env bash
# CI job: the whole suite built for the receiver's CPU (32-bit little-endian MIPS) and run under
# qemu-user. Needs what "scripts/setup.sh mipsel" installs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ci-job.sh
# The preset takes the libraries from this folder.
bash scripts/mipsel-sysroot.sh build-mipsel-sysroot
# Tests under qemu are bound by the processor: one at a time per core.
run_preset mipsel -j "$(nproc)" "$@"
