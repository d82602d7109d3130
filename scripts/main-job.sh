#!/usr/bin/env bash
# The main job: builds the emulator, the plug-in and the channel service, starts the service with
# the main job's update records, boots the bundled satellite receiver and lets the plug-in walk the
# records with scripted answers (scenarios/main-job.json). Everything it leaves is in out/main-job:
# a PNG of every screen, the log, the settings, the receiver image before and after, their diff and
# what the plug-in did with each record (outcomes.txt).
#
#   bash scripts/main-job.sh                the scripted walk
#   bash scripts/main-job.sh --interactive  the same walk, answered from the keyboard
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=scripted
case "${1:-}" in
  "") ;;
  --interactive) mode=interactive ;;
  *) echo "usage: bash scripts/main-job.sh [--interactive]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target rcvemu receiverdiff channelservice

build=$root/build
rcvemu=$build/emulator/rcvemu
receiverdiff=$build/tools/receiverdiff/receiverdiff

scripted() {
  local out=$root/out/main-job
  rm -rf "$out"
  mkdir -p "$out"
  local status=0
  "$rcvemu" --scenario scenarios/main-job.json --out "$out" >"$out/report.txt" || status=$?
  "$receiverdiff" "$out/receiver-before.json" "$out/receiver-after.json" >"$out/receiver-diff.txt"
  rm -rf "$out/stations" "$out/channel-service/channels.db"
  summary "$out"
  grep -E '^scenario .*expectations|FAILED' "$out/report.txt" || true
  return $status
}

summary() {
  local out=$1
  echo
  echo "Output folder: $out"
  echo "  screens/             one PNG per screen change ($(ls "$out/screens" | wc -l) pictures)"
  echo "  Listwarden.log       the plug-in's log        Listwarden.ini   its settings afterwards"
  echo "  receiver-before.json receiver-after.json      receiver-diff.txt  what the walk changed"
  echo "  outcomes.txt         what the plug-in did with each record"
  echo "  report.txt           how the run ended        keys.txt         the keys pressed"
  echo
  echo "Records:"
  sed 's/^/  /' "$out/outcomes.txt"
  echo
  echo "Screens shown:"
  if [[ $mode == scripted ]]; then sed 's/^/  tick /' "$out/screens.txt"; else grep '^screen: ' "$out/screens.txt" | sed 's/^/  /'; fi
  echo
  sed 's/^/  /' "$out/receiver-diff.txt" | head -n 20
  local lines
  lines=$(wc -l <"$out/receiver-diff.txt")
  [[ $lines -le 20 ]] || echo "  ... ($lines lines in receiver-diff.txt)"
}

# The channel service on a free loopback port, stopped when the script ends; sets service_url.
start_service() {
  local folder=$1
  "$build/channelservice/channelservice" serve --db "$folder/channels.db" --listen 127.0.0.1:0 \
    --seed "$folder/records" >"$folder/service.out" 2>"$folder/service.log" &
  service_pid=$!
  trap 'kill "$service_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q '^listening on ' "$folder/service.out" 2>/dev/null && break
    sleep 0.1
  done
  service_url=$(sed -n 's/^listening on //p' "$folder/service.out")
}

interactive() {
  local out=$root/out/main-job-interactive
  rm -rf "$out"
  mkdir -p "$out/channel-service/records" "$out/screens"
  local n=1
  for f in $(grep -o '"file": "[^"]*"' scenarios/main-job.json | cut -d'"' -f4); do
    cp "scenarios/$f" "$(printf '%s/channel-service/records/%04d.json' "$out" "$n")"
    n=$((n + 1))
  done
  start_service "$out/channel-service"
  local url=$service_url
  [[ -n "$url" ]] || { echo "the channel service did not start; see $out/channel-service/service.log" >&2; exit 1; }
  "$rcvemu" --make-disk "$out/disk" --logs >/dev/null
  cp receivers/satellite.json "$out/receiver-before.json"
  echo "The receiver is on; the plug-in asks its first question after 30 s of receiver time (about 3 s)."
  echo "The run ends when the plug-in ends, the receiver powers down, or you type q."
  "$rcvemu" --disk "$out/disk" --receiver receivers/satellite.json --receiver-out "$out/receiver-after.json" \
    --outcomes "$out/outcomes.txt" --channel-service "$url" --screenshots "$out/screens" --interactive \
    >"$out/console.txt" 2> >(tee "$out/screens.txt" >&2)
  wait  # until tee has written everything
  grep '^key ' "$out/screens.txt" | sed 's/^key \(.*\) at tick \(.*\)$/\2 \1/' >"$out/keys.txt" || true
  tail -n 2 "$out/console.txt" | tee "$out/report.txt"
  cp "$out/disk/ProgramFiles/Settings/Listwarden/Logs/Listwarden.log" "$out/" 2>/dev/null || true
  cp "$out/disk/ProgramFiles/Settings/Listwarden/Listwarden.ini" "$out/" 2>/dev/null || true
  "$receiverdiff" "$out/receiver-before.json" "$out/receiver-after.json" >"$out/receiver-diff.txt"
  summary "$out"
}

if [[ $mode == scripted ]]; then scripted; else interactive; fi
