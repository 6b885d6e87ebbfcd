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
assert len(render) == 8, len(render)
for fixture in render:
    names = [p["presentation"] for p in fixture["presentations"]]
    assert "lock-screen" in names and "island-expanded" in names, names
    assert ("small" in names) == (fixture["fixture"] != "release-17"), (fixture["fixture"], names)
    for p in fixture["presentations"]:
        assert not p["missingImages"], (fixture["fixture"], p["presentation"], p["missingImages"])
        assert os.path.getsize(p["file"]) > 0
ended = {p["presentation"]: p for p in next(f for f in render if f["fixture"] == "ended")["presentations"]}
assert "liveActivity://stop" in ended["island-expanded"]["links"], ended["island-expanded"]["links"]
playing = {p["presentation"]: p for p in next(f for f in render if f["fixture"] == "sleep-aid-playing")["presentations"]}
assert "LiveActivitySleepAidAppIntent" in playing["lock-screen"]["intents"], playing["lock-screen"]
assert load("after")["activities"] == []
PY
