#!/usr/bin/env bash
# `nocterra session score` and `reanalyze` on bad input: a clear error and exit status 1, at once.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
refused() {  # refused EXPECTED-TEXT COMMAND...: exit status 1 with the text on standard error
  local expected=$1 status=0
  shift
  timeout 20 "$@" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -eq 1 ] || { echo "exit $status from: $*" >&2; exit 1; }
  grep -q "$expected" "$work/err" || { echo "no \"$expected\" in: $(cat "$work/err")" >&2; exit 1; }
  [ ! -s "$work/out" ] || { echo "standard output from a failure: $*" >&2; exit 1; }
}
echo '{"startTime": 1000, "endTime": 10}' > "$work/reversed.json"
echo '{"startTime": -1e300, "endTime": 1e300}' > "$work/absurd.json"
refused "ends before it starts" "$tool" session score "$work/reversed.json"
refused "more than 7 days" "$tool" session score --json "$work/absurd.json"
refused "not a regular file" "$tool" session score /dev/zero
mkfifo "$work/AudioSignalLog_2026-03-29-22-00.csv"  # no writer: a read would wait for ever
refused "not a regular file" "$tool" reanalyze "$work/AudioSignalLog_2026-03-29-22-00.csv"
"$tool" session score --json > "$work/sample.json"
python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["valid"]' "$work/sample.json"

# One link rule for what the tools write, checked before the work: a link, dangling or not, is refused
# and its target left alone.
ln -s "$work/target.json" "$work/dangling.json"
refused "is a link" "$tool" night --json "$work/dangling.json"
refused "is a link" "$tool" simulate --duration 1 --wav "$work/dangling.json" --motion-csv "$work/m.csv"
refused "is a link" "$tool" health generate --days 1 --store "$work/dangling.json"
[ ! -e "$work/target.json" ] && [ ! -e "$work/m.csv" ]
