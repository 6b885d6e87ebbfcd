#!/usr/bin/env bash
# Runs defaults-dump on the fixture suite and on a damaged copy of it.
set -euo pipefail
tool=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixture/group.tovrel.shared.json" "$work/"
before=$(sha256sum "$work/group.tovrel.shared.json")

args=(group.tovrel.shared --defaults-dir "$work" --now 820400000 --time-zone Europe/Berlin --locale en_US)
"$tool" "${args[@]}" --diagram "$work/diagram.png" > "$work/out.json"
python3 - "$work/out.json" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))
assert out["sleepGoal"] == 27000, out["sleepGoal"]
assert [s["identifier"] for s in out["sessions"]["today"]] == ["sample-night"]
assert out["sessions"]["today"][0]["interval"] == "10:30\u202fPM\u2009\u2013\u20096:45\u202fAM"
assert len(out["statistics"]["week"]) == 7 and out["statistics"]["problem"] is None
assert out["presets"]["current"]["alarmWakeUpTimeString"] == "6:15\u2009\u2013\u20096:45\u202fAM"
assert [p["id"] for p in out["presets"]["list"]] == ["weekday", "nap"]
assert out["presets"]["activeAlarmID"] == "weekday"
PY
head -c 8 "$work/diagram.png" | od -An -c | grep -q 'P   N   G'
# Reading never writes the suite.
[ "$before" = "$(sha256sum "$work/group.tovrel.shared.json")" ]

# A damaged session list reads as nothing stored, with the reason, and the tool still succeeds.
python3 - "$work/group.tovrel.shared.json" <<'PY'
import json, sys, base64
path = sys.argv[1]
suite = json.load(open(path))
suite["kTRWTodaysSessions"] = {"$data": base64.b64encode(b'[{"identifier": 3}]').decode()}
json.dump(suite, open(path, "w"))
PY
"$tool" "${args[@]}" > "$work/out2.json"
python3 - "$work/out2.json" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))
assert out["sessions"]["stored"] is None and out["sessions"]["today"] == []
assert "identifier" in out["sessions"]["problem"], out["sessions"]["problem"]
PY
# No session to draw is an error with a message.
if "$tool" "${args[@]}" --diagram "$work/none.png" > /dev/null 2> "$work/err.txt"; then exit 1; fi
grep -q "no stored session" "$work/err.txt"
# A bad suite name is refused.
if "$tool" "../escape" --defaults-dir "$work" > /dev/null 2>&1; then exit 1; fi
echo ok
