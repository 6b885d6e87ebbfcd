// exthost widgets: the widget extension's bundle and timelines, as the widget service sees them.
//
//   exthost widgets list [--release R]
//   exthost widgets timeline --kind K [--family F] [--preview] [--defaults DIR] [--health DB] ...
//   exthost widgets render (--all | --kind K) --out DIR [--family F] [--mode M] [--scheme S] ...
#include <filesystem>
#include <iostream>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings/Strings.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/Verb.h"
#include "tools/exthost/WidgetData.h"
#include "tools/exthost/WidgetRender.h"

namespace exthost {

namespace {

namespace json = platform::json;
namespace widgets = platform::widgets;

// The one module these subcommands load; unlike notify, there is no option to choose another.
constexpr const char* kModule = "Glanceboard";

// A key is printed beside its resolved text, so the reader can tell a localized string from a
// literal one, which has "text" alone.
json::Value textJSON(const widgets::LocalizedText& text) {
  json::Value value = json::Value::object();
  if (text.kind == widgets::LocalizedText::Kind::key) {
    value["key"] = text.value;
    // The service resolves a key against the extension's default table.
    value["text"] = platform::strings::localizedString(text.value, "Localizable");
  } else {
    value["text"] = text.value;
  }
  return value;
}

json::Value familiesJSON(const std::vector<widgets::WidgetFamily>& families) {
  json::Value list = json::Value::array();
  for (auto family : families) list.push_back(platform::ui::familyName(family));
  return list;
}

// Host options must already be applied by the caller, as each of the three run functions does
// first. The caller owns the service and keeps it for as long as it asks for entries.
platform::Result<std::unique_ptr<widgets::WidgetService>> loadService(const HostOptions& options) {
  auto factory = loadWidgetBundle(options, kModule);
  if (!factory) return factory.error();
  return std::make_unique<widgets::WidgetService>(factory.value().factory);
}

int runList(const HostOptions& options) {
  if (auto applied = options.apply(); !applied) return fail(applied.error().describe());
  auto service = loadService(options);
  if (!service) return fail(service.error().describe());
  const auto bundle = service.value()->bundle();
  json::Value members = json::Value::array();
  // Positions start at 1 and count each member in bundle order, whether or not it is a widget, so
  // the widgets' own numbers can have gaps.
  int position = 1;
  for (const auto& member : bundle.members) {
    json::Value item = json::Value::object();
    item["position"] = position++;
    item["type"] = member.typeName;
    item["role"] = widgets::roleName(member.role);
    // A member without a kind gets an explicit null, so the field is present for each member and
    // an empty string never stands for "none".
    item["kind"] = member.kind.empty() ? json::Value(nullptr) : json::Value(member.kind);
    if (member.role == widgets::MemberRole::widget) {
      item["families"] = familiesJSON(member.families);
      item["displayName"] = textJSON(member.displayName);
      item["description"] = textJSON(member.description);
    }
    // Written only when true; a reader must take its absence as false.
    if (member.placeholderMember) item["placeholder"] = true;
    members.push_back(std::move(item));
  }
  return printJSON({{"release", platform::extension::runningRelease().toString()},
                    {"bundle", bundle.name},
                    {"members", members}});
}

struct TimelineOptions {
  std::string kind;
  std::optional<std::string> family;
  bool preview = false;
};

// Asks for the placeholder, the snapshot and the timeline with one and the same context, so the
// three answers can be compared. Nothing is printed until all three have succeeded; the first
// failure ends the command with its message.
int runTimeline(const HostOptions& options, WidgetDataOptions& data, const TimelineOptions& timeline) {
  if (auto applied = options.apply(); !applied) return fail(applied.error().describe());
  if (auto applied = data.apply(); !applied) return fail(applied.error().describe());
  auto service = loadService(options);
  if (!service) return fail(service.error().describe());
  // Kept in a local for the whole function, because `widget` below is a pointer obtained from it.
  const auto bundle = service.value()->bundle();
  const auto* widget = bundle.widget(timeline.kind);
  if (!widget) {
    // The message lists the kinds that would have worked, each with a leading space, which is why
    // the text before it ends in a bare colon.
    std::string kinds;
    for (const auto* member : bundle.membersOf(widgets::MemberRole::widget)) kinds += " " + member->kind;
    return fail("no widget of kind \"" + timeline.kind + "\"; the bundle has:" + kinds);
  }
  widgets::TimelineProviderContext context;
  context.isPreview = timeline.preview;
  // An explicit family wins, otherwise the widget's first is used. A widget that lists no family
  // leaves the context's default in place, and the check below then refuses it.
  if (timeline.family) {
    auto family = widgets::familyFromName(*timeline.family);
    if (!family) return fail("unknown family \"" + *timeline.family + "\"");
    context.family = *family;
  } else if (!widget->families.empty()) {
    context.family = widget->families.front();
  }
  // Needed for the explicit choice: familyFromName only shows that the name is a known family, not
  // that this widget offers it.
  bool supported = false;
  for (auto family : widget->families) supported = supported || family == context.family;
  if (!supported) {
    return fail(std::string("the widget does not support ") + platform::ui::familyName(context.family));
  }
  // Taken after the family is settled, since the size depends on it.
  context.displaySize = widgets::familySize(context.family);

  auto placeholder = service.value()->placeholder(timeline.kind, context);
  if (!placeholder) return fail(placeholder.error().describe());
  auto snapshot = service.value()->snapshot(timeline.kind, context);
  if (!snapshot) return fail(snapshot.error().describe());
  auto answer = service.value()->timeline(timeline.kind, context);
  if (!answer) return fail(answer.error().describe());
  return printJSON({{"kind", timeline.kind},
                    {"family", platform::ui::familyName(context.family)},
                    {"preview", timeline.preview},
                    {"release", platform::extension::runningRelease().toString()},
                    {"placeholder", widgets::toJSON(placeholder.value())},
                    {"snapshot", widgets::toJSON(snapshot.value())},
                    {"timeline", widgets::toJSON(answer.value())}});
}


// `all` and `options.kind` are not exclusive. Given both, the kind still limits which widgets are
// drawn, while `all` still asks for the contact sheet.
struct RenderCommand {
  bool all = false;
  RenderOptions options;
};

// One state of the data in which a widget is drawn. The name selects the suite and becomes part of
// the file names; `preview` makes the entry come from the placeholder instead of the timeline.
struct Fixture {
  std::string name;
  bool preview = false;
};

// Compares with the names that renderingModeName gives, so the option takes exactly the spelling
// found in file names and reports, including its case.
std::optional<platform::ui::WidgetRenderingMode> modeFromName(const std::string& name) {
  for (auto mode : {platform::ui::WidgetRenderingMode::fullColor, platform::ui::WidgetRenderingMode::accented,
                    platform::ui::WidgetRenderingMode::vibrant}) {
    if (name == platform::ui::renderingModeName(mode)) return mode;
  }
  return std::nullopt;
}

// Binary mode keeps the PNG bytes unchanged where text mode would translate line ends. If the file
// cannot be opened, the stream is already in a failed state, the write does nothing and the result
// is false.
bool writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A view, not a copy: it is valid only while the vector lives and is not changed or moved from.
std::string_view bytesOf(const std::vector<std::uint8_t>& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Draws each chosen widget for each fixture, family, scheme and mode, in that nesting. Option
// values are checked first, before a directory is made or a module is loaded, so a mistyped option
// leaves nothing behind. A failure later on ends the command but keeps the files already written.
int runRender(const HostOptions& options, WidgetDataOptions& data, const RenderCommand& command) {
  namespace fs = std::filesystem;
  const auto& render = command.options;
  if (!command.all && !render.kind) return fail("render: give --all or --kind K");
  if (render.outDirectory.empty()) return fail("render: give --out DIR");
  // Without `--mode` and `--scheme` there are three modes and two schemes, so each widget, family
  // and fixture gives 3 x 2 = 6 pictures.
  std::vector<platform::ui::WidgetRenderingMode> modes;
  if (render.mode) {
    auto mode = modeFromName(*render.mode);
    if (!mode) return fail("unknown rendering mode \"" + *render.mode + "\" (fullColor, accented, vibrant)");
    modes = {*mode};
  } else {
    modes = {platform::ui::WidgetRenderingMode::fullColor, platform::ui::WidgetRenderingMode::accented,
             platform::ui::WidgetRenderingMode::vibrant};
  }
  std::vector<platform::ui::ColorScheme> schemes;
  if (!render.scheme) {
    schemes = {platform::ui::ColorScheme::dark, platform::ui::ColorScheme::light};
  } else if (*render.scheme == "dark" || *render.scheme == "light") {
    schemes = {*render.scheme == "dark" ? platform::ui::ColorScheme::dark : platform::ui::ColorScheme::light};
  } else {
    return fail("unknown scheme \"" + *render.scheme + "\" (light, dark)");
  }
  std::optional<platform::ui::WidgetFamily> onlyFamily;
  if (render.family) {
    onlyFamily = widgets::familyFromName(*render.family);
    if (!onlyFamily) return fail("unknown family \"" + *render.family + "\"");
  }
  std::error_code error;
  fs::create_directories(render.outDirectory, error);
  if (error) return fail(render.outDirectory + ": " + error.message());

  if (auto applied = options.apply(); !applied) return fail(applied.error().describe());
  // The health store and (without --defaults) the sample week; each fixture then gets its suite.
  if (auto applied = data.apply(); !applied) return fail(applied.error().describe());
  auto service = loadService(options);
  if (!service) return fail(service.error().describe());
  // `chosen` holds pointers obtained from this bundle, so it has to outlive the drawing loops.
  const auto bundle = service.value()->bundle();
  std::vector<const widgets::WidgetConfiguration*> chosen;
  for (const auto* widget : bundle.membersOf(widgets::MemberRole::widget)) {
    if (!render.kind || widget->kind == *render.kind) chosen.push_back(widget);
  }
  if (chosen.empty()) return fail("no widget of kind \"" + render.kind.value_or("") + "\"");

  // With `--defaults` the caller's suite is drawn as it stands: the sample suites are never
  // switched in, and the fixtures are "gallery" and "suite" alone.
  const bool ownSuite = data.defaults.has_value();
  json::Value pictures = json::Value::array();
  std::vector<SheetRow> rows;
  std::size_t flagged = 0;
  for (const auto* widget : chosen) {
    std::vector<Fixture> fixtures{{"gallery", true}};
    if (ownSuite) {
      fixtures.push_back({"suite", false});
    } else {
      fixtures.push_back({"noData", false});
      fixtures.push_back({"week", false});
      // Only this kind is also drawn with a running and a paused preset, giving it five fixtures
      // where the others have three.
      if (widget->kind == "Start_Sleep_Widget") {
        fixtures.push_back({"runningPreset", false});
        fixtures.push_back({"pausedPreset", false});
      }
    }
    for (const auto& fixture : fixtures) {
      // The suite must be switched before any entry of this fixture is requested; otherwise the
      // provider would answer from the data of the fixture before it.
      if (!ownSuite) {
        if (auto prepared = useFixtureSuite(fixture.name); !prepared) return fail(prepared.error().describe());
      }
      for (auto family : widget->families) {
        // A family the widget does not offer is passed over in silence, unlike in the timeline
        // command. One `--family` can thus be used with `--all`, and widgets without it simply add
        // no picture.
        if (onlyFamily && family != *onlyFamily) continue;
        widgets::TimelineProviderContext context;
        context.family = family;
        context.isPreview = fixture.preview;
        context.displaySize = widgets::familySize(family);
        // A Result needs a value or an error from the start. This placeholder error is replaced in
        // both branches below.
        platform::Result<widgets::AnyEntry> entry = platform::Error{"no entry"};
        if (fixture.preview) {
          entry = service.value()->placeholder(widget->kind, context);
        } else {
          auto timeline = service.value()->timeline(widget->kind, context);
          if (!timeline) return fail(timeline.error().describe());
          // Checked because front() on an empty vector is undefined behaviour.
          if (timeline.value().entries.empty()) return fail(widget->kind + ": the timeline has no entry");
          // Only the first entry is drawn, so changes planned for later in the timeline do not
          // show in the pictures.
          entry = timeline.value().entries.front();
        }
        if (!entry) return fail(entry.error().describe());
        // Built once per entry and reused for each scheme and mode, so those pictures differ in
        // rendering and not in data.
        const auto content = widget->content(entry.value());
        // One row of the contact sheet for each widget, family and fixture; its pictures are the
        // scheme and mode combinations.
        SheetRow row{widget->kind + "\n" + platform::ui::familyName(family) + " \u00B7 " + fixture.name, {}};
        for (auto scheme : schemes) {
          for (auto mode : modes) {
            const std::string schemeName = scheme == platform::ui::ColorScheme::dark ? "dark" : "light";
            // Each loop variable is part of the stem, so no two pictures of a run share a file. An
            // example is "Start_Sleep_Widget-systemSmall-week-accented-dark". A new loop dimension
            // would have to be added here, or its pictures would overwrite each other.
            const std::string stem = widget->kind + "-" + platform::ui::familyName(family) + "-" + fixture.name + "-" +
                                     platform::ui::renderingModeName(mode) + "-" + schemeName;
            auto picture = renderWidget(content, family, mode, scheme, render.scale);
            const fs::path png = fs::path(render.outDirectory) / (stem + ".png");
            const fs::path side = fs::path(render.outDirectory) / (stem + ".json");
            json::Value about = {{"kind", widget->kind},
                                 {"family", platform::ui::familyName(family)},
                                 {"fixture", fixture.name},
                                 {"mode", platform::ui::renderingModeName(mode)},
                                 {"scheme", schemeName},
                                 {"url", picture.url ? json::Value(*picture.url) : json::Value(nullptr)},
                                 {"broken", picture.broken},
                                 {"accessibility", picture.accessibility}};
            auto text = json::serialize(about, true);
            // The picture is written first and its report second, and the first failure stops the
            // run. The bytes must still be in `picture.png` here, as they may be moved into the
            // sheet's row below.
            if (!writeFile(png, bytesOf(picture.png)) || !text ||
                !writeFile(side, text.value() + "\n")) {
              return fail(png.string() + ": cannot write");
            }
            // A broken picture does not stop the run or change the exit path. It is counted, its
            // first problem goes to standard error, and the full list stays in the JSON.
            if (!picture.broken.empty()) {
              ++flagged;
              std::cerr << "exthost: " << stem << ": " << picture.broken.front() << '\n';
            }
            // The printed list leaves out the accessibility tree, which can be long; the file
            // beside the picture keeps it.
            json::Value item = about;
            item.erase("accessibility");
            item["png"] = png.string();
            item["json"] = side.string();
            pictures.push_back(std::move(item));
            // Picture bytes are kept only when a sheet will be made; otherwise they are freed
            // after each turn of the loop. Moving them is fine at this point because the file has
            // been written.
            if (command.all) {
              row.pictures.push_back({std::string(platform::ui::renderingModeName(mode)) + " \u00B7 " + schemeName,
                                      std::move(picture.png)});
            }
          }
        }
        rows.push_back(std::move(row));
      }
      // The next fixture draws other pictures: the decoded ones need not stay.
      platform::ui::Image::releaseCachedImages();
    }
  }
  // The contact sheet of `--all`, its pictures at half their point size.
  json::Value sheetPath = nullptr;
  // Doubling the scale halves the size in points without touching the pixels: a widget 100 points
  // wide at scale 3 has 300 pixels, which at scale 6 take up 50 points.
  if (command.all) {
    const fs::path sheet = fs::path(render.outDirectory) / "contact-sheet.png";
    if (auto written = writeContactSheet(sheet.string(), rows, render.scale * 2); !written) {
      return fail(written.error().describe());
    }
    sheetPath = sheet.string();
  }
  // `flagged` counts pictures with at least one problem, not the problems themselves, so a picture
  // with three adds one.
  return printJSON({{"out", render.outDirectory},
                    {"contactSheet", sheetPath},
                    {"pictures", pictures},
                    {"flagged", flagged}});
}

// Each subcommand has option objects of its own, since all of them are registered before it is
// known which one will be parsed. The action shares ownership of these objects, but holds the
// subcommands as plain pointers that belong to the parser, so the parser must outlive the action.
VerbRegistration registration("widgets", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("widgets", "The widget extension's bundle and timelines");
  // Exactly one subcommand is required, so the parser refuses a bare `widgets` before the action
  // runs.
  verb->require_subcommand(1);

  auto listOptions = std::make_shared<HostOptions>();
  auto* list = verb->add_subcommand("list", "Print the bundle's members for the release, as JSON");
  listOptions->addTo(*list);

  auto timelineHost = std::make_shared<HostOptions>();
  auto data = std::make_shared<WidgetDataOptions>();
  auto timelineOptions = std::make_shared<TimelineOptions>();
  auto* timeline = verb->add_subcommand("timeline", "Print a widget's placeholder, snapshot and timeline, as JSON");
  timeline->add_option("--kind", timelineOptions->kind, "Widget kind, e.g. Glanceboard, Week_Rings_Widget")->required();
  timeline->add_option("--family", timelineOptions->family, "Family, e.g. systemSmall (default: the widget's first)");
  timeline->add_flag("--preview", timelineOptions->preview, "Ask as the widget gallery does");
  timelineHost->addTo(*timeline);
  data->addTo(*timeline);

  auto renderHost = std::make_shared<HostOptions>();
  auto renderData = std::make_shared<WidgetDataOptions>();
  auto renderCommand = std::make_shared<RenderCommand>();
  auto* render = verb->add_subcommand("render", "Draw widgets to PNG with their accessibility tree and URL, and a contact sheet");
  render->add_flag("--all", renderCommand->all, "Every widget of the bundle");
  render->add_option("--kind", renderCommand->options.kind, "Only this widget kind");
  render->add_option("--out", renderCommand->options.outDirectory, "Directory for the pictures")->required();
  render->add_option("--family", renderCommand->options.family, "Only this family");
  render->add_option("--mode", renderCommand->options.mode, "Only this rendering mode: fullColor, accented, vibrant");
  render->add_option("--scheme", renderCommand->options.scheme, "Only this colour scheme: light, dark");
  // The range includes both ends. As the contact sheet uses twice this value, its own scale lies
  // between 2 and 8.
  render->add_option("--scale", renderCommand->options.scale, "Pixels per point (default 3)")->check(CLI::Range(1.0, 4.0));
  renderHost->addTo(*render);
  renderData->addTo(*render);

  // The choice is made when the action runs, because parsed() has no answer yet while the options
  // are being registered.
  return [=]() -> int {
    if (list->parsed()) return runList(*listOptions);
    if (render->parsed()) return runRender(*renderHost, *renderData, *renderCommand);
    if (timeline->parsed()) return runTimeline(*timelineHost, *data, *timelineOptions);
    return fail("widgets: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
