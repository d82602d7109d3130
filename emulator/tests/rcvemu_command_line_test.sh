#!/bin/bash
# rcvemu's command line as a user meets it: help and version on standard output with status 0,
# a wrong argument or an impossible request named on standard error with status 2, counts in a
# scenario refused before anything is allocated. Usage: rcvemu_command_line_test.sh RCVEMU SOURCE_DIR
set -u
rcvemu=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS STREAM TEXT -- ARGS...: runs rcvemu with standard input from /dev/null and checks
# its exit status and that TEXT appears on the named stream (out or err).
expect() {
  local status=$1 stream=$2 text=$3
  shift 4
  "$rcvemu" "$@" </dev/null >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" "$work/$stream"; then
    echo "FAILED: rcvemu $* gave status $got (expected $status), $stream lacks: $text"
    sed 's/^/  out: /' "$work/out" | head -5
    sed 's/^/  err: /' "$work/err" | head -5
    failures=$((failures + 1))
  fi
}

"$rcvemu" --make-disk "$work/disk" >/dev/null 2>&1 || { echo "cannot make a disk"; exit 1; }
printf '{"channelService": {"records": [{"filler": 1000000000}]}, "runs": [{"name": "a"}]}' >"$work/filler.json"

expect 0 out "usage: rcvemu" -- --help
expect 0 out "channel service host:" -- --version
expect 2 err '"--bogus"' -- --bogus
expect 2 err "--ticks" -- --disk "$work/disk" --ticks 1000000000000
expect 2 err "terminal" -- --disk "$work/disk" --interactive
expect 2 err "never overwritten" -- --disk "$work/disk" --receiver-out "$source_dir/receivers/satellite.json"
expect 2 err "filler" -- --scenario "$work/filler.json" --out "$work/run"

# The learn-mode code is a build setting that must never be shown.
"$rcvemu" --version 2>&1 | grep -qiE "learn|code" && { echo "FAILED: --version shows the learn-mode code"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all rcvemu command-line cases passed"
exit $((failures > 0))
