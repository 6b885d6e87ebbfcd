#!/usr/bin/env bash
# `nocterra health import`: a second import stores nothing twice; a refused record makes the exit status 1
# while the readable records are kept.
set -euo pipefail
tool=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store=$work/store.sqlite

# The fixture has two records our format refuses: status 1, the summary still on standard output.
status=0
"$tool" health import --store "$store" "$fixtures/samples-sample.jsonl" > "$work/first.json" 2> /dev/null || status=$?
[ "$status" -eq 1 ]
status=0
"$tool" health import --store "$store" "$fixtures/samples-sample.jsonl" > "$work/second.json" 2> /dev/null || status=$?
[ "$status" -eq 1 ]
python3 - "$work/first.json" "$work/second.json" <<'PY'
import json, sys
first, second = (json.load(open(p))["files"][0] for p in sys.argv[1:])
assert first["imported"] > 0 and first["duplicates"] == 0, first
assert second["imported"] == 0 and second["duplicates"] == first["imported"], second
assert first["skipped"] == 2, first
PY

# Every record readable: status 0. The XML export's watch samples get the health app's bundle unless told not to.
"$tool" health import --store "$work/xml.sqlite" --no-bundle-inference "$fixtures/export-sample.xml" > "$work/off.json" 2> /dev/null || true
python3 - "$work/off.json" <<'PY'
import json, sys
assert json.load(open(sys.argv[1]))["files"][0]["inferredBundles"] == 0
PY
head -3 "$fixtures/samples-sample.jsonl" > "$work/clean.jsonl"
"$tool" health import --store "$work/clean.sqlite" "$work/clean.jsonl" > /dev/null
