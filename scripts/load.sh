#!/usr/bin/env bash
# A bounded load and attack run of the channel service, side by side with nginx serving the same
# archive as a static file (the deployment of deploy/nginx/listwarden.conf) on this machine:
# wrk at 1, 16 and 256 connections, 200 slow clients, a Range header of 2,700 ranges, and an upload
# flood during archive requests. Takes about two minutes; prints one table.
#   bash scripts/load.sh [BUILD_DIR]      (default: build; needs wrk, nginx, curl and python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
service=$build/channelservice/channelservice
seconds=${LOAD_SECONDS:-5}
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
    { echo "load.sh: $tool is missing (bash scripts/setup.sh bench)" >&2; exit 1; }
done
PATH=$PATH:/usr/sbin
[[ -x $service ]] || { echo "load.sh: no $service; build first" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # nginx workers read the archive below it
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0; sleep 0.1; done; return 1; }

# The service: once with its own limits (upload throttle as shipped), once with the upload limits
# lifted, so that a flood of distinct records reaches the database.
start_service() {  # name port settings...
  local name=$1 port=$2
  shift 2
  "$service" serve --db "$work/$name.db" --listen "127.0.0.1:$port" --seed "$root/channelservice/records" \
    "$@" >"$work/$name.out" 2>/dev/null &
  pids+=($!)
  wait_port "$port"
}
sport=$(free_port); start_service service "$sport" publish-to="$work/www" proxy=127.0.0.1 per-address=1024
fport=$(free_port); start_service flood "$fport" per-address=1024 uploads-per-minute=1000000 upload-burst=1000000 \
  pending-uploads=100000000

# nginx with the repository's server block, on loopback, serving the file the service wrote.
nport=$(free_port)
mkdir -p "$work/nginx"
sed -e "s|listen 80;|listen 127.0.0.1:$nport backlog=4096;|" -e "s|root /var/lib/listwarden/www;|root $work/www;|" \
  -e "s|server 127.0.0.1:8087;|server 127.0.0.1:$sport;|" -e "s|limit_conn listwarden_addresses 32;|limit_conn listwarden_addresses 1024;|" \
  "$root/deploy/nginx/listwarden.conf" >"$work/nginx/listwarden.conf"
cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  include $work/nginx/listwarden.conf;
}
EOF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
wait_port "$nport"
archive=/channels/channels.tar.gz
size=$(curl -s "http://127.0.0.1:$sport$archive" | wc -c)

cat >"$work/report.lua" <<'EOF'
done = function(summary, latency, requests)
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status + summary.errors.timeout
  io.write(string.format("RESULT %.0f %.2f %d\n", summary.requests / (summary.duration / 1e6), latency:percentile(99) / 1000, errors))
end
EOF
# Distinct valid uploads: each one a new service id (and PMT pid), so every one is new to the store.
cat >"$work/flood.lua" <<'EOF'
local n = 0
request = function()
  n = n + 1
  local sid, pmt = n % 65536, math.floor(n / 65536) % 8192
  local hex = string.rep("00", 268) .. string.format("%02x%02x%02x%02x", sid % 256, math.floor(sid / 256), pmt % 256, math.floor(pmt / 256)) .. string.rep("00", 128)
  local body = "add=" .. hex .. "&t=0&sid=" .. sid .. "&pmid=" .. pmt .. "&pcid=0"
  return wrk.format("POST", "/channels.php", {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
EOF

measure() {  # connections url -> "req/s p99-ms errors"
  wrk -t "$(( $1 < 4 ? $1 : 4 ))" -c "$1" -d "${seconds}s" --latency -s "$work/report.lua" "$2" 2>/dev/null | sed -n 's/^RESULT //p'
}
row() { printf '| %-44s | %14s | %14s |\n' "$1" "$2" "$3"; }
pair() {  # "req/s p99 errors" -> "N req/s, p99 M ms"
  read -r rps p99 errors <<<"$1"
  printf '%s/s p99 %s ms%s' "$rps" "$p99" "$([[ $errors != 0 ]] && echo " ($errors err)")"
}

echo "archive: $size bytes, $(nproc) processors, ${seconds} s per wrk run"
echo
row "run" "service" "nginx"
row "--------------------------------------------" "--------------" "--------------"
declare -A quiet
for c in 1 16 256; do
  s=$(measure "$c" "http://127.0.0.1:$sport$archive")
  n=$(measure "$c" "http://127.0.0.1:$nport$archive")
  quiet[$c]=$s
  row "archive, $c connections" "$(pair "$s")" "$(pair "$n")"
done

# Upload floods beside 16 connections of archive requests.
flood_run() {  # port -> archive result during a flood of distinct uploads
  wrk -t 2 -c 8 -d "$(( seconds + 2 ))s" -s "$work/flood.lua" "http://127.0.0.1:$1/channels.php" >"$work/flood.txt" 2>&1 &
  local flood=$!
  sleep 1
  measure 16 "http://127.0.0.1:$1$archive"
  wait "$flood" || true
}
s=$(flood_run "$sport")
row "archive, 16 conn., upload flood (throttled)" "$(pair "$s")" ""
s=$(flood_run "$fport")
stored=$(sqlite3 "$work/flood.db" "SELECT count(*) FROM submissions" 2>/dev/null || echo "?")
row "archive, 16 conn., flood, no limits" "$(pair "$s")" "$stored stored"

# Slow clients: 200 from 50 other loopback addresses, one header byte every 2 s, while one normal
# request a second is timed from 127.0.0.1.
slow_run() {  # port -> "max-ms cut-by-deadline"
  python3 - "$1" <<'EOF'
import socket, subprocess, sys, threading, time
port = int(sys.argv[1])
clients, cut = [], []
for i in range(200):
    s = socket.socket()
    s.bind(("127.0.1.%d" % (1 + i % 50), 0))
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    clients.append(s)
request = b"GET /channels/channels.tar.gz HTTP/1.1\r\nHost: x\r\nUser-Agent: slow\r\nX-Pad: " + b"a" * 200
worst = 0.0
start = time.time()
for step in range(14):
    for s in clients:
        if s in cut:
            continue
        try:
            s.send(request[step:step + 1])
            if s.recv(1, socket.MSG_PEEK) == b"":
                cut.append(s)
        except BlockingIOError:
            pass
        except OSError:
            cut.append(s)
    t = time.time()
    out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "5",
                          "http://127.0.0.1:%d/channels/channels.tar.gz" % port], capture_output=True, text=True).stdout
    worst = max(worst, (time.time() - t) * 1000 if out == "200" else 5000)
    time.sleep(max(0, start + 2 * (step + 1) - time.time()))
print("%.0f %d" % (worst, len(cut)))
EOF
}
read -r sworst scut <<<"$(slow_run "$sport")"
read -r nworst ncut <<<"$(slow_run "$nport")"
row "200 slow clients: slowest normal request" "$sworst ms" "$nworst ms"
row "200 slow clients: cut within 28 s" "$scut" "$ncut"

ranges=$(python3 -c 'print("bytes=" + ",".join(["0-"] * 2700))')
range_of() { curl -s -o "$work/range.out" -w '%{http_code}' -H "Range: $ranges" "http://127.0.0.1:$1$archive"; echo " $(wc -c <"$work/range.out") B"; }
row "Range of 2,700 ranges: answer" "$(range_of "$sport")" "$(range_of "$nport")"
echo
echo "commit $(git -C "$root" rev-parse --short HEAD)"
