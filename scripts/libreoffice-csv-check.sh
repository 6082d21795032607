#!/usr/bin/env bash
# Opens a ".csv" export (GBK, quoted, double quotes doubled) in LibreOffice Calc and checks that
# every value lands in its own column unchanged: the sheet is written back as UTF-8 CSV and both
# files are read with Python's csv module (RFC 4180) and compared. Without an argument it uses the
# export of the round-trip test (every field type; commas, both quotes, backslashes, 淺, 東, an
# emoji). Needs libreoffice-calc (not part of the set-up: install it for this check only).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export_file=${1:-}
if [ -z "$export_file" ]; then
    export_file=$work/export.csv
    LISTARO_EXPORT_SAMPLE=$export_file build/tests/core_tests \
        --gtest_filter='ExportRoundTrip.*' >/dev/null
fi
# The GBK export as it is, and the same export as the UTF-8 filter writes it (with a mark).
cp "$export_file" "$work/gbk.csv"
{ printf '\xEF\xBB\xBF'; iconv -f GB18030 -t UTF-8 "$export_file"; } >"$work/utf8.csv"
status=0
for charset in GBK 76; do
    input=$work/gbk.csv
    [ "$charset" = 76 ] && input=$work/utf8.csv
    rm -rf "$work/out"
    HOME=$work soffice --headless --infilter="CSV:44,34,$charset,1" \
        --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$work/out" \
        "$input" >/dev/null 2>&1
    echo "== read by Calc with character set $charset"
    python3 - "$work/gbk.csv" "$work/out/$(basename "$input")" <<'PY' || status=1
import csv, sys
with open(sys.argv[1], encoding="gb18030", newline="") as f:
    ours = list(csv.reader(f))
with open(sys.argv[2], encoding="utf-8-sig", newline="") as f:
    calc = list(csv.reader(f))
if ours != calc:
    for i, (a, b) in enumerate(zip(ours, calc)):
        if a != b:
            print("line", i + 1, "differs:\n  export:", a, "\n  calc:  ", b)
    print(len(ours), "lines exported,", len(calc), "read by Calc;",
          "columns per line:", {len(r) for r in calc})
    sys.exit(1)
print(f"LibreOffice Calc read all {len(ours)} lines with {len(ours[0])} columns as exported")
PY
done
exit $status
