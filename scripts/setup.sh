#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), or says which line to run.
# Optional groups as arguments: "mipsel" readies the cross build for the receiver's CPU (the mipsel
# toolchain, qemu-user, and the mipsel architecture in apt, from which that build's libraries
# come); "fuzz" adds clang with its libFuzzer runtime; "browser" adds Chromium and Node.js for the
# web interface's browser test (Node.js only where no node is on PATH); "bench" adds valgrind and
# wrk (scripts/load.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libfreetype-dev fonts-liberation2
  libcpp-httplib-dev libmicrohttpd-dev nlohmann-json3-dev libsqlite3-dev libarchive-dev libssl-dev
  wget busybox nginx
)
foreign=()
for group in "$@"; do
  case $group in
    mipsel)
      packages+=(g++-mipsel-linux-gnu qemu-user)
      dpkg --print-foreign-architectures | grep -qx mipsel || foreign+=(mipsel)
      ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    browser)
      packages+=(chromium)
      command -v node >/dev/null || packages+=(nodejs)
      command -v npm >/dev/null || packages+=(npm)
      ;;
    bench) packages+=(valgrind wrk) ;;
    *) echo "setup.sh: unknown group '$group' (known: mipsel, fuzz, browser, bench)" >&2; exit 2 ;;
  esac
done
if [[ "${LISTWARDEN_EXTRA_PACKAGES:-}" != "" ]]; then
  read -r -a extra <<<"$LISTWARDEN_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 && ${#foreign[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  for a in "${foreign[@]}"; do dpkg --add-architecture "$a"; done
  apt-get update -qq
  [[ ${#missing[@]} -eq 0 ]] || apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  steps=()
  for a in "${foreign[@]}"; do steps+=("sudo dpkg --add-architecture $a"); done
  [[ ${#foreign[@]} -eq 0 ]] || steps+=("sudo apt-get update")
  [[ ${#missing[@]} -eq 0 ]] || steps+=("sudo apt-get install -y ${missing[*]}")
  line=$(printf ' && %s' "${steps[@]}")
  echo "  ${line:4}" >&2
  exit 1
fi
