/*
 * Sets up and reopens a directory that holds alarm presets, as a defaults suite, and scheduled
 * alarms, as alarms.json, so that separate runs share one state. openAlarmState points the
 * process's defaults at the directory, checks the kept suite, attaches the manager to its file and
 * seeds whichever of the two files is missing. resetAlarmState deletes the files and opens again,
 * which seeds both. Failures come back as errors, and a kept file that does not read is not
 * overwritten.
 */
#include "tools/alarm-fixture/AlarmFixture.h"

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/defaults/Defaults.h"
#include "platform/files/Files.h"
#include "platform/json/Json.h"
#include "tools/widget-fixture/WidgetFixture.h"

namespace glanceboard::fixture {

namespace {

namespace json = platform::json;
using platform::Error;
using platform::format::DurationMeasurement;
using platform::format::UnitDuration;

constexpr double kHour = 3600;

// A suite this state keeps must be a JSON object whose presets, when there are any, decode.
platform::Status checkSuite(const std::string& path) {
  // No file is no error: openAlarmState seeds the suite in that case.
  if (!platform::files::fileExists(path)) return {};
  auto text = platform::files::readFile(path);
  if (!text) return text.error();
  auto doc = json::parse(text.value());
  if (!doc) return Error{"the kept presets do not read (" + doc.error().message + ")", path};
  if (!doc.value().is_object()) return Error{"the kept presets do not read (not a defaults suite)", path};
  // The store reads through the process's defaults and not from `path`, so the storage directory
  // must already be the one that holds `path`.
  WidgetSharedStoreManager store(AppGroupUtils::sharedUserDefaults());
  // A suite without the presets key passes. Only a key that is present but yields no entries
  // through the decoder is an error.
  if (store.userDefaults() && store.userDefaults()->hasValue(store.alarmPresetsKey) && !store.alarmPresetEntries()) {
    return Error{"the kept presets do not read (" + store.alarmPresetsKey + " does not decode)", path};
  }
  return {};
}

}  // namespace

// Depends on `now` only through its day, so two calls on the same day give equal presets. The
// order matters: openAlarmState makes the first one active.
std::vector<AlarmPresetEntry> samplePresets(Date now) {
  const Date today = Calendar::current().startOfDay(now);
  AlarmPresetEntry weekdays;
  weekdays.id = kWeekdaysPresetID;
  weekdays.date = today;
  weekdays.alarmTitle = "Weekdays";
  weekdays.hasAlarm = true;
  weekdays.alarmType = 0;
  // 6.75 h is 24300 s after the start of the day, which is 06:45. Presets of alarmType 0 carry an
  // alarmTime, those of type 1 an alarmDuration.
  weekdays.alarmTime = today + 6.75 * kHour;
  weekdays.smartWakeUp = DurationMeasurement{30, UnitDuration::minutes()};

  AlarmPresetEntry nap;
  nap.id = kPowerNapPresetID;
  nap.date = today;
  nap.alarmTitle = "Power nap";
  nap.hasAlarm = true;
  nap.alarmType = 1;
  nap.alarmDuration = DurationMeasurement{25, UnitDuration::minutes()};

  // This preset and the next leave alarmTitle unset, so the list also covers presets without a
  // title.
  AlarmPresetEntry early;
  early.id = kUntitledTimePresetID;
  early.date = today;
  early.hasAlarm = true;
  early.alarmType = 0;
  early.alarmTime = today + 7.5 * kHour;

  AlarmPresetEntry night;
  night.id = kUntitledDurationPresetID;
  night.date = today;
  night.hasAlarm = true;
  night.alarmType = 1;
  night.alarmDuration = DurationMeasurement{8, UnitDuration::hours()};
  return {weekdays, nap, early, night};
}

platform::alarms::Alarm sampleAlarm() {
  platform::alarms::Alarm alarm;
  alarm.id = kScheduledAlarmID;
  // Ties the alarm to the "Weekdays" preset, the one that seeding makes active.
  alarm.metadata = json::Value{{"presetID", kWeekdaysPresetID}};
  alarm.snoozeDuration = kScheduledAlarmSnooze;
  // The alarm is already ringing, so it has no fire date.
  alarm.state = {kScheduledAlarmID, platform::alarms::AlarmMode::alert, std::nullopt};
  return alarm;
}

// Only works out the path; openAlarmState creates the directory.
platform::Result<std::string> defaultAlarmStateDirectory() {
  auto base = platform::files::temporaryDirectory();
  if (!base) return base.error();
  return base.value() + "/alarm-state";
}

platform::Result<AlarmState> openAlarmState(Date now, std::optional<std::string> directory,
                                            platform::alarms::AlarmManager& manager) {
  if (!directory) {
    auto chosen = defaultAlarmStateDirectory();
    if (!chosen) return chosen.error();
    directory = chosen.value();
  }
  AlarmState state;
  state.directory = *directory;
  state.defaultsDirectory = state.directory + "/defaults";
  state.alarmsFile = state.directory + "/alarms.json";
  // The defaults directory lies inside the state directory, so creating it also provides the place
  // for alarms.json.
  if (auto made = platform::files::createDirectory(state.defaultsDirectory); !made) return made.error();
  // Must come before checkSuite and any use of sharedUserDefaults(), which would otherwise work on
  // another directory. The setting stays in force after the return.
  platform::UserDefaults::setStorageDirectory(state.defaultsDirectory);
  state.suiteFile = state.defaultsDirectory + "/" + AppGroupUtils::suiteName() + ".json";

  if (auto checked = checkSuite(state.suiteFile); !checked) return checked.error();
  // Both answers are taken before the manager attaches and before anything is seeded, since those
  // steps may create the files.
  const bool suiteIsNew = !platform::files::fileExists(state.suiteFile);
  const bool alarmsAreNew = !platform::files::fileExists(state.alarmsFile);
  if (auto attached = manager.attachStore(state.alarmsFile); !attached) {
    return Error{"the kept alarms do not read (" + attached.error().describe() + ")", state.alarmsFile};
  }

  // The two halves are seeded independently: if only the suite is gone, the presets are written
  // again and the kept alarms stay as they are.
  if (suiteIsNew) {
    WidgetSharedStoreManager store(AppGroupUtils::sharedUserDefaults());
    writeSampleSuite(store, now);
    const auto presets = samplePresets(now);
    store.setAlarmPresetEntries(presets);
    store.setAlarmPresetEntry(presets.front());
    store.setActiveAlarmID(presets.front().id);
    // The file's presence is taken as the sign that the writes above reached the disk.
    if (!platform::files::fileExists(state.suiteFile)) return Error{"the presets could not be written", state.suiteFile};
  }
  if (alarmsAreNew) {
    const auto alarm = sampleAlarm();
    // Scheduling comes after attachStore, so the sample alarm is kept in alarms.json for the next
    // run.
    if (auto scheduled = manager.schedule(alarm.id, alarm.metadata, alarm.state.mode, alarm.snoozeDuration);
        !scheduled) {
      return scheduled.error();
    }
  }
  state.seeded = suiteIsNew || alarmsAreNew;
  return state;
}

platform::Result<AlarmState> resetAlarmState(Date now, std::optional<std::string> directory,
                                             platform::alarms::AlarmManager& manager) {
  if (!directory) {
    auto chosen = defaultAlarmStateDirectory();
    if (!chosen) return chosen.error();
    directory = chosen.value();
  }
  // Spelled the same way as the paths in openAlarmState; a change to the layout has to be made in
  // both places.
  const std::string suite = *directory + "/defaults/" + AppGroupUtils::suiteName() + ".json";
  for (const std::string& path : {suite, suite + ".unreadable", *directory + "/alarms.json"}) {
    // A missing file is skipped, so resetting an empty directory works. A failed removal ends the
    // reset at once, with the files before it already gone.
    if (platform::files::fileExists(path)) {
      if (auto removed = platform::files::removeFile(path); !removed) return removed.error();
    }
  }
  // `directory` is filled in by now, so the open uses the very directory that was cleared.
  return openAlarmState(now, directory, manager);
}

}  // namespace glanceboard::fixture
