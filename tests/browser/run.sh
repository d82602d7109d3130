#!/bin/sh
# Runs the browser test of rcvemu's web interface. Exit status 77 (with a "skipped" line) when node,
# Chromium or playwright-core is not there. Environment: see update_walk.test.js.
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: node is not installed"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ] && command -v npm >/dev/null 2>&1; then
  (cd "$here" && npm ci --no-audit --no-fund >/dev/null 2>&1) || echo "npm ci failed in $here"
fi
exec node "$here/update_walk.test.js"
