#!/bin/sh
# A generated sample, then the scan of its last six days, in a fresh private directory: the scan
# finds the sample's nights (some nights the sample's watch is off the wrist: no night then).
# Usage: generate-and-scan.sh NOCTERRA
set -eu
nocterra=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export TMPDIR="$dir" TZ=Europe/Berlin
"$nocterra" health generate --days 8 --end 2026-03-10 --store "$dir/store.db" >/dev/null
"$nocterra" scan --from 2026-03-05 --to 2026-03-10 --store "$dir/store.db" >"$dir/out.txt"
nights=$(grep -c -E '^  2026-03-(0[4-9]|10) (2[0-3]|0[0-1]):[0-9]{2} -> 2026-03-(0[5-9]|10) 0[5-9]:[0-9]{2} .*valid$' "$dir/out.txt")
test "$nights" -ge 4
test "$(grep -c '^  report: .*/Diagnostics/SleepScanningReport_2026-03-' "$dir/out.txt")" -eq 6
"$nocterra" scan --day 2026-03-10 --store "$dir/store.db" --json | grep -q '"sessions"'
echo ok
