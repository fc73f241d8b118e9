#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need from Debian's archive.
# Idempotent: packages already present are left alone. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format-14 clang-tidy-14
  qt6-base-dev qt6-svg-dev libqt6svg6
  zlib1g-dev libcurl4-openssl-dev libssl-dev libxml2-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib
  fonts-dejavu-core fonts-liberation
  xvfb xdotool x11-utils imagemagick
  dpkg-dev file fakeroot lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
