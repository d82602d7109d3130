#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), or says which line to run.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libfreetype-dev fonts-liberation2
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libarchive-dev libssl-dev
  wget busybox
)
if [[ "${LISTWARDEN_EXTRA_PACKAGES:-}" != "" ]]; then
  read -r -a extra <<<"$LISTWARDEN_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
