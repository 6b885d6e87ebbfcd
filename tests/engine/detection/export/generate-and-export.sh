#!/bin/sh
# A generated sample, then the export of one of its days, in a fresh private directory.
# Usage: generate-and-export.sh NOCTERRA
set -eu
nocterra=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export TMPDIR="$dir" TZ=Europe/Berlin
"$nocterra" health generate --days 3 --end 2026-03-29 --store "$dir/store.db" >/dev/null
file=$("$nocterra" export --date 2026-03-29 --store "$dir/store.db" | head -n 1)
test -f "$file"
grep -q '^HR sources, Watch ' "$file"
# 23 hours on the day clocks go forward: 139 rows after the header row.
test "$(sed -n '/^\[H\] Start/,/^$/p' "$file" | grep -c ',')" -eq 140
grep -q '^HR,' "$file"
grep -q '^Sleep,' "$file"
grep -q '^\[Date\], \[Data\]' "$file"
test "$(tail -n 1 "$file")" = "Errors"
echo ok
