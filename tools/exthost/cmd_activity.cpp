// exthost activity: the widget extension's live activities, as the live-activity service and the
// intents service drive them.
//
//   exthost activity start --attrs A.json --state S.json [--stale T] [--relevance R]
//   exthost activity update [--id ID] --state S.json
//   exthost activity end [--id ID] [--state S.json] [--dismissal default|immediate|SECONDS]
//   exthost activity list
//   exthost activity tap-sleep-aid [--player FILE|rain|none] [--out WAV]
//   exthost activity render [--attrs A.json --state S.json] --out DIR [--device NAME]
//
// Activities live in a state file of the private temporary directory, so one run starts an activity
// and the next updates, taps or ends it. A tap runs the sleep-aid intent under simulated dispatch
// from the host's "now", so its fades finish at once and exactly; with --player the track plays
// (from where the activity says it stands) into --out, a WAV file. Without attribute and state
// files, render draws the fixtures of resources/Glanceboard/live-activity, one folder each.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/activities/Activities.h"
#include "platform/activities/ActivityConfiguration.h"
#include "platform/activities/ActivityRendering.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/RainNoise.h"
#include "platform/calendar/Calendar.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/intents/Intents.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/Verb.h"

#ifndef NT_ACTIVITY_FIXTURES
#define NT_ACTIVITY_FIXTURES ""
#endif

namespace exthost {

namespace {

namespace json = platform::json;
namespace activities = platform::activities;
namespace widgets = platform::widgets;

constexpr const char* kModule = "Glanceboard";
constexpr const char* kSleepAidIntent = "LiveActivitySleepAidAppIntent";

struct ActivityOptions {
  std::optional<std::string> attributes;
  std::optional<std::string> state;
  std::optional<std::string> id;
  std::optional<double> stale;
  double relevance = 0;
  std::string dismissal = "default";
  std::string player = "none";
  std::optional<std::string> out;
  std::optional<std::string> device;
};

// The extension's live activity: its attachment, with the service's store attached.
platform::Result<activities::ActivityAttachment::Value> loadActivity(const HostOptions& options) {
  auto module = options.load(kModule);
  if (!module) return module.error();
  auto factories = module.value()->context().provided<widgets::WidgetBundleRegistration>();
  if (factories.empty()) return platform::Error{"the extension registered no widget bundle", module.value()->path()};
  const auto bundle = factories.front()();
  for (const auto* member : bundle.membersOf(widgets::MemberRole::liveActivity)) {
    if (const auto* attachment = member->attachment<activities::ActivityAttachment>()) {
      auto store = activities::ActivityCenter::defaultStorePath();
      if (!store) return store.error();
      if (auto attached = activities::ActivityCenter::shared().attachStore(store.value()); !attached) {
        return attached.error();
      }
      return *attachment;
    }
  }
  return platform::Error{"the bundle has no live activity with a configuration", bundle.name};
}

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

platform::Result<std::string> chosenActivity(const activities::ActivityAttachment::Value& attachment,
                                             const std::optional<std::string>& id) {
  if (id) return *id;
  for (const auto& s : activities::ActivityCenter::shared().activities(attachment.activityType)) {
    if (s.state == activities::ActivityState::active || s.state == activities::ActivityState::stale) return s.id;
  }
  return platform::Error{"no running activity", attachment.activityType};
}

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
  std::optional<activities::ActivityContent> last;
  if (o.state) {
    auto state = activities::readPayloadFile(*o.state);
    if (!state) return fail(state.error().describe());
    last = activities::ActivityContent{state.value()};
  }
  activities::DismissalPolicy policy;
  if (o.dismissal == "immediate") {
    policy = activities::DismissalPolicy::immediate();
  } else if (o.dismissal != "default") {
    char* end = nullptr;
    const double at = std::strtod(o.dismissal.c_str(), &end);
    if (!end || *end != '\0' || o.dismissal.empty()) return fail("--dismissal: default, immediate or seconds since 2001");
    policy = activities::DismissalPolicy::after(platform::Date(at));
  }
  if (auto ended = activities::ActivityCenter::shared().end(id.value(), last, policy); !ended) {
    return fail(ended.error().describe());
  }
  auto after = activities::ActivityCenter::shared().activity(id.value());
  return printJSON(after ? snapshotJSON(*after) : json::Value{{"id", id.value()}, {"activityState", "dismissed"}});
}

int runList(const HostOptions& host) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  json::Value list = json::Value::array();
  for (const auto& s : activities::ActivityCenter::shared().activities(attachment.value().activityType)) {
    list.push_back(snapshotJSON(s));
  }
  return printJSON({{"type", attachment.value().activityType}, {"activities", list}});
}

