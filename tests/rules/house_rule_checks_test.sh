#!/usr/bin/env bash
# The house-rule checks on small made-up projects: each case builds one, runs a check and
# compares its exit code and the line it must print.
# Usage: house_rule_checks_test.sh <the project's scripts folder>
set -uo pipefail
scripts=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A project whose `high` includes `low` through `low/Low.h`, as its table allows; a case's edit
# (a shell command run in the project's root) then breaks or keeps that.
make_project() {
    rm -rf "$work/p" && mkdir -p "$work/p/docs" "$work/p/src/low" "$work/p/src/high"
    cat >"$work/p/docs/ARCHITECTURE.md" <<'DOC'
# Architecture

### The layer table

| folder | may include |
|---|---|
| `high` | `low` |
| `low` | nothing |

## Next section
DOC
    printf '#pragma once\n' >"$work/p/src/low/Low.h"
    printf '#pragma once\n#include "low/Low.h"\n' >"$work/p/src/high/High.h"
}

expect() {  # name, expected exit code, expected line (empty: none), command
    local name=$1 code=$2 line=$3
    shift 3
    local output status=0
    output=$(cd "$work/p" && "$@" 2>&1) || status=$?
    if [ "$status" -ne "$code" ] || { [ -n "$line" ] && ! grep -qxF -- "$line" <<<"$output"; }; then
        echo "FAILED: $name: exit $status (wanted $code), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

include_case() {  # name, expected exit code, expected line, edit
    make_project
    (cd "$work/p" && eval "$4")
    expect "$1" "$2" "$3" python3 "$scripts/check-includes.py" .
}

include_case "an allowed arrow passes" 0 "" ":"
include_case "an include of the own folder passes" 0 "" \
    "printf '#include \"Low.h\"\n' >src/low/Other.cpp"
include_case "an upward include is named with its line" 1 \
    'src/low/Low.h:2: includes "high/High.h", but `low` may not include `high` (layer table, docs/ARCHITECTURE.md): move what it needs down into a layer it may include, or pass it in from above' \
    "printf '\n#include \"high/High.h\"\n' >src/low/Low.h"
include_case "a subfolder is not its parent" 1 \
    'src/high/High.h:1: includes "low/qt/Q.h", but `high` may not include `low/qt` (layer table, docs/ARCHITECTURE.md): move what it needs down into a layer it may include, or pass it in from above' \
    "mkdir src/low/qt && printf '#include \"low/qt/Q.h\"\n#include \"low/Low.h\"\n' >src/high/High.h"
include_case "a single allowed header passes, its neighbour does not" 1 \
    'src/low/Low.h:2: includes "high/Other.h", but `low` may not include `high` (layer table, docs/ARCHITECTURE.md): move what it needs down into a layer it may include, or pass it in from above' \
    "sed -i 's/| \`low\` | nothing |/| \`low\` | \`high\/High.h\` |/' docs/ARCHITECTURE.md &&
     printf '#include \"high/High.h\"\n#include \"high/Other.h\"\n' >src/low/Low.h"
include_case "a folder without a row" 1 \
    'docs/ARCHITECTURE.md: the layer table has no row for src/extra/; add a row `extra` naming what it may include' \
    "mkdir src/extra && printf '#pragma once\n' >src/extra/Extra.h"
include_case "an arrow nobody uses" 1 \
    'docs/ARCHITECTURE.md: the layer table lets `high` include `low`, but nothing there does; remove `low` from its row' \
    "printf '#pragma once\n' >src/high/High.h"
include_case "a row of no folder" 1 \
    "docs/ARCHITECTURE.md: the layer table's row \`gone\` names no folder or file under src/; remove the row" \
    "sed -i 's/^| \`low\` | nothing |$/&\n| \`gone\` | nothing |/' docs/ARCHITECTURE.md"
include_case "a lost table" 1 \
    "docs/ARCHITECTURE.md: no rows under the heading '### The layer table'; put the layer table back" \
    "sed -i 's/^### The layer table$/### Layers/' docs/ARCHITECTURE.md"

format_case() {  # name, expected exit code, expected line, source text of src/low/Low.cpp
    make_project
    cp "$scripts/../.clang-format" "$work/p/"
    mkdir -p "$work/p/tests" "$work/p/bench"
    printf '%s' "$4" >"$work/p/src/low/Low.cpp"
    expect "$1" "$2" "$3" "$scripts/check-format.sh" .
}

format_case "formatted files pass" 0 "" $'int twice(int x) {\n    return 2 * x;\n}\n'
format_case "an unformatted file is named with the command that mends it" 1 \
    "Format them with: clang-format-14 -i src/low/Low.cpp" $'int twice(int x){return 2*x;}\n'

[ $failures -eq 0 ] && echo "All house-rule check cases passed." || exit 1
