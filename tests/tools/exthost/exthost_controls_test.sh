#!/usr/bin/env bash
# Runs exthost's intents and controls verbs on a fresh clone, from the presets and alarm kept
# between runs: the first value falls back to the first preset and asks for one reload, the next
# finds it remembered and asks for none; a tap hands over one escaped link; render flags nothing.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
weekdays=3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B01
nap=3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B02

"$tool" controls value Start_Sleep_Control_Widget > "$work/value1.json"
"$tool" controls value Start_Sleep_Control_Widget > "$work/value2.json"
"$tool" controls tap Start_Sleep_Control_Widget --config $nap > "$work/tap.json"
"$tool" controls tap Open_Tovrel_Control_Widget > "$work/open.json"
"$tool" intents run StartSleepControlWidgetIntent timer=gone --system-value false > "$work/run.json"
"$tool" intents query StartSleepControlWidget.AlarmQuery --matching NAP > "$work/query.json"
"$tool" intents query AlarmPresetEntityQuery --matching week --locale de_DE > "$work/presets.json"
if "$tool" intents run RecurringAlarmActionIntent alarmID=x action=dance 2> "$work/bad.err"; then
  echo "an unsupported action was accepted" >&2; exit 1
fi
"$tool" intents run RecurringAlarmActionIntent alarmID=9D4E7A2C-1B3F-4C5D-8E6F-0A1B2C3D4E5F action=snooze > "$work/snooze.json"
"$tool" activity list > "$work/activities.json"
"$tool" controls render --out "$work/renders" > "$work/render.json"
"$tool" alarms list > "$work/kept.json"

python3 - "$work" $weekdays $nap <<'PY'
import json, os, sys
w, weekdays, nap = sys.argv[1:4]
load = lambda n: json.load(open(f"{w}/{n}.json"))
v1, v2 = load("value1"), load("value2")
assert v1["value"]["tovrelAlarm"]["id"] == weekdays, v1["value"]
assert v1["reloadRequests"] == ["Start_Sleep_Control_Widget"] and v2["reloadRequests"] == [], (v1, v2)
tap = load("tap")
assert tap["handedURLs"] == [f"controlCenter://start-sleep-tracking/{nap}"] and tap["newValue"] is True, tap
assert load("open")["handedURLs"] == ["controlCenter://open-tovrel"]
run = load("run")
assert run["parameters"]["timer"]["id"] == "open-alarms" and run["parameters"]["value"] is False, run
assert run["result"]["opensURL"] == "controlCenter://start-sleep-tracking/open-alarms", run
q = load("query")["entities"]
assert [e["id"] for e in q] == [nap] and q[0]["properties"]["name"] == "power nap", q
assert [e["id"] for e in load("presets")["entities"]] == [weekdays]
assert "not one of stop, snooze" in open(f"{w}/bad.err").read()
# The kept alarm, snoozed by its intent, and its activity following it.
alarm = [a for a in load("activities")["activities"] if a["type"] == "AlarmAttributes"]
assert alarm and alarm[0]["state"]["mode"] == "countdown", alarm
render = load("render")
assert render["flagged"] == 0 and len(render["pictures"]) >= 10, render["flagged"]
for p in render["pictures"]:
    assert os.path.getsize(p["file"]) > 1000 and os.path.exists(p["accessibilityFile"]), p["file"]
    assert not p["broken"], p
assert {p["state"] for p in render["pictures"]} == {"on", "off", "button"}
assert {p["scheme"] for p in render["pictures"]} == {"light", "dark"}
assert os.path.exists(render["sheet"])
toggles = [p for p in render["pictures"] if p["kind"] == "Start_Sleep_Control_Widget"]
on = [p for p in toggles if p["state"] == "on" and p["presetsStored"]]
assert on and all(p["template"]["valueText"] == "Tracking" for p in on), [p["template"]["valueText"] for p in on]
empty = [p for p in toggles if not p["presetsStored"]]
assert empty and all(p["template"]["image"]["name"] == "plus.circle.fill" for p in empty), empty[0]["template"]
# Drawing leaves the kept presets as they were: no night started.
assert all("startedDate" not in p for p in load("kept")["presets"]), load("kept")["presets"]
PY
