#!/usr/bin/env bash
# Lays out the 32-bit little-endian MIPS libraries the cross build links against, and that the
# tests load under qemu-user, in one folder: Debian's mipsel packages, downloaded with apt-get and
# unpacked there. Installing them beside the host's packages (multiarch) needs the same version of
# each library on both architectures, which the archive does not always carry; unpacking does not.
# Usage: scripts/mipsel-sysroot.sh FOLDER   (needs the mipsel architecture: see scripts/setup.sh)
set -euo pipefail

sysroot=$(realpath -m "${1:?usage: mipsel-sysroot.sh FOLDER}")
if [[ $sysroot == / ]]; then
  echo "mipsel-sysroot.sh: refusing to lay out the libraries in /" >&2
  exit 1
fi

# What the target programs load at run time, then what the build compiles and links against.
runtime=(
  libc6 libgcc-s1 libstdc++6 libatomic1 zlib1g libpng16-16 libfreetype6 libbrotli1
  libsqlite3-0 libarchive13 libacl1 libbz2-1.0 liblz4-1 liblzma5 libnettle8 libxml2 libicu72
  libzstd1 libcpp-httplib0.11 libssl3
  libmicrohttpd12 libgnutls30 libgmp10 libhogweed6 libidn2-0 libp11-kit0 libtasn1-6 libunistring2 libffi8
)
development=(
  zlib1g-dev libpng-dev libfreetype-dev libbrotli-dev libgtest-dev libgmock-dev
  libsqlite3-dev libarchive-dev libcpp-httplib-dev libssl-dev
  libmicrohttpd-dev libgnutls28-dev libidn2-dev libp11-kit-dev libtasn1-6-dev nettle-dev libgmp-dev
)

if ! dpkg --print-foreign-architectures | grep -qx mipsel; then
  echo "mipsel-sysroot.sh: the mipsel architecture is not enabled; run scripts/setup.sh as root" >&2
  exit 1
fi

names=()
for p in "${runtime[@]}" "${development[@]}"; do names+=("$p:mipsel"); done
names+=(nlohmann-json3-dev)   # headers only, the same on every architecture

# The exact versions apt would fetch now; an unchanged list leaves the folder as it is.
wanted=$(apt-cache policy "${names[@]}" | awk '/^[^ ]/ {p=$1} /Candidate:/ {print p, $2}')
if grep -q '(none)' <<<"$wanted"; then
  echo "mipsel-sysroot.sh: apt knows no candidate for:" >&2
  grep '(none)' <<<"$wanted" >&2
  echo "run 'apt-get update' after enabling the mipsel architecture" >&2
  exit 1
fi
stamp=$sysroot/.packages
if [[ -f $stamp ]] && [[ "$(cat "$stamp")" == "$wanted" ]]; then
  exit 0
fi

rm -rf "$sysroot"
mkdir -p "$sysroot/.debs"
# As root apt fetches as its own user, who may not reach the folder; let it fetch as root then.
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(-o APT::Sandbox::User=root)
(cd "$sysroot/.debs" && apt-get download -qq "${sandbox[@]}" "${names[@]}")
for deb in "$sysroot"/.debs/*.deb; do
  dpkg-deb -x "$deb" "$sysroot"
done
rm -rf "$sysroot/.debs"

# Symbolic links that point at absolute paths would lead out of the folder; make them relative.
while IFS= read -r link; do
  target=$(readlink "$link")
  [[ $target == /* ]] && ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done < <(find "$sysroot" -type l)

printf '%s\n' "$wanted" >"$stamp"
echo "mipsel libraries ready in $sysroot"
