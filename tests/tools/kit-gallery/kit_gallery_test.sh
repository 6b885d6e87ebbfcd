#!/usr/bin/env bash
# Runs kit-gallery into an empty folder: every page it names is a PNG, the header page among them.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" --out "$work/pages" --scale 1 > "$work/written.txt"
grep -qx "$work/pages/header.png" "$work/written.txt"
while read -r page; do
  head -c 8 "$page" | od -An -c | grep -q 'P   N   G'
done < "$work/written.txt"
# A bad scale is refused on stderr, with nothing on stdout.
if "$tool" --scale 9 > "$work/out.txt" 2> "$work/err.txt"; then exit 1; fi
[ ! -s "$work/out.txt" ] && grep -q -- --scale "$work/err.txt"
