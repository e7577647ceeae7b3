#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest. The
# tests that need a Firebird server start a private one on loopback.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
build=${MERVANE_BUILD_DIR:-$here/build}
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 --timeout 600 "$@"
