// exthost widgets: the widget extension's bundle and timelines, as the widget service sees them.
//
//   exthost widgets list [--release R]
//   exthost widgets timeline --kind K [--family F] [--preview] [--defaults DIR] [--health DB] ...
#include <memory>
#include <optional>
#include <string>

#include "platform/strings/Strings.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/Verb.h"
#include "tools/exthost/WidgetData.h"

namespace exthost {

namespace {

namespace json = platform::json;
namespace widgets = platform::widgets;

constexpr const char* kModule = "Glanceboard";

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

platform::Result<std::unique_ptr<widgets::WidgetService>> loadService(const HostOptions& options) {
  auto module = options.load(kModule);
  if (!module) return module.error();
  auto factories = module.value()->context().provided<widgets::WidgetBundleRegistration>();
  if (factories.empty()) return platform::Error{"the extension registered no widget bundle", module.value()->path()};
  return std::make_unique<widgets::WidgetService>(factories.front());
}

int runList(const HostOptions& options) {
  if (auto applied = options.apply(); !applied) return fail(applied.error().describe());
  auto service = loadService(options);
  if (!service) return fail(service.error().describe());
  const auto bundle = service.value()->bundle();
  json::Value members = json::Value::array();
  int position = 1;
  for (const auto& member : bundle.members) {
    json::Value item = json::Value::object();
    item["position"] = position++;
    item["type"] = member.typeName;
    item["role"] = widgets::roleName(member.role);
    item["kind"] = member.kind.empty() ? json::Value(nullptr) : json::Value(member.kind);
    if (member.role == widgets::MemberRole::widget) {
      item["families"] = familiesJSON(member.families);
      item["displayName"] = textJSON(member.displayName);
      item["description"] = textJSON(member.description);
    }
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

int runTimeline(const HostOptions& options, WidgetDataOptions& data, const TimelineOptions& timeline) {
  if (auto applied = options.apply(); !applied) return fail(applied.error().describe());
  if (auto applied = data.apply(); !applied) return fail(applied.error().describe());
  auto service = loadService(options);
  if (!service) return fail(service.error().describe());
  const auto bundle = service.value()->bundle();
  const auto* widget = bundle.widget(timeline.kind);
  if (!widget) {
    std::string kinds;
    for (const auto* member : bundle.membersOf(widgets::MemberRole::widget)) kinds += " " + member->kind;
    return fail("no widget of kind \"" + timeline.kind + "\"; the bundle has:" + kinds);
  }
  widgets::TimelineProviderContext context;
  context.isPreview = timeline.preview;
  if (timeline.family) {
    auto family = widgets::familyFromName(*timeline.family);
    if (!family) return fail("unknown family \"" + *timeline.family + "\"");
    context.family = *family;
  } else if (!widget->families.empty()) {
    context.family = widget->families.front();
  }
  bool supported = false;
  for (auto family : widget->families) supported = supported || family == context.family;
  if (!supported) {
    return fail(std::string("the widget does not support ") + platform::ui::familyName(context.family));
  }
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

VerbRegistration registration("widgets", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("widgets", "The widget extension's bundle and timelines");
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

  return [=]() -> int {
    if (list->parsed()) return runList(*listOptions);
    if (timeline->parsed()) return runTimeline(*timelineHost, *data, *timelineOptions);
    return fail("widgets: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
