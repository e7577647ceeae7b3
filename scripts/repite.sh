#!/usr/bin/env bash
# Runs every test program whole, twice, in shuffled order, so that no test
# leans on what another left behind or on the order it runs in. Needs a
# build (scripts/setup.sh) and the fixture template (ctest's fixture_build or
# mervane-fixture); the server tests get a private server of their own.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MERVANE_BUILD_DIR:-$here/build}
export QT_QPA_PLATFORM=offscreen
[ -d "$build/fixture/template" ] || "$build/tools/mervane-fixture" --out "$build/fixture/template" --force >/dev/null

status=0
for t in "$build"/tests/test_*; do
  [ -x "$t" ] && [ -f "$t" ] || continue
  name=$(basename "$t")
  start=$(date +%s)
  if [ "$name" = test_server ]; then
    bash "$here/scripts/fbserver.sh" start "$build/fbserver" >/dev/null
    "$t" --gtest_repeat=2 --gtest_shuffle --gtest_brief=1 || status=1
    bash "$here/scripts/fbserver.sh" stop "$build/fbserver" >/dev/null
  else
    "$t" --gtest_repeat=2 --gtest_shuffle --gtest_brief=1 || status=1
  fi
  echo "$name: $(( $(date +%s) - start )) s (twice, shuffled)"
done
exit $status
