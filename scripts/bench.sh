#!/usr/bin/env bash
# Runs every benchmark program; each prints its figures beside the peer it is compared with and adds
# them as rows (bench/BenchTable.h) to the one table printed at the end, in Markdown.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
# The records the large benchmarks run at (bench/BenchSize.h reads it).
export LISTARO_BENCH_ROWS=${LISTARO_BENCH_ROWS:-1000000}
# The record generator the large benchmarks use, named here alone: the repository's own, unless
# LISTARO_GEN_RECORDS names another.
export LISTARO_GEN_RECORDS=${LISTARO_GEN_RECORDS:-$PWD/scripts/gen-records}
rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
failed=0
for b in "$build"/bench/*; do
    [ -x "$b" ] && [ -f "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    if ! LISTARO_BENCH_TABLE="$rows/$name.tsv" "$b"; then
        echo "$name failed" >"$rows/$name.failed"
        failed=1
    fi
    touch "$rows/$name.tsv"
done

echo
echo "Benchmarks of $(date -u '+%Y-%m-%d %H:%M UTC') at $LISTARO_BENCH_ROWS records on $(nproc)" \
    "cores (load average $(cut -d' ' -f1-3 /proc/loadavg)); ratio = ours / peer:"
echo
echo "| program | figure | ours | peer | peer's figure | ratio | target | met |"
echo "|---|---|---:|---|---:|---:|---:|---|"
for table in "$rows"/*.tsv; do
    [ -e "$table" ] || continue
    name=$(basename "$table" .tsv)
    if [ -e "$rows/$name.failed" ]; then
        echo "| $name | the program failed, see its output above | | | | | | NO |"
    elif [ ! -s "$table" ]; then
        echo "| $name | no figure (skipped, see its output above) | | | | | | |"
    fi
    awk -F'\t' -v program="$name" '{
        ours = $2; peer = $4; unit = $5; target = $6 + 0
        if (peer > 0) {
            ratio = ours / peer
            shown = sprintf("%.2f", ratio)
            goal = target > 0 ? sprintf("<= %.2f", target) : "-"
            met = target > 0 ? (ratio <= target ? "yes" : "NO") : ""
            peerFigure = sprintf("%.3f %s", peer, unit)
        } else {
            shown = "-"; peerFigure = "-"
            goal = target > 0 ? sprintf("<= %g %s", target, unit) : "-"
            met = target > 0 ? (ours <= target ? "yes" : "NO") : ""
        }
        printf "| %s | %s | %.3f %s | %s | %s | %s | %s | %s |\n", program, $1, ours, unit,
               ($3 == "" ? "-" : $3), peerFigure, shown, goal, met
    }' "$table"
done
exit $failed
