#!/usr/bin/env bash
# `nocterra scan`: with --json the standard output is one JSON document; each day lists only its own
# discarded sessions, and a day without a session says why.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store=$work/store.sqlite
"$tool" health generate --days 4 --store "$store" --end 2026-03-10 > /dev/null
"$tool" scan --from 2026-03-07 --to 2026-03-10 --store "$store" --json > "$work/scan.json"
python3 - "$work/scan.json" <<'PY'
import json, sys
days = json.load(open(sys.argv[1]))
assert [d["day"] for d in days] == ["2026-03-07", "2026-03-08", "2026-03-09", "2026-03-10"], days
seen = set()
for d in days:
    for x in d["discarded"]:
        key = (x["startTime"], x["endTime"])
        assert key not in seen, ("a discarded session repeats on a later day", d["day"], x)
        seen.add(key)
        assert x["reason"] and x["inBedTime"] >= 0, x
PY
"$tool" scan --from 2026-03-07 --to 2026-03-10 --store "$store" > "$work/scan.txt"
if grep -q ": 0 session(s)$" "$work/scan.txt"; then
  echo "a day without a session gives no reason" >&2
  exit 1
fi
