# Shared steps of the CI jobs, sourced by scripts/ci-*.sh: configure a preset, build it, run its
# tests. ctest prints its own summary; the job fails when the build or any test fails.
run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" "$@"
}
