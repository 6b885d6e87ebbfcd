#!/usr/bin/env bash
# Runs `exthost notify` on both notification extensions: the embedded fixtures in both schemes, and
# payload files delivered twice to one controller.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for scheme in light dark; do
  "$tool" notify --ext Dawnsheet --out "$work/dawnsheet-$scheme" --scheme "$scheme" --tz Europe/Berlin --locale en_US \
    > "$work/dawnsheet-$scheme.json"
  "$tool" notify --ext Wakeface --out "$work/wakeface-$scheme" --scheme "$scheme" --tz America/New_York --locale de_DE \
    > "$work/wakeface-$scheme.json"
done

# A good mood payload, then one whose model is text rather than data.
cat > "$work/mood.json" <<'JSON'
{"model": {"$jsonData": {"nativeTitle": "T", "nativeBody": "Wie fühlst du dich?", "notificationBody": "B",
  "sessionInterval": {"start": 788914800, "duration": 28800}, "sessionIdentifier": "s1",
  "sessionTimeZoneId": "Europe/Berlin", "title": "Schlafsitzung", "subtitle": "23:00–07:00", "body": "1. Januar 2026"}}}
JSON
echo '{"model": "private mood text"}' > "$work/mood-bad.json"
"$tool" notify --ext Wakeface --payload "$work/mood.json" --payload "$work/mood-bad.json" --out "$work/payloads" \
  > "$work/payloads.json" 2> "$work/payloads.err"

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
def mood_deliveries(scheme):
    return json.load(open(f"{work}/wakeface-{scheme}.json"))["deliveries"]

for scheme in ("light", "dark"):
    report = json.load(open(f"{work}/dawnsheet-{scheme}.json"))
    sizes = {d["delivery"]: d["preferredContentSize"] for d in report["deliveries"]}
    assert sizes["full-report-1"] == [359.0, 145.0], sizes
    assert sizes["no-heart-rate-1"] == [359.0, 128.5], sizes
    assert sizes["bad-after-good-2"] == [359.0, 128.5], sizes  # the empty state
    for d in report["deliveries"] + mood_deliveries(scheme):
        assert os.path.getsize(d["png"]) > 1000, d
        assert not json.load(open(d["json"]))["missingAssets"], open(d["json"].replace(".json", ".txt")).read()
    full = json.load(open(f"{work}/dawnsheet-{scheme}/full-report-1.json"))
    labels = json.dumps(full["accessibility"])
    assert "84%" in labels and "7h 35m asleep" in labels, labels
    bad = json.dumps(json.load(open(f"{work}/dawnsheet-{scheme}/bad-after-good-2.json"))["accessibility"])
    assert "84%" not in bad, bad
    mood = json.load(open(f"{work}/wakeface-{scheme}.json"))
    assert len(mood["deliveries"]) == 2, mood
    berlin = json.dumps(json.load(open(f"{work}/wakeface-{scheme}/mood-Europe-Berlin-1.json"))["accessibility"])
    assert "23:30" in berlin and "07:15" in berlin, berlin

payloads = json.load(open(f"{work}/payloads.json"))["deliveries"]
assert len(payloads) == 2, payloads
second = json.load(open(f"{work}/payloads/payload-2.json"))
line = "## Mood selection model parsing error: The operation couldn\u2019t be completed. (Wakeface.WakefaceModel.DecodeError error 0.)"
assert second["console"] == [line], second["console"]
assert "SCHLAFSITZUNG" in json.dumps(second["accessibility"], ensure_ascii=False)  # the first delivery stays
assert "private mood text" not in open(f"{work}/payloads.err").read()
PY
