#!/usr/bin/env bash
# Builds the program, creates the demo installation in ./demo (embedded
# Firebird, no server) and starts mervane on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
build=${MERVANE_BUILD_DIR:-$here/build}
inst=${MERVANE_DEMO_DIR:-$here/demo}

if [ ! -f "$inst/data/System/Config.fdb" ]; then
  "$build/tools/mervane-fixture" --out "$inst"
fi
# shellcheck disable=SC1091
source "$inst/env.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  cat >&2 <<MSG
No display is available, so the program's window cannot be shown.
Run the demo under a virtual display instead:
    xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/demo.sh
The demo installation is ready in $inst (users: SYSDBA / masterkey, JPEREZ / clave123).
MSG
  exit 1
fi
exec "$build/mervane"
