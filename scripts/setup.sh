#!/usr/bin/env bash
# Installs what the build, the demo and the tests need (Debian 12, as root)
# and configures and builds the project into ./build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev libgl-dev libgtest-dev
          firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
          libhunspell-dev hunspell-es
          xvfb xauth fonts-dejavu-core clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi

build=${MERVANE_BUILD_DIR:-$here/build}
mkdir -p "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
