#!/usr/bin/env bash
# Runs exthost's activity verbs on a fresh clone: one run starts an activity, the next taps its
# sleep aid (without and with a player), another renders every presentation of every fixture.
set -euo pipefail
tool=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

python3 - "$fixtures" "$work" <<'PY'
import json, sys
fixture = next(f for f in json.load(open(sys.argv[1]))["fixtures"] if f["name"] == "alarm-smart-window")
json.dump(fixture["attributes"], open(f"{sys.argv[2]}/a.json", "w"))
json.dump(fixture["state"], open(f"{sys.argv[2]}/s.json", "w"))
PY
now=820368000
"$tool" activity start --attrs "$work/a.json" --state "$work/s.json" --now $now --tz Europe/Berlin > "$work/start.json"
"$tool" activity list > "$work/list.json"
"$tool" activity tap-sleep-aid --player rain --out "$work/play.wav" --now $((now + 60)) --tz Europe/Berlin > "$work/tap1.json"
"$tool" activity tap-sleep-aid --player rain --out "$work/pause.wav" --now $((now + 120)) --tz Europe/Berlin > "$work/tap2.json"
"$tool" activity tap-sleep-aid --now $((now + 180)) --tz Europe/Berlin --locale de_DE > "$work/tap3.json"
if "$tool" activity start --attrs "$work/s.json" --state "$work/s.json" 2> "$work/bad.err"; then
  echo "attributes of the wrong shape were accepted" >&2; exit 1
fi
"$tool" activity render --out "$work/renders" > "$work/render.json"
"$tool" activity end --dismissal immediate > "$work/end.json"
"$tool" activity list > "$work/after.json"

# The kept alarm: it rings on a fresh clone; Snooze counts it down and the next run still sees it
# snoozed; Cancel stops it, after which nothing is left to tap until the fixture is written again.
"$tool" alarms list --now $now > "$work/alarms.json"
if "$tool" activity tap-alarm cancel --now $now 2> "$work/cancel-ringing.err"; then
  echo "a ringing alarm offered Cancel" >&2; exit 1
fi
"$tool" activity tap-alarm snooze --now $now --out "$work/snoozed" > "$work/snooze.json"
"$tool" activity list --now $((now + 60)) > "$work/snoozed-list.json"
"$tool" activity render --running --now $((now + 60)) --out "$work/running" > "$work/running.json"
"$tool" activity tap-alarm cancel --now $((now + 120)) > "$work/cancel.json"
if "$tool" activity tap-alarm stop --now $((now + 180)) 2> "$work/none.err"; then
  echo "a stopped alarm could be tapped again" >&2; exit 1
fi
"$tool" alarms list > "$work/alarms-after.json"
"$tool" alarms reset > "$work/reset.json"
# A kept store that does not read is reported and left as it is.
state=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['stateDirectory'])" "$work/alarms.json")
echo '[{"id": 3' > "$state/alarms.json"
if "$tool" alarms list 2> "$work/corrupt.err"; then echo "a corrupt alarm store was accepted" >&2; exit 1; fi
grep -q "alarms.json" "$work/corrupt.err"
test "$(cat "$state/alarms.json")" = '[{"id": 3'

python3 - "$work" <<'PY'
import json, os, sys
w = sys.argv[1]
load = lambda n: json.load(open(f"{w}/{n}.json"))
start, listed = load("start"), load("list")
assert listed["activities"][0]["id"] == start["id"], listed
t1, t2, t3 = load("tap1"), load("tap2"), load("tap3")
assert t1["before"]["isSleepAidPlaying"] is False and t1["after"]["isSleepAidPlaying"] is True, t1["after"]
assert t1["after"]["sleepAidStartTime"] == 820368060, t1["after"]
assert t2["after"]["isSleepAidPlaying"] is False, t2["after"]
assert abs(t2["after"]["sleepAidTrackDuration"] - 1740) < 1e-6, t2["after"]  # 60 s played of 1800
assert t3["after"]["isSleepAidPlaying"] is False and t3["after"]["locale"] == {"identifier": "de_DE"}, t3["after"]
assert t1["after"]["alarmEndTime"] == t1["before"]["alarmEndTime"]
for wav in ("play.wav", "pause.wav"):
    assert os.path.getsize(f"{w}/{wav}") > 1000, wav
render = load("render")
assert len(render) == 12, len(render)
for fixture in render:
    names = [p["presentation"] for p in fixture["presentations"]]
    alarm = fixture["fixture"].startswith("alarm-") and fixture["fixture"] != "alarm-smart-window"
    assert "lock-screen" in names and "lock-screen-light" in names and "island-expanded" in names, names
    assert ("small" in names) == (fixture["fixture"] != "release-17" and not alarm), (fixture["fixture"], names)
    for p in fixture["presentations"]:
        assert not p["missingImages"], (fixture["fixture"], p["presentation"], p["missingImages"])
        assert not p["brokenParts"], (fixture["fixture"], p["presentation"], p["brokenParts"])
        if alarm:
            assert "liveActivity://open-scheduled-alarm" in p["links"] or not p["presentation"].startswith("island"), p
        assert os.path.getsize(p["file"]) > 0
ringing = {p["presentation"]: p for p in next(f for f in render if f["fixture"] == "alarm-ringing")["presentations"]}
assert [i.split("action:")[1] for i in ringing["lock-screen"]["intents"]] == ["stop)", "snooze)"], ringing["lock-screen"]["intents"]
ended = {p["presentation"]: p for p in next(f for f in render if f["fixture"] == "ended")["presentations"]}
assert "liveActivity://stop" in ended["island-expanded"]["links"], ended["island-expanded"]["links"]
playing = {p["presentation"]: p for p in next(f for f in render if f["fixture"] == "sleep-aid-playing")["presentations"]}
assert "LiveActivitySleepAidAppIntent" in playing["lock-screen"]["intents"], playing["lock-screen"]
assert [a for a in load("after")["activities"] if a["type"] == "SleepTrackingAttributes"] == []

alarms = load("alarms")
assert len(alarms["presets"]) == 4 and len(alarms["alarms"]) == 1, alarms
alarm_id = alarms["alarms"][0]["id"]
snooze = load("snooze")
assert snooze["before"]["mode"] == "alert" and snooze["after"]["mode"] == "countdown", snooze
assert snooze["after"]["fireDate"] == 820368000 + alarms["alarms"][0]["snoozeDuration"], snooze["after"]
assert snooze["intents"] == [f"RecurringAlarmActionIntent(alarmID:{alarm_id},action:snooze)"], snooze["intents"]
assert os.path.getsize(f"{w}/snoozed/lock-screen.png") > 0
shown = [a for a in load("snoozed-list")["activities"] if a["type"] == "AlarmAttributes"]
assert len(shown) == 1 and shown[0]["state"]["mode"] == "countdown", shown
running = load("running")
assert any(f["fixture"].startswith("AlarmAttributes-") for f in running), [f["fixture"] for f in running]
cancel = load("cancel")
assert cancel["after"] is None and cancel["activity"]["activityState"] == "dismissed", cancel
assert cancel["intents"][0].endswith("action:stop)"), cancel["intents"]
assert load("alarms-after")["alarms"] == []
assert load("reset")["alarms"][0]["state"]["mode"] == "alert"
PY