int runTap(const HostOptions& host, const ActivityOptions& o) {
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  // Virtual time from the host's "now": the fades run to their end in no time and exactly.
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  auto id = chosenActivity(attachment.value(), o.id);
  const auto before = id ? activities::ActivityCenter::shared().activity(id.value()) : std::nullopt;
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
    if (auto adopted = attachment.value().adoptAudioPlayer(player.value()); !adopted) {
      return fail(adopted.error().describe());
    }
  }
  auto performed = platform::intents::IntentRegistry::shared().performAndWait(kSleepAidIntent);
  if (!performed) return fail(performed.error().describe());
  sim.fastForwardBy(2.0);  // the fade-out and the pause after it, or the fade-in
  if (auto* wav = dynamic_cast<platform::audio::WavFileSink*>(sink.get())) {
    if (auto finished = wav->finish(); !finished) return fail(finished.error().describe());
  }
  const auto after = id ? activities::ActivityCenter::shared().activity(id.value()) : std::nullopt;
  json::Value out = json::Value::object();
  out["intent"] = kSleepAidIntent;
  out["activity"] = id ? json::Value(id.value()) : json::Value(nullptr);
  out["before"] = before ? before->content.state : json::Value(nullptr);
  out["after"] = after ? after->content.state : json::Value(nullptr);
  out["changed"] = before && after && before->content.state != after->content.state;
  if (o.out && o.player != "none") out["playback"] = *o.out;
  return printJSON(out);
}

int renderOne(const activities::ActivityAttachment::Value& attachment, const json::Value& attributes,
              const json::Value& state, const activities::RenderOptions& options, const std::string& directory,
              json::Value& index, const std::string& name) {
  if (auto made = platform::files::createDirectory(directory); !made) return fail(made.error().describe());
  auto rendered = activities::renderPresentations(attachment, attributes, state, options, directory);
  if (!rendered) return fail(name + ": " + rendered.error().describe());
  for (auto& entry : rendered.value()) {
    entry["file"] = (std::filesystem::path(directory) / entry["file"].get<std::string>()).string();
    if (!entry["missingImages"].empty()) {
      std::fprintf(stderr, "exthost: %s %s: missing images %s\n", name.c_str(),
                   entry["presentation"].get<std::string>().c_str(), entry["missingImages"].dump().c_str());
    }
  }
  index.push_back({{"fixture", name}, {"presentations", rendered.value()}});
  return 0;
}

int runRender(const HostOptions& host, const ActivityOptions& o) {
  if (!o.out) return fail("render needs --out DIR");
  if (o.attributes.has_value() != o.state.has_value()) return fail("render needs both --attrs and --state, or neither");
  if (auto applied = host.apply(); !applied) return fail(applied.error().describe());
  auto attachment = loadActivity(host);
  if (!attachment) return fail(attachment.error().describe());
  activities::RenderOptions options;
  options.release = platform::extension::runningRelease();
  options.now = platform::currentClock().now();
  options.timeZone = platform::TimeZone::current().identifier();
  options.locale = platform::Locale::current().identifier();
  if (o.device) {
    const std::string device = *o.device;
    options.customize = [device](platform::ui::EnvironmentValues& env) { env.set<activities::DeviceModelNameKey>(device); };
  }
  json::Value index = json::Value::array();
  if (o.attributes) {
    auto attributes = activities::readPayloadFile(*o.attributes);
    if (!attributes) return fail(attributes.error().describe());
    auto state = activities::readPayloadFile(*o.state);
    if (!state) return fail(state.error().describe());
    if (int status = renderOne(attachment.value(), attributes.value(), state.value(), options, *o.out, index, "given")) {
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
    if (auto zone = platform::TimeZone::named(fixtures.value()["timeZone"].get<std::string>())) {
      platform::TimeZone::setCurrent(*zone);
      options.timeZone = zone->identifier();
    }
  }
  for (const auto& fixture : fixtures.value()["fixtures"]) {
    const std::string name = fixture.value("name", "fixture");
    activities::RenderOptions each = options;
    // A fixture pins its own moment and release unless the host was given them.
    if (!host.now) each.now = platform::Date(fixture.value("now", 0.0));
    if (!host.release) {
      if (auto release = platform::extension::releaseFromString(fixture.value("release", "18.0"))) each.release = *release;
    }
    if (int status = renderOne(attachment.value(), fixture["attributes"], fixture["state"], each,
                               (std::filesystem::path(*o.out) / name).string(), index, name)) {
      return status;
    }
  }
  return printJSON(index);
}

VerbRegistration registration("activity", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("activity", "The widget extension's live activities");
  verb->require_subcommand(1);
  auto host = std::make_shared<HostOptions>();
  auto o = std::make_shared<ActivityOptions>();

  auto* start = verb->add_subcommand("start", "Start an activity from attribute and state files; print it as JSON");
  start->add_option("--attrs", o->attributes, "Attributes, a JSON file")->required();
  start->add_option("--state", o->state, "Content state, a JSON file")->required();
  start->add_option("--stale", o->stale, "Stale date, seconds since 2001");
  start->add_option("--relevance", o->relevance, "Relevance score");
  host->addTo(*start);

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

  auto* render = verb->add_subcommand("render", "Draw every presentation to PNG with its accessibility tree, links and intents");
  render->add_option("--attrs", o->attributes, "Attributes, a JSON file (default: the fixtures)");
  render->add_option("--state", o->state, "Content state, a JSON file");
  render->add_option("--out", o->out, "Directory for the pictures")->required();
  render->add_option("--device", o->device, "Device model name, e.g. \"iPhone SE (3rd generation)\"");
  host->addTo(*render);

  return [=]() -> int {
    if (start->parsed()) return runStart(*host, *o);
    if (update->parsed()) return runUpdate(*host, *o);
    if (end->parsed()) return runEnd(*host, *o);
    if (list->parsed()) return runList(*host);
    if (tap->parsed()) return runTap(*host, *o);
    if (render->parsed()) return runRender(*host, *o);
    return fail("activity: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
