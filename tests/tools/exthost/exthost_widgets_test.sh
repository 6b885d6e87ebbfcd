#!/usr/bin/env bash
# Runs exthost's widget verbs on a fresh clone's defaults: the loaded plug-in answers every kind.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NOCTERRA_DEFAULTS_DIR="$work/untouched"

for release in 17.5 18.0 26.1; do
  "$tool" widgets list --release "$release" > "$work/list-$release.json"
done
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
types = lambda r: [m["type"] for m in json.load(open(f"{work}/list-{r}.json"))["members"]]
seven = ["SleepSummaryWidget", "SleepRingsWidget", "SleepQualityWidget", "SleepDurationWidget", "Glanceboard",
         "StartSleepWidget", "WeekRingsWidget", "SleepTrackingLiveWidget"]
assert types("17.5") == seven, types("17.5")
assert types("18.0") == seven + ["OpenTovrelControlWidget", "StartSleepControlWidget"], types("18.0")
assert types("26.1") == seven + ["ScheduledAlarmLiveActivity", "OpenTovrelControlWidget", "StartSleepControlWidget"]
PY

kinds="Sleep_Summary_Widget Sleep_Rings_Widget Sleep_Quality_Widget Sleep_Duration_Widget Glanceboard Start_Sleep_Widget Week_Rings_Widget"
for kind in $kinds; do
  "$tool" widgets timeline --kind "$kind" > "$work/$kind.json" 2> "$work/$kind.err"
done
"$tool" widgets timeline --kind Glanceboard --now 2026-12-31T08:30 --tz Europe/Berlin --locale de_DE > "$work/morning.json"
"$tool" widgets timeline --kind Sleep_Quality_Widget --preview > "$work/preview.json" 2> "$work/preview.err"
python3 - "$work" $kinds <<'PY'
import json, sys
work, kinds = sys.argv[1], sys.argv[2:]
for kind in kinds:
    out = json.load(open(f"{work}/{kind}.json"))
    entries = out["timeline"]["entries"]
    assert entries, kind
    assert out["snapshot"]["entry"] and out["placeholder"]["entry"], kind
report = json.load(open(f"{work}/Glanceboard.json"))["timeline"]["entries"][0]["entry"]
assert report["mostRecentSession"]["identifier"] == "fixture-last-night", report["mostRecentSession"]
assert report["sessionHeartRateAvg"] and report["sessionHeartRateAvg"] > 40
week = json.load(open(f"{work}/Week_Rings_Widget.json"))["timeline"]["entries"][0]["entry"]
assert len(week["statistics"]) == 7 and week["currentStatistics"]["statistics"], week["currentStatistics"]
preset = json.load(open(f"{work}/Start_Sleep_Widget.json"))["timeline"]
assert preset["policy"]["kind"] == "never" and preset["entries"][0]["entry"]["id"] == "weekday"
morning = json.load(open(f"{work}/morning.json"))["timeline"]
assert [e["relevance"]["score"] for e in morning["entries"]] == [2, 1], morning["entries"]
assert morning["entries"][0]["relevance"]["duration"] == 9000
assert morning["policy"] == {"kind": "after", "date": 820450800.0, "dateText": "2026-12-31 23:00:00 +0000"}
assert json.load(open(f"{work}/preview.json"))["snapshot"]["entry"]["previewMode"] is True
PY
# The extension's console lines go to standard error, never into the JSON.
grep -q "WatchOS requested timeline. Entries count: 7" "$work/Sleep_Summary_Widget.err"
grep -q "isPreview == true" "$work/preview.err"
# Nothing was written where a user's defaults would live.
[ ! -e "$work/untouched" ] || [ -z "$(ls -A "$work/untouched")" ]

# Bad arguments fail with a message and no output.
for args in "--kind Nope" "--kind Glanceboard --family accessoryInline" "--kind Glanceboard --tz Mars/Base" \
            "--kind Glanceboard --now yesterday" "--kind Glanceboard --defaults $work/missing"; do
  if "$tool" widgets timeline $args > "$work/bad.out" 2> "$work/bad.err"; then echo "accepted: $args"; exit 1; fi
  [ ! -s "$work/bad.out" ] && grep -q "exthost:" "$work/bad.err"
done
if "$tool" widgets list --extension "$work/nothing.so" > /dev/null 2> "$work/bad.err"; then exit 1; fi
grep -q "cannot load extension" "$work/bad.err"

# Every widget, family, mode, scheme and fixture renders on a fresh clone, with nothing flagged.
"$tool" widgets render --all --out "$work/render" > "$work/render.json" 2> "$work/render.err"
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
out = json.load(open(f"{work}/render.json"))
assert out["flagged"] == 0, [p for p in out["pictures"] if p["broken"]][:3]
kinds = {p["kind"] for p in out["pictures"]}
assert len(kinds) == 7, kinds
assert os.path.getsize(out["contactSheet"]) > 10000
for p in out["pictures"]:
    assert open(p["png"], "rb").read(8) == b"\x89PNG\r\n\x1a\n", p["png"]
    side = json.load(open(p["json"]))
    assert "accessibility" in side
fams = {(p["kind"], p["family"]) for p in out["pictures"]}
assert ("Sleep_Rings_Widget", "accessoryInline") not in fams  # only the families a kind supports
urls = {p["kind"]: p["url"] for p in out["pictures"] if p["fixture"] == "week" and p["family"] != "accessoryInline"}
assert urls["Sleep_Quality_Widget"] == "tovrel:///tab/quality", urls
assert urls["Glanceboard"] == "tovrel:///session/fixture-last-night", urls
assert urls["Start_Sleep_Widget"] is None
PY
# Narrowed, in German.
"$tool" widgets render --kind Sleep_Duration_Widget --family accessoryRectangular --mode vibrant --scheme dark \
  --locale de_DE --out "$work/narrow" > "$work/narrow.json" 2>/dev/null
python3 - "$work/narrow.json" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))
assert len(out["pictures"]) == 3 and out["flagged"] == 0, out  # gallery, no data, week
PY
if "$tool" widgets render --all --out "$work/bad" --mode sepia > /dev/null 2> "$work/bad.err"; then exit 1; fi
grep -q "unknown rendering mode" "$work/bad.err"
