#!/usr/bin/env bash
# Formats every tracked C++ file (and every new one git does not ignore, so a file not yet added
# is formatted before its first commit) with the repository's .clang-format, or with --check only lists
# the files that differ from it (exit 1), as `make test` does. Pinned to clang-format 14 so that
# every machine formats alike.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "format.sh: clang-format-14 is missing (scripts/deps.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 sh -c \
    'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$tool")
  if [ -n "$bad" ]; then
    echo "not formatted (run scripts/format.sh):" >&2
    echo "$bad" | sort | sed 's/^/  /' >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$tool" -i
fi
