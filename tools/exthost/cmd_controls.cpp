// exthost controls: the widget extension's control-centre controls, as the control centre shows
// and taps them.
//
//   exthost controls list
//   exthost controls value KIND [--config ID] [--preview] [--defaults DIR | --state DIR]
//   exthost controls tap KIND [--config ID] [--defaults DIR | --state DIR]
//   exthost controls render --out DIR [--kind KIND] [--scale S] [--defaults DIR | --state DIR]
//
// --config names the entity the control is configured with (for the start-sleep control, a preset
// identifier), resolved through the configuration intent's query as the system does. A tap runs the
// control's intent with the toggle's new state under simulated dispatch and prints the link the
// system hands to the application. Render draws every control, unconfigured and configured with each
// entity its configuration offers, off and on (a night of its preset running), in the light and the
// dark scheme: a PNG and its accessibility tree each, a contact sheet "controls.png", and the index as
// JSON. It draws from a private copy of the suite, leaving the kept state as it was.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/calendar/Calendar.h"
#include "platform/defaults/Defaults.h"
#include "platform/controls/ControlView.h"
#include "platform/controls/Controls.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/ui/Host.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/Verb.h"
#include "tools/exthost/PresetData.h"
#include "tools/exthost/WidgetRender.h"

namespace exthost {

namespace {

namespace json = platform::json;
namespace ui = platform::ui;
namespace controls = platform::controls;
namespace intents = platform::intents;

// Four subcommands share one path: options are applied, the bundle is loaded into a
// ControlService, and a kind with an optional entity identifier is resolved to a configuration.
// From there one command reads a value and renders a template, one performs a tap, and one repeats
// the value and template steps for each selected control and draws the results to files. Stored
// presets in UserDefaults are the shared state behind them, so drawing swaps in a temporary
// storage directory before it edits any. A failing step returns through fail before printJSON is
// reached.
constexpr const char* kModule = "Glanceboard";

// One instance serves all the subcommands, so a field keeps its default when the chosen subcommand
// has no option for it. An empty optional means the option was not given: no config is the
// unconfigured control, no onlyKind is every control.
struct ControlOptions {
  std::string kind;
  std::optional<std::string> config;
  bool preview = false;
  std::string out;
  std::optional<std::string> onlyKind;
  double scale = 3;
};

// Both option sets are applied before the bundle is loaded, so the extension's code first runs
// with the chosen settings in force. The first failure is passed on and nothing after it runs.
platform::Result<std::unique_ptr<controls::ControlService>> loadService(const HostOptions& host, PresetDataOptions& data) {
  if (auto applied = host.apply(); !applied) return applied.error();
  if (auto applied = data.apply(); !applied) return applied.error();
  auto factory = loadWidgetBundle(host, kModule);
  if (!factory) return factory.error();
  auto service = std::make_unique<controls::ControlService>(factory.value().factory);
  // An empty bundle is reported as an error here, so callers can rely on at least one control. The
  // message carries the running release and the module path, the two things that tell which bundle
  // was asked.
  if (service->controls().empty()) {
    return platform::Error{"the bundle has no controls on release " + platform::extension::runningRelease().toString(),
                           factory.value().modulePath};
  }
  return service;
}

int runList(const HostOptions& host, PresetDataOptions& data) {
  // Declared before the service, so it is in place while the bundle loads and, as locals are
  // destroyed in reverse order, is still there when the service goes.
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto service = loadService(host, data);
  if (!service) return fail(service.error().describe());
  json::Value list = json::Value::array();
  for (const auto& c : service.value()->controls()) {
    list.push_back({{"kind", c.kind},
                    {"displayName", c.displayName},
                    {"description", c.description},
                    {"configurable", c.isConfigurable},
                    {"configurationIntent", c.isConfigurable ? json::Value(c.configurationIntent) : json::Value(nullptr)},
                    {"promptsForUserConfiguration", c.promptsForUserConfiguration}});
  }
  return printJSON({{"release", platform::extension::runningRelease().toString()}, {"controls", list}});
}

int runValue(const HostOptions& host, PresetDataOptions& data, const ControlOptions& o) {
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto service = loadService(host, data);
  if (!service) return fail(service.error().describe());
  auto configuration = service.value()->configuration(o.kind, o.config);
  if (!configuration) return fail(configuration.error().describe());
  // Both branches give the same kind of value for the same configuration, so the render below does
  // not need to know which one was asked for.
  auto value = o.preview ? service.value()->previewValue(o.kind, configuration.value())
                         : service.value()->currentValue(o.kind, configuration.value());
  if (!value) return fail(value.error().describe());
  auto shown = service.value()->render(o.kind, value.value());
  if (!shown) return fail(shown.error().describe());
  json::Value reloads = json::Value::array();
  // Read after the value and the template are made, so requests raised while making them are
  // included. A request without a kind is printed as "all": one without a kind followed by one for
  // kind K gives ["all", "K"].
  for (const auto& r : platform::widgets::WidgetCenter::shared().requests()) {
    reloads.push_back(r.kind ? json::Value(*r.kind) : json::Value("all"));
  }
  return printJSON({{"kind", o.kind},
                    {"preview", o.preview},
                    {"configuration", configuration.value()},
                    {"value", value.value().json},
                    {"template", controls::toJSON(shown.value())},
                    {"reloadRequests", reloads}});
}

int runTap(const HostOptions& host, PresetDataOptions& data, const ControlOptions& o) {
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto service = loadService(host, data);
  if (!service) return fail(service.error().describe());
  auto configuration = service.value()->configuration(o.kind, o.config);
  if (!configuration) return fail(configuration.error().describe());
  auto outcome = service.value()->tap(o.kind, configuration.value());
  if (!outcome) return fail(outcome.error().describe());
  // The outcome supplies the base object, and the two keys are set on it afterwards, so they hold
  // the requested kind and the resolved configuration whatever the outcome's JSON contains.
  json::Value out = controls::toJSON(outcome.value());
  out["kind"] = o.kind;
  out["configuration"] = configuration.value();
  return printJSON(out);
}

// The control centre's dimmed backdrop behind a control.
ui::View backdrop(ui::ColorScheme scheme) {
  const bool dark = scheme == ui::ColorScheme::dark;
  const ui::Gradient gradient{dark ? ui::Color::hex(0x1A1C2C) : ui::Color::hex(0x9AA3BC),
                              dark ? ui::Color::hex(0x2B2140) : ui::Color::hex(0xB7A9C9)};
  return ui::Rectangle().fill(ui::Paint(ui::LinearGradient{gradient, ui::UnitPoint::topLeading(), ui::UnitPoint::bottomTrailing()}));
}

// What one drawing yields. An empty broken list means the view host reported no broken parts; a
// non-empty one makes runRender count and log the picture but still write it.
struct Picture {
  std::vector<std::uint8_t> png;
  json::Value accessibility;
  std::vector<std::string> broken;
};

// Draws one template in one scheme without a window: the control is stacked over its backdrop in a
// ViewHost, and the pixels, the accessibility tree and the broken parts are all taken from that
// host.
Picture draw(const controls::ControlTemplate& control, ui::ColorScheme scheme, double scale) {
  // The extra 24 points leave a margin of backdrop around the control, 12 on each side when it is
  // centred.
  const ui::Size size{controls::kControlSize.width + 24, controls::kControlSize.height + 24};
  ui::EnvironmentValues environment;
  environment.colorScheme = scheme;
  environment.locale = platform::Locale::current().identifier();
  environment.timeZone = platform::TimeZone::current().identifier();
  // The same scale goes into the environment and into pngData below. Keep the two equal, or views
  // that consult the display scale would be laid out for another pixel density than the one drawn.
  environment.displayScale = scale;
  ui::View root = ui::ZStack({backdrop(scheme), controls::controlView(control, scheme)});
  ui::ViewHost host(root.frame(size.width, size.height), environment);
  // The update comes before the three reads below, so picture, tree and broken parts describe the
  // same pass.
  host.update(size);
  Picture picture;
  (void)host.pngData(picture.png, scale);
  picture.accessibility = accessibilityJSON(host.accessibilityTree());
  picture.broken = host.brokenParts();
  return picture;
}

// Replaces each byte other than a letter, digit, '-' or '_', so a preset identifier cannot add a
// path separator or a dot to a file name: "a/b.c" becomes "a_b_c". The length in bytes stays the
// same.
std::string fileSafe(std::string text) {
  for (auto& c : text) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  }
  return text;
}

// The render draws from a copy of the suite, so that an "on" picture can show its preset running and
// nothing the provider writes while drawing reaches the kept state.
class ScratchSuite {
 public:
  // Remembers the storage directory in force at this moment, so the object has to be made after
  // the options are applied, as runRender does.
  ScratchSuite() : kept_(platform::UserDefaults::storageDirectory()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "exthost-controls-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, hence the mutable string.
    // On failure directory_ stays empty, which ok() reports and the destructor takes as nothing to
    // undo.
    if (!mkdtemp(pattern.data())) return;
    directory_ = pattern;
    const auto name = glanceboard::AppGroupUtils::suiteName() + ".json";
    std::error_code ignored;
    // A suite that has no file yet is not an error: the copy fails, the code is dropped, and
    // drawing starts from an empty directory.
    std::filesystem::copy_file(std::filesystem::path(kept_) / name, std::filesystem::path(directory_) / name, ignored);
    // Switched only after the copy, so the new directory already holds the suite when it becomes
    // current.
    platform::UserDefaults::setStorageDirectory(directory_);
  }
  ~ScratchSuite() {
    if (directory_.empty()) return;
    // The kept directory is made current again before the scratch one is deleted, so UserDefaults
    // is not left pointing at a directory that is gone.
    platform::UserDefaults::setStorageDirectory(kept_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  // A copy would delete the same directory and switch the storage back a second time.
  ScratchSuite(const ScratchSuite&) = delete;
  ScratchSuite& operator=(const ScratchSuite&) = delete;
  bool ok() const { return !directory_.empty(); }

 private:
  std::string kept_, directory_;
};

// Starts a night an hour ago from the preset `id` (the active alarm); the returned function undoes it.
std::function<void()> startNight(const std::string& id) {
  glanceboard::WidgetSharedStoreManager store;
  const auto presets = store.alarmPresetEntries();
  const auto active = store.activeAlarmID();
  // The edits go to a copy, leaving presets as the snapshot for the undo. With no list stored, the
  // copy starts empty and the undo later puts the absence back.
  auto running = presets.value_or(std::vector<glanceboard::AlarmPresetEntry>{});
  for (auto& p : running) {
    // An id that matches no preset changes no entry, yet the active alarm is still set to it
    // below.
    if (p.id != id) continue;
    p.startedDate = platform::currentClock().now() - 3600;
    p.isSleepTrackingPaused = false;
    break;
  }
  store.setAlarmPresetEntries(running);
  store.setActiveAlarmID(id);
  // The snapshots are captured by value, and a new manager is opened on undo because the local
  // store no longer exists by then. Calls must not be nested out of order, since each undo writes
  // back the whole list.
  return [presets, active] {
    glanceboard::WidgetSharedStoreManager restore;
    restore.setAlarmPresetEntries(presets);
    restore.setActiveAlarmID(active);
  };
}

int runRender(const HostOptions& host, PresetDataOptions& data, const ControlOptions& o) {
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto service = loadService(host, data);
  if (!service) return fail(service.error().describe());
  // Made after loadService, which applies the options that may choose the storage. An early return
  // below may skip a restore; the edited presets are then in the scratch directory, which the
  // destructor removes.
  ScratchSuite scratch;
  if (!scratch.ok()) return fail("cannot make a private copy of the suite");
  if (auto made = platform::files::createDirectory(o.out); !made) return fail(made.error().describe());
  auto& registry = intents::IntentRegistry::shared();
  json::Value index = json::Value::array();
  std::vector<SheetRow> rows;
  int flagged = 0;
  for (const auto& control : service.value()->controls()) {
    if (o.onlyKind && control.kind != *o.onlyKind) continue;
    // Unconfigured, then configured with each entity its configuration offers, then (configurable
    // controls) unconfigured with no presets stored.
    std::vector<std::optional<std::string>> configurations{std::nullopt};
    if (control.isConfigurable) {
      if (auto intent = registry.description(control.configurationIntent)) {
        for (const auto& p : intent->parameters) {
          // Only the first entity parameter supplies configurations; the loop ends after it.
          if (p.type != intents::ParameterType::entity) continue;
          auto offered = registry.query(p.typeName, {intents::QueryRequest::Kind::options, {}, ""});
          if (!offered) return fail(offered.error().describe());
          for (const auto& e : offered.value()) configurations.emplace_back(e.id);
          break;
        }
      }
    }
    // Index of the pass that runs with no presets. With two offered entities the list holds three
    // items, so the index is 3 and the extra item appended next lands there. A control that is not
    // configurable has one item and gets index 2, which the loop never reaches.
    const std::size_t withoutPresets = control.isConfigurable ? configurations.size() : configurations.size() + 1;
    if (control.isConfigurable) configurations.emplace_back(std::nullopt);
    for (std::size_t i = 0; i < configurations.size(); ++i) {
      const auto& config = configurations[i];
      std::function<void()> restore = [] {};
      if (i == withoutPresets) {
        glanceboard::WidgetSharedStoreManager store;
        // The init-capture reads the stored presets when the lambda is created, before the next
        // line clears them. Swapping the two lines would save the empty list.
        restore = [saved = store.alarmPresetEntries()] { glanceboard::WidgetSharedStoreManager().setAlarmPresetEntries(saved); };
        store.setAlarmPresetEntries(std::vector<glanceboard::AlarmPresetEntry>{});
      }
      // The no-presets pass also has no config, so it is tested first; otherwise it would share
      // the label, and so the file names, of the plain unconfigured pass.
      const std::string label = i == withoutPresets ? "no-presets" : config ? *config : "unconfigured";
      auto configuration = service.value()->configuration(control.kind, config);
      if (!configuration) return fail(configuration.error().describe());
      auto value = service.value()->currentValue(control.kind, configuration.value());
      if (!value) return fail(value.error().describe());
      auto shown = service.value()->render(control.kind, value.value());
      if (!shown) return fail(shown.error().describe());
      const bool toggle = shown.value().kind == controls::ControlTemplate::Kind::toggle;
      SheetRow row{control.kind + " · " + label, {}};
      // A toggle is drawn off and then on, any other template once. With two schemes that makes
      // four pictures in a toggle's row and two in another's.
      for (bool on : toggle ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        auto drawn = shown.value();
        const auto& entry = value.value().json.is_object() ? value.value().json["tovrelAlarmEntry"] : json::Value();
        // Without an entry that has a string id there is no preset to start, and the "on" picture
        // reuses the first template with only isOn changed.
        if (on && entry.is_object() && entry.contains("id") && entry["id"].is_string()) {
          // The same control while a night started from its preset runs.
          const auto undo = startNight(entry["id"].get<std::string>());
          // The value has to be read again between startNight and undo, as the first one was taken
          // before the night began. If this read or its render fails, drawn keeps the earlier
          // template.
          auto running = service.value()->currentValue(control.kind, configuration.value());
          if (running) {
            if (auto t = service.value()->render(control.kind, running.value())) drawn = t.value();
          }
          undo();
        }
        // Set last, so the picture shows the state its name states, whatever the template itself
        // carried.
        drawn.isOn = on;
        for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
          auto t = drawn;
          const std::string state = toggle ? (on ? "on" : "off") : "button";
          const std::string schemeName = scheme == ui::ColorScheme::dark ? "dark" : "light";
          // Kind, label, state and scheme together name a picture, for example
          // Start_Sleep_Control_Widget-unconfigured-off-light, shared by the PNG and its JSON
          // tree.
          const std::string base = fileSafe(control.kind + "-" + label) + "-" + state + "-" + schemeName;
          const auto picture = draw(t, scheme, o.scale);
          const auto png = (std::filesystem::path(o.out) / (base + ".png")).string();
          const auto tree = (std::filesystem::path(o.out) / (base + ".json")).string();
          if (auto written = platform::files::writeFile(png, std::string(picture.png.begin(), picture.png.end())); !written) {
            return fail(written.error().describe());
          }
          if (auto written = platform::files::writeFile(tree, picture.accessibility.dump(2) + "\n"); !written) {
            return fail(written.error().describe());
          }
          if (!picture.broken.empty()) {
            // Counts pictures, not controls: a part broken in both schemes of one state adds two.
            // The run goes on.
            ++flagged;
            std::fprintf(stderr, "exthost: %s: %s\n", base.c_str(), json::Value(picture.broken).dump().c_str());
          }
          index.push_back({{"kind", control.kind},
                           {"configuration", config ? json::Value(*config) : json::Value(nullptr)},
                           {"presetsStored", i != withoutPresets},
                           {"state", state},
                           {"scheme", schemeName},
                           {"file", png},
                           {"accessibilityFile", tree},
                           {"template", controls::toJSON(t)},
                           {"accessibility", picture.accessibility},
                           {"broken", picture.broken}});
          row.pictures.emplace_back(state + " " + schemeName, picture.png);
        }
      }
      rows.push_back(std::move(row));
      // Runs after all pictures of this configuration, so the next control again finds the stored
      // presets. For the other passes it is an empty function.
      restore();
    }
  }
  const auto sheet = (std::filesystem::path(o.out) / "controls.png").string();
  if (auto written = writeContactSheet(sheet, rows, o.scale); !written) return fail(written.error().describe());
  return printJSON({{"pictures", index}, {"sheet", sheet}, {"flagged", flagged}});
}

VerbRegistration registration("controls", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("controls", "The widget extension's control-centre controls");
  verb->require_subcommand(1);
  // Held by shared_ptr because the parser keeps references to the fields and fills them after this
  // function has returned; the action's by-value capture keeps the objects alive until it runs.
  auto host = std::make_shared<HostOptions>();
  auto data = std::make_shared<PresetDataOptions>();
  auto o = std::make_shared<ControlOptions>();

  auto* list = verb->add_subcommand("list", "Print the bundle's controls as JSON");
  host->addTo(*list);
  data->addTo(*list);

  auto* value = verb->add_subcommand("value", "Print a control's value and the template drawn from it as JSON");
  // The same field is bound for value and tap. That works because exactly one subcommand is
  // accepted per run.
  value->add_option("kind", o->kind, "Control kind, e.g. Start_Sleep_Control_Widget")->required();
  value->add_option("--config", o->config, "The entity it is configured with (a preset identifier)");
  value->add_flag("--preview", o->preview, "The gallery's preview value");
  host->addTo(*value);
  data->addTo(*value);

  auto* tap = verb->add_subcommand("tap", "Tap a control: run its intent; print what the application is handed as JSON");
  tap->add_option("kind", o->kind, "Control kind")->required();
  tap->add_option("--config", o->config, "The entity it is configured with (a preset identifier)");
  host->addTo(*tap);
  data->addTo(*tap);

  auto* render = verb->add_subcommand("render", "Draw every control, on and off, light and dark, to PNG with its accessibility tree");
  render->add_option("--out", o->out, "Directory for the pictures")->required();
  render->add_option("--kind", o->onlyKind, "Only this control kind");
  render->add_option("--scale", o->scale, "Pixels per point (default 3)")->check(CLI::Range(1.0, 4.0));
  host->addTo(*render);
  data->addTo(*render);

  return [=]() -> int {
    if (list->parsed()) return runList(*host, *data);
    if (value->parsed()) return runValue(*host, *data, *o);
    if (tap->parsed()) return runTap(*host, *data, *o);
    if (render->parsed()) return runRender(*host, *data, *o);
    // The parser already insists on a subcommand, so this is a fallback for one that is added
    // above without a branch here.
    return fail("controls: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
