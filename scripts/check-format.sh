#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/ or bench/ is not as clang-format 14 writes it with the
# project's .clang-format, and prints the command that formats the files named.
# Usage: check-format.sh [project root]   (default: the folder above this script)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
# Another version lays out some constructs differently, so only 14 decides.
formatter=$(command -v clang-format-14 || true)
if [ -z "$formatter" ]; then
    echo "clang-format-14 is missing: run scripts/setup.sh (it installs the package clang-format-14)"
    exit 1
fi
mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
status=0
report=$("$formatter" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
[ $status -eq 0 ] && exit 0
mapfile -t unformatted < <(printf '%s\n' "$report" |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then
    echo "clang-format-14 failed:"
    printf '%s\n' "$report"
    exit 1
fi
echo "Not formatted as .clang-format asks: ${unformatted[*]}"
echo "Format them with: clang-format-14 -i ${unformatted[*]}"
exit 1
