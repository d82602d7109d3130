#!/usr/bin/env bash
# Unpacking figure: a 1,000-record archive unpacked by the plug-in in the emulator, with the shell
# commands it ran and the wall time. Builds the plug-in's tests in build-unpack-bench (or the build
# folder given) and runs the disabled benchmark test there.
#   scripts/unpack-bench.sh [BUILD_DIR]
#   scripts/unpack-bench.sh --commit COMMIT   the same on an older commit, in a scratch worktree
#                                             (the benchmark test is copied in)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bench_test="$root/listwarden/tests/update_unpack_bench_test.cpp"

run_in() {  # source tree, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$2" -j "${BENCH_JOBS:-4}" --target listwarden_tests >"$2/unpack-bench-build.log" 2>&1 ||
    { tail -20 "$2/unpack-bench-build.log"; exit 1; }
  "$2/listwarden/tests/listwarden_tests" --gtest_also_run_disabled_tests \
    --gtest_filter='UnpackBench.DISABLED_ThousandRecords' | grep '^unpack-bench:'
}

if [[ "${1:-}" == "--commit" ]]; then
  commit=${2:?a commit}
  tree=$(mktemp -d /tmp/unpack-bench-XXXXXX)
  trap 'git -C "$root" worktree remove --force "$tree" >/dev/null 2>&1 || true' EXIT
  git -C "$root" worktree add --detach "$tree" "$commit" >/dev/null 2>&1
  cp "$bench_test" "$tree/listwarden/tests/"
  echo "commit $(git -C "$root" rev-parse --short "$commit"):"
  run_in "$tree" "$tree/build"
else
  build=${1:-build-unpack-bench}
  echo "working tree:"
  run_in "$root" "$root/$build"
fi
