#!/usr/bin/env bash
# Checks the C++ sources against .clang-format. Files written before the
# format was set down are listed in scripts/formato-pendiente.txt and left
# alone until someone formats them (then the line goes); every other file,
# new ones included, must already be formatted.
#
#   formato.sh          check (exit 1 and the files' names when not formatted)
#   formato.sh --lista  the files that would pass now but are still listed
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)" >&2; exit 1; }
pendiente=scripts/formato-pendiente.txt
mal=()
while IFS= read -r f; do
  if grep -qxF "$f" "$pendiente"; then
    if [ "${1:-}" = --lista ] && clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "$f"
    fi
    continue
  fi
  clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || mal+=("$f")
done < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h')
if [ ${#mal[@]} -gt 0 ]; then
  echo "Not formatted (clang-format --style=file -i FILE):" >&2
  printf '  %s\n' "${mal[@]}" >&2
  exit 1
fi
