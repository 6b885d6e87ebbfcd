// exthost activity: the widget extension's live activities, as the live-activity service and the
// intents service drive them.
//
//   exthost activity start --attrs A.json --state S.json [--stale T] [--relevance R]
//   exthost activity update [--id ID] --state S.json
//   exthost activity end [--id ID] [--state S.json] [--dismissal default|immediate|SECONDS]
//   exthost activity list
//   exthost activity tap-sleep-aid [--player FILE|rain|none] [--out WAV]
//   exthost activity tap-alarm stop|snooze|cancel [--alarm ID] [--out DIR]
//   exthost activity render [--attrs A.json --state S.json [--type T] | --running] --out DIR [--device NAME]
//
// Activities live in a state file of the private temporary directory, so one run starts an activity
// and the next updates, taps or ends it. A tap runs the sleep-aid intent under simulated dispatch
// from the host's "now", so its fades finish at once and exactly; with --player the track plays
// (from where the activity says it stands) into --out, a WAV file. The kept alarms (exthost alarms)
// show as activities of type AlarmAttributes, started, updated and ended by the alarm service;
// tap-alarm taps a button of one, whose intent stops or snoozes it. Without attribute and state
// files, render draws the fixtures of resources/Glanceboard/live-activity, one folder each; with
// --running, the activities running now.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/activities/Activities.h"
#include "platform/activities/ActivityConfiguration.h"
#include "platform/activities/ActivityRendering.h"
#include "platform/alarms/AlarmActivities.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/RainNoise.h"
#include "platform/calendar/Calendar.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/intents/Intents.h"
#include "platform/ui/Host.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/HostAlarms.h"
#include "tools/exthost/Verb.h"

#ifndef NT_ACTIVITY_FIXTURES
// Directory from which `runRender` reads `fixtures.json`; a definition supplied by the build takes
// precedence over this fallback.
#define NT_ACTIVITY_FIXTURES ""
#endif

namespace exthost {

namespace {

namespace json = platform::json;
namespace activities = platform::activities;
namespace widgets = platform::widgets;

constexpr const char* kModule = "Glanceboard";
constexpr const char* kSleepAidIntent = "LiveActivitySleepAidAppIntent";
// The type `loadActivity` prefers, the default of `--type`, and the type assumed for a fixture
// that names none.
constexpr const char* kSleepTrackingType = "SleepTrackingAttributes";

// One instance is shared by all the subcommands, each binding just the fields it accepts, so a
// field's meaning can depend on the command. `id` is an activity identifier except under
// tap-alarm, where `--alarm` fills it with an alarm identifier. `out` is a WAV file for
// tap-sleep-aid and a directory for tap-alarm and render.
struct ActivityOptions {
  std::optional<std::string> attributes;
  std::optional<std::string> state;
  std::optional<std::string> id;
  // Seconds since the start of 2001, as `platform::Date` counts them; when unset, the content is
  // sent without a stale date.
  std::optional<double> stale;
  double relevance = 0;
  // Kept as text because it holds either a keyword or a number; `runEnd` tells them apart.
  std::string dismissal = "default";
  std::string player = "none";
  std::optional<std::string> out;
  std::optional<std::string> device;
  std::string type = kSleepTrackingType;
  bool running = false;
  std::string button;
};

// The live activities the extension presents, in bundle order, with the activity store attached and
// the kept alarms (whose activities the system shows) opened.
struct LoadedActivities {
  std::vector<activities::ActivityAttachment::Value> all;
  // The pointer refers into `all`, so it holds as long as this object lives and the vector is not
  // changed. Null means the loaded bundle presents no activity of that type, which callers report
  // or skip.
  const activities::ActivityAttachment::Value* find(const std::string& type) const {
    for (const auto& a : all) {
      if (a.activityType == type) return &a;
    }
    return nullptr;
  }
};

// Builds the bundle once and copies the activity attachment out of each live-activity member,
// passing over members that carry none. A successful result has at least one entry, which
// `loadActivity` relies on. The alarms are opened last, so a bundle without activities fails
// before they are touched.
platform::Result<LoadedActivities> loadActivities(const HostOptions& options) {
  auto factory = loadWidgetBundle(options, kModule);
  if (!factory) return factory.error();
  const auto bundle = factory.value().factory();
  LoadedActivities loaded;
  for (const auto* member : bundle.membersOf(widgets::MemberRole::liveActivity)) {
    if (const auto* attachment = member->attachment<activities::ActivityAttachment>()) loaded.all.push_back(*attachment);
  }
  if (loaded.all.empty()) return platform::Error{"the bundle has no live activity with a configuration", bundle.name};
  if (auto alarms = openHostAlarms(); !alarms) return alarms.error();
  return loaded;
}

// The sleep-tracking activity, which start, update, end and tap-sleep-aid drive.
platform::Result<activities::ActivityAttachment::Value> loadActivity(const HostOptions& options) {
  auto loaded = loadActivities(options);
  if (!loaded) return loaded.error();
  // Returned by value, since `loaded` and the attachments it holds go away at the end of this
  // function.
  if (const auto* sleep = loaded.value().find(kSleepTrackingType)) return *sleep;
  // Without the sleep-tracking type the first activity in bundle order stands in; `front` has an
  // element because `loadActivities` refuses an empty list.
  return loaded.value().all.front();
}

// Two keys are easily confused: `activityState` is the lifecycle name, such as active or ended,
// while `state` is the content payload that the activity's views are drawn from.
json::Value snapshotJSON(const activities::ActivitySnapshot& s) {
  json::Value v = json::Value::object();
  v["id"] = s.id;
  v["type"] = s.type;
  v["activityState"] = activities::name(s.state);
  json::set(v, "startDate", s.startDate);
  json::setOptional(v, "endDate", s.endDate);
  json::setOptional(v, "dismissalDate", s.dismissalDate);
  json::setOptional(v, "staleDate", s.content.staleDate);
  v["relevanceScore"] = s.content.relevanceScore;
  v["attributes"] = s.attributes;
  v["state"] = s.content.state;
  return v;
}

// A given identifier is returned without being looked up, so a wrong one shows itself later, when
// the caller uses it with the activity centre. Otherwise the first active or stale activity of
// this type is taken; a stale one still counts as running, an ended one does not.
platform::Result<std::string> chosenActivity(const activities::ActivityAttachment::Value& attachment,
                                             const std::optional<std::string>& id) {
  if (id) return *id;
  for (const auto& s : activities::ActivityCenter::shared().activities(attachment.activityType)) {
    if (s.state == activities::ActivityState::active || s.state == activities::ActivityState::stale) return s.id;
  }
  return platform::Error{"no running activity", attachment.activityType};
}

// The host options are applied first because they set the moment that later steps read. Both
// payload files are read before the request, so an unreadable file ends the command with no
// activity started.
int runStart(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  if (!o.attributes || !o.state) return fail("start needs --attrs and --state");
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  auto attributes = activities::readPayloadFile(*o.attributes);
  if (!attributes) return fail(attributes.error().describe());
  auto state = activities::readPayloadFile(*o.state);
  if (!state) return fail(state.error().describe());
  std::optional<platform::Date> stale;
  if (o.stale) stale = platform::Date(*o.stale);
  auto id = activities::ActivityCenter::shared().request(attachment.value().activityType, attributes.value(),
                                                         {state.value(), stale, o.relevance});
  if (!id) return fail(id.error().describe());
  // Printed from the centre's own snapshot rather than from the input, so the output shows the
  // identifier, dates and state as they were recorded.
  return printJSON(snapshotJSON(*activities::ActivityCenter::shared().activity(id.value())));
}

int runUpdate(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  if (!o.state) return fail("update needs --state");
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  auto id = chosenActivity(attachment.value(), o.id);
  if (!id) return fail(id.error().describe());
  auto state = activities::readPayloadFile(*o.state);
  if (!state) return fail(state.error().describe());
  // The new content is built from this command's options alone. Leaving out `--stale` sends no
  // stale date and leaving out `--relevance` sends a score of 0; the activity's earlier values are
  // not looked up and carried over.
  std::optional<platform::Date> stale;
  if (o.stale) stale = platform::Date(*o.stale);
  if (auto updated = activities::ActivityCenter::shared().update(id.value(), {state.value(), stale, o.relevance});
      !updated) {
    return fail(updated.error().describe());
  }
  return printJSON(snapshotJSON(*activities::ActivityCenter::shared().activity(id.value())));
}

int runEnd(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  auto id = chosenActivity(attachment.value(), o.id);
  if (!id) return fail(id.error().describe());
  // Stays empty without `--state`, so the centre is told to end the activity with no replacement
  // content.
  std::optional<activities::ActivityContent> last;
  if (o.state) {
    auto state = activities::readPayloadFile(*o.state);
    if (!state) return fail(state.error().describe());
    last = activities::ActivityContent{state.value()};
  }
  // A default-constructed policy is what the keyword `default` selects, so that keyword needs no
  // branch of its own.
  activities::DismissalPolicy policy;
  if (o.dismissal == "immediate") {
    policy = activities::DismissalPolicy::immediate();
  } else if (o.dismissal != "default") {
    char* end = nullptr;
    // The whole text must be a number: for `90x` parsing stops at the `x` and the value is
    // refused. Empty text needs its own test, because there parsing ends at the terminator as it
    // does after a complete number. The value is a moment, not a delay: `60` means one minute into
    // 2001, not a minute from now.
    const double at = std::strtod(o.dismissal.c_str(), &end);
    if (!end || *end != '\0' || o.dismissal.empty()) return fail("--dismissal: default, immediate or seconds since 2001");
    policy = activities::DismissalPolicy::after(platform::Date(at));
  }
  if (auto ended = activities::ActivityCenter::shared().end(id.value(), last, policy); !ended) {
    return fail(ended.error().describe());
  }
  // The activity may already be gone from the centre after ending; a short object with its
  // identifier and the word dismissed is then printed in place of a full snapshot.
  auto after = activities::ActivityCenter::shared().activity(id.value());
  return printJSON(after ? snapshotJSON(*after) : json::Value{{"id", id.value()}, {"activityState", "dismissed"}});
}

// Types are collected apart from activities, so a type the extension presents appears in the
// output even when nothing of it is running. Snapshots are not filtered by state, so an ended
// activity that the centre still holds is listed too.
int runList(const HostOptions& host) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto loaded = loadActivities(host);
  if (!loaded) return fail(loaded.error().describe());
  json::Value types = json::Value::array();
  json::Value list = json::Value::array();
  for (const auto& attachment : loaded.value().all) {
    types.push_back(attachment.activityType);
    for (const auto& s : activities::ActivityCenter::shared().activities(attachment.activityType)) {
      list.push_back(snapshotJSON(s));
    }
  }
  return printJSON({{"types", types}, {"activities", list}});
}

int runTap(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  // Virtual time from the host's "now": the fades run to their end in no time and exactly.
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  // Loaded after the simulated dispatch is in place, so work queued from here on runs under
  // virtual time. The dispatch object has to stay in scope until the playback is finished and the
  // state read back.
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  // Having no running activity is not an error here: the intent is still performed, and the output
  // then carries null for `activity`, `before` and `after`, with `changed` false.
  auto id = chosenActivity(attachment.value(), o.id);
  const auto before = id ? activities::ActivityCenter::shared().activity(id.value()) : std::nullopt;
  // Remains null when nothing is to be played. With a player but no `--out`, the track goes to a
  // sink that writes no file.
  std::shared_ptr<platform::audio::AudioSink> sink;
  if (o.player != "none") {
    if (!attachment.value().adoptAudioPlayer) return fail("the activity has no audio to play");
    sink = o.out ? std::shared_ptr<platform::audio::AudioSink>(std::make_shared<platform::audio::WavFileSink>(*o.out))
                 : std::make_shared<platform::audio::NullSink>();
    std::string track = o.player;
    if (track == "rain") {
      // Our own rain-like track, made once in the private directory.
      auto dir = platform::files::temporaryDirectory();
      if (!dir) return fail(dir.error().describe());
      track = dir.value() + "/rain-track.wav";
      if (!platform::files::fileExists(track)) {
        if (auto written = platform::audio::writeRainTrack(track, 120, 16000); !written) {
          return fail(written.error().describe());
        }
      }
    }
    auto player = platform::audio::AudioPlayer::open(track, sink);
    if (!player) return fail(player.error().describe());
    // The player is handed over before the intent is performed, so the tap acts on this track.
    // Doing it afterwards would leave the tap without the requested audio.
    if (auto adopted = attachment.value().adoptAudioPlayer(player.value()); !adopted) {
      return fail(adopted.error().describe());
    }
  }
  auto performed = platform::intents::IntentRegistry::shared().performAndWait(kSleepAidIntent);
  if (!performed) return fail(performed.error().describe());
  // Must come between performing the intent and the steps below: fades wait on virtual time, which
  // moves only when advanced. Finishing the file or reading the state earlier would miss their
  // effect.
  sim.fastForwardBy(2.0);  // the fade-out and the pause after it, or the fade-in
  // The cast gives null for a missing sink and for the one that discards sound, so just a WAV file
  // is finished. That happens before its path is printed, and a failure here ends the command.
  if (auto* wav = dynamic_cast<platform::audio::WavFileSink*>(sink.get())) {
    if (auto finished = wav->finish(); !finished) return fail(finished.error().describe());
  }
  const auto after = id ? activities::ActivityCenter::shared().activity(id.value()) : std::nullopt;
  json::Value out = json::Value::object();
  out["intent"] = kSleepAidIntent;
  out["activity"] = id ? json::Value(id.value()) : json::Value(nullptr);
  out["before"] = before ? before->content.state : json::Value(nullptr);
  out["after"] = after ? after->content.state : json::Value(nullptr);
  // Compares the content payloads, not the lifecycle state, and needs a snapshot from both sides
  // of the tap.
  out["changed"] = before && after && before->content.state != after->content.state;
  if (o.out && o.player != "none") out["playback"] = *o.out;
  return printJSON(out);
}

// Draws one activity's presentations into `directory` and appends a single entry to `index`.
// Returns 0, or the status from `fail`, in which case nothing is appended. `name` labels the index
// entry and the diagnostics; it does not affect where the pictures go.
int renderOne(const activities::ActivityAttachment::Value& attachment, const json::Value& attributes,
              const json::Value& state, const activities::RenderOptions& options, const std::string& directory,
              json::Value& index, const std::string& name) {
  if (auto made = platform::files::createDirectory(directory); !made) return fail(made.error().describe());
  auto rendered = activities::renderPresentations(attachment, attributes, state, options, directory);
  if (!rendered) return fail(name + ": " + rendered.error().describe());
  for (auto& entry : rendered.value()) {
    // The entry is changed in place so the index gives a path usable from the caller's working
    // directory: `lock.png` drawn into `out/week` becomes `out/week/lock.png`.
    entry["file"] = (std::filesystem::path(directory) / entry["file"].get<std::string>()).string();
    // Missing images and broken parts are reported on stderr without changing the status, so the
    // pictures can still be looked at and the remaining fixtures are still drawn.
    if (!entry["missingImages"].empty()) {
      std::fprintf(stderr, "exthost: %s %s: missing images %s\n", name.c_str(),
                   entry["presentation"].get<std::string>().c_str(), entry["missingImages"].dump().c_str());
    }
    for (const auto& part : entry["brokenParts"]) {
      std::fprintf(stderr, "exthost: %s %s: %s\n", name.c_str(), entry["presentation"].get<std::string>().c_str(),
                   part.get<std::string>().c_str());
    }
  }
  index.push_back({{"fixture", name}, {"presentations", rendered.value()}});
  return 0;
}

// Reads the current clock, zone, locale and release, so it has to be called after
// `HostOptions::apply`; `runRender` then adjusts a copy for each fixture.
activities::RenderOptions renderOptions(const ActivityOptions& o) {
  activities::RenderOptions options;
  options.release = platform::extension::runningRelease();
  options.now = platform::currentClock().now();
  options.timeZone = platform::TimeZone::current().identifier();
  options.locale = platform::Locale::current().identifier();
  if (o.device) {
    const std::string device = *o.device;
    // The name is captured by value, since the callback is stored in the returned options and may
    // run after this function has ended.
    options.customize = [device](platform::ui::EnvironmentValues& env) { env.set<activities::DeviceModelNameKey>(device); };
  }
  return options;
}

// Each running activity of every type the extension presents, into DIR/<type>-<id>/.
int renderRunning(const LoadedActivities& loaded, const activities::RenderOptions& options, const std::string& out,
                  json::Value& index) {
  for (const auto& attachment : loaded.all) {
    for (const auto& s : activities::ActivityCenter::shared().activities(attachment.activityType)) {
      // Other states are kept, so a stale activity is drawn as well as an active one.
      if (s.state == activities::ActivityState::ended) continue;
      const std::string name = s.type + "-" + s.id;
      // The first failure ends the loop. Pictures already drawn stay on disk, but the caller
      // returns without printing the index.
      if (int status = renderOne(attachment, s.attributes, s.content.state, options,
                                 (std::filesystem::path(out) / name).string(), index, name)) {
        return status;
      }
    }
  }
  return 0;
}

// Draws from one of three sources: running activities, one given pair of payload files, or the
// fixtures. The argument checks come before `apply`, so a contradictory command line is refused
// before the extension is loaded.
int runRender(const HostOptions& host, const ActivityOptions& o) {
  if (!o.out) return fail("render needs --out DIR");
  // The two differ exactly when one file is given without the other; from here on, testing
  // `attributes` alone covers both.
  if (o.attributes.has_value() != o.state.has_value()) return fail("render needs both --attrs and --state, or neither");
  if (o.running && o.attributes) return fail("render takes --running or --attrs and --state, not both");
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto loaded = loadActivities(host);
  if (!loaded) return fail(loaded.error().describe());
  auto attachmentOf = [&](const std::string& type) -> const activities::ActivityAttachment::Value* {
    return loaded.value().find(type);
  };
  const activities::RenderOptions options = renderOptions(o);
  json::Value index = json::Value::array();
  if (o.running) {
    // With no running activities this draws nothing and the command prints an empty array with
    // success.
    if (int status = renderRunning(loaded.value(), options, *o.out, index)) return status;
    return printJSON(index);
  }
  if (o.attributes) {
    // Here an absent type is an error, because the user asked for it by name; in the fixture loop
    // below it is merely skipped.
    const auto* attachment = attachmentOf(o.type);
    if (!attachment) return fail("the extension presents no activity of type " + o.type + " on this release");
    auto attributes = activities::readPayloadFile(*o.attributes);
    if (!attributes) return fail(attributes.error().describe());
    auto state = activities::readPayloadFile(*o.state);
    if (!state) return fail(state.error().describe());
    // A single pair is drawn straight into the output directory, with no subfolder, and is listed
    // as `given`.
    if (int status = renderOne(*attachment, attributes.value(), state.value(), options, *o.out, index, "given")) {
      return status;
    }
    return printJSON(index);
  }
  auto text = platform::files::readFile(std::string(NT_ACTIVITY_FIXTURES) + "/fixtures.json");
  if (!text) return fail(text.error().describe());
  auto fixtures = json::parse(text.value());
  if (!fixtures || !fixtures.value().contains("fixtures")) return fail("the activity fixtures do not read");
  // The fixtures' nights are written for their zone unless the host was given another.
  if (!host.timeZone && fixtures.value().contains("timeZone")) {
    // A zone name that is not recognised leaves the current zone as it is. The change applies to
    // the whole process and is made before the loop, where each fixture picks the zone up.
    if (auto zone = platform::TimeZone::named(fixtures.value()["timeZone"].get<std::string>())) {
      platform::TimeZone::setCurrent(*zone);
    }
  }
  for (const auto& fixture : fixtures.value()["fixtures"]) {
    // The name is also the fixture's output folder, so names have to differ for the pictures to
    // stay apart.
    const std::string name = fixture.value("name", "fixture");
    const std::string type = fixture.value("activityType", std::string(kSleepTrackingType));
    const auto* attachment = attachmentOf(type);
    if (!attachment) {
      std::fprintf(stderr, "exthost: %s: no %s activity on this release; skipped\n", name.c_str(), type.c_str());
      // Skipping lets one fixture file cover activity types that exist only on some releases.
      continue;
    }
    activities::RenderOptions each = options;
    // Read again because `options` was filled before the fixtures' zone was set; its copy would
    // still name the earlier zone.
    each.timeZone = platform::TimeZone::current().identifier();
    // A fixture pins its own moment and release unless the host was given them.
    if (!host.now) each.now = platform::Date(fixture.value("now", 0.0));
    // A fixture without a release counts as `18.0`. Text that does not parse leaves the running
    // release taken from `options`. This affects the drawing alone: the bundle was already loaded
    // for the host's release.
    if (!host.release) {
      if (auto release = platform::extension::releaseFromString(fixture.value("release", "18.0"))) each.release = *release;
    }
    if (int status = renderOne(*attachment, fixture["attributes"], fixture["state"], each,
                               (std::filesystem::path(*o.out) / name).string(), index, name)) {
      return status;
    }
  }
  return printJSON(index);
}

// Taps a button of the scheduled alarm's lock-screen presentation, as a person would: the button
// runs the alarm intent, the alarm service stops or snoozes the alarm, and its activity follows.
int runTapAlarm(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  // The intent performs on a pool queue; simulated dispatch runs it to its end before we look.
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  // All the attachments are loaded, not just the sleep-tracking one, since the alarm's own type is
  // looked up next.
  auto loaded = loadActivities(host);
  if (!loaded) return fail(loaded.error().describe());
  const auto* attachment = loaded.value().find(platform::alarms::kAlarmActivityType);
  if (!attachment) return fail("the extension presents no scheduled-alarm activity on this release (26.1 and later)");
  // Checked by itself so that a malformed identifier gets its own message instead of being
  // reported as no alarm showing.
  if (o.id && !platform::alarms::parseUUID(*o.id)) return fail("--alarm: not an alarm identifier: " + *o.id);
  const auto before = platform::alarms::runningAlarmActivity(
      activities::ActivityCenter::shared().activities(platform::alarms::kAlarmActivityType),
      o.id ? platform::alarms::parseUUID(*o.id) : std::nullopt);
  if (!before) return fail("no scheduled alarm is showing; `exthost alarms reset` schedules the fixture's again");
  // The view is built from the snapshot taken before the tap, so the buttons on offer are those
  // belonging to the alarm's state at that moment.
  auto presented = attachment->present(before->attributes, before->content.state, platform::extension::runningRelease());
  if (!presented) return fail(presented.error().describe());

  // `drawn` owns the host and `view` merely refers to it, so `drawn` has to live until
  // `intentsRun` is read near the end.
  const auto drawn = activities::lockScreenHost(presented.value(), renderOptions(o));
  platform::ui::ViewHost& view = *drawn;
  // Decoded before the tap, because the mode is needed to explain a refused button and the alarm
  // identifier to find the alarm afterwards.
  const auto beforeState = platform::alarms::AlarmPresentationState::decode(before->content.state);
  // A button is tappable only if the current presentation shows it. Asking for `snooze` while the
  // alarm is already snoozed, for example, ends with a message naming that state.
  if (auto tapped = view.tap(o.button); !tapped) {
    const auto mode = beforeState ? beforeState.value().mode : platform::alarms::AlarmMode::paused;
    return fail("the alarm shows no " + o.button + " button while it is " +
                (mode == platform::alarms::AlarmMode::alert       ? "ringing"
                 : mode == platform::alarms::AlarmMode::countdown ? "snoozed"
                                                                  : "paused"));
  }
  // The tap may leave queued work behind; the alarm and its activity are looked up only once this
  // has drained, or the output could show the state from before the tap.
  sim.runUntilIdle();

  const std::string alarmID = beforeState ? beforeState.value().alarmID : "";
  const auto alarm = platform::alarms::AlarmManager::shared().alarm(alarmID);
  const auto after = activities::ActivityCenter::shared().activity(before->id);
  json::Value out = json::Value::object();
  out["button"] = o.button;
  out["intents"] = view.intentsRun();
  out["alarmID"] = alarmID;
  out["before"] = before->content.state;
  // Taken from the alarm manager rather than from the activity, so it shows what the intent did to
  // the alarm itself; null means the manager no longer has it.
  out["after"] = alarm ? alarm->state.encode() : json::Value(nullptr);
  out["activity"] = {{"id", before->id},
                     {"activityState", after ? activities::name(after->state) : "dismissed"}};
  // An alarm that has disappeared counts as changed, and one that remains is compared by its
  // encoded state. Either outcome is a valid effect of a tap.
  const bool changed = !alarm || alarm->state.encode() != before->content.state;
  out["changed"] = changed;
  // An ended or dismissed activity has nothing left to show, so `--out` then draws nothing and the
  // output has no `rendered` key.
  if (o.out && after && after->state != activities::ActivityState::ended) {
    json::Value index = json::Value::array();
    if (int status = renderOne(*attachment, after->attributes, after->content.state, renderOptions(o), *o.out, index,
                               "after")) {
      return status;
    }
    out["rendered"] = index;
  }
  // The JSON is printed before the verdict, so a tap without effect still shows its before and
  // after states along with the failing status.
  if (int status = printJSON(out)) return status;
  return changed ? 0 : fail("the alarm did not change");
}

// Constructing this namespace-scope object registers the verb. The callback declares the
// subcommands and returns the action to run after parsing. CLI11 writes parsed values through
// references to the option fields, so the two option objects are held by shared pointers that the
// action copies, which keeps them alive beyond this callback.
VerbRegistration registration("activity", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("activity", "The widget extension's live activities");
  // Exactly one subcommand must be given, so the shared option objects are filled by a single
  // command in any run.
  verb->require_subcommand(1);
  auto host = std::make_shared<HostOptions>();
  auto o = std::make_shared<ActivityOptions>();

  auto* start = verb->add_subcommand("start", "Start an activity from attribute and state files; print it as JSON");
  start->add_option("--attrs", o->attributes, "Attributes, a JSON file")->required();
  start->add_option("--state", o->state, "Content state, a JSON file")->required();
  start->add_option("--stale", o->stale, "Stale date, seconds since 2001");
  start->add_option("--relevance", o->relevance, "Relevance score");
  host->addTo(*start);

  // Unlike start, this command finds its target through `chosenActivity`, so `--id` is optional
  // here and for end and tap-sleep-aid.
  auto* update = verb->add_subcommand("update", "Replace the content state of the running activity");
  update->add_option("--id", o->id, "Activity identifier (default: the first running)");
  update->add_option("--state", o->state, "Content state, a JSON file")->required();
  update->add_option("--stale", o->stale, "Stale date, seconds since 2001");
  update->add_option("--relevance", o->relevance, "Relevance score");
  host->addTo(*update);

  auto* end = verb->add_subcommand("end", "End the running activity");
  end->add_option("--id", o->id, "Activity identifier (default: the first running)");
  end->add_option("--state", o->state, "Last content state, a JSON file");
  end->add_option("--dismissal", o->dismissal, "default, immediate, or a moment (seconds since 2001)");
  host->addTo(*end);

  auto* list = verb->add_subcommand("list", "Print the activities of the extension's type as JSON");
  host->addTo(*list);

  auto* tap = verb->add_subcommand("tap-sleep-aid", "Tap the sleep-aid button: run its intent; print the state before and after");
  tap->add_option("--player", o->player, "A track to play (any file libsndfile reads), rain (our own rain-like track), or none")->default_val("none");
  tap->add_option("--out", o->out, "Where the playback goes: a WAV file");
  tap->add_option("--id", o->id, "Activity identifier (default: the first running)");
  host->addTo(*tap);

  auto* tapAlarm = verb->add_subcommand(
      "tap-alarm", "Tap a button of the scheduled alarm's activity (stop, snooze while it rings; cancel while snoozed); "
                   "print the alarm before and after");
  // The parser rejects other words, which is why `runTapAlarm` hands the text straight to the
  // view.
  tapAlarm->add_option("button", o->button, "stop, snooze or cancel")->required()->check(CLI::IsMember({"stop", "snooze", "cancel"}));
  // Stored in the same field as `--id` elsewhere; `runTapAlarm` parses it as an alarm's UUID.
  tapAlarm->add_option("--alarm", o->id, "Alarm identifier (default: the first showing)");
  tapAlarm->add_option("--out", o->out, "Draw the activity after the tap into this directory");
  tapAlarm->add_option("--device", o->device, "Device model name for the drawing");
  host->addTo(*tapAlarm);

  auto* render = verb->add_subcommand("render", "Draw every presentation to PNG with its accessibility tree, links and intents");
  render->add_option("--attrs", o->attributes, "Attributes, a JSON file (default: the fixtures)");
  // Not marked required, because leaving out both files selects the fixtures; `runRender` enforces
  // that the two come together.
  render->add_option("--state", o->state, "Content state, a JSON file");
  render->add_option("--out", o->out, "Directory for the pictures")->required();
  render->add_option("--device", o->device, "Device model name, e.g. \"iPhone SE (3rd generation)\"");
  // Takes effect only with the two payload files: fixtures name their own types, and `--running`
  // covers every type presented.
  render->add_option("--type", o->type, "Activity type of --attrs and --state (default: SleepTrackingAttributes; "
                                        "AlarmAttributes for a scheduled alarm)");
  render->add_flag("--running", o->running, "Draw the running activities (the kept alarm's too) in place of the fixtures");
  host->addTo(*render);

  // Captures the shared pointers and the raw subcommand pointers by value. The subcommands belong
  // to the CLI11 app, so it must still exist when this action runs.
  return [=]() -> int {
    if (start->parsed()) return runStart(*host, *o);
    if (update->parsed()) return runUpdate(*host, *o);
    if (end->parsed()) return runEnd(*host, *o);
    if (list->parsed()) return runList(*host);
    if (tap->parsed()) return runTap(*host, *o);
    if (tapAlarm->parsed()) return runTapAlarm(*host, *o);
    if (render->parsed()) return runRender(*host, *o);
    return fail("activity: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
