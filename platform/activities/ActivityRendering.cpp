/*
 * Draws each presentation of a live activity and reports what a check needs to know about the
 * picture. Coded attributes and state are turned into an ActivityPresentation, and from it comes a
 * list of jobs, each a named view with a size and its environment changes. Each job gets a host of
 * its own, which writes the PNG and supplies the layout dump, the broken parts and the
 * accessibility tree for one index entry. The "lock-screen" job is built in a single place, so the
 * host given to a driver and the picture in the index cannot differ in view or size.
 */
#include "platform/activities/ActivityRendering.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "platform/ui/Host.h"

namespace platform::activities {

namespace {

// The values of `key=` in a layout dump, in order, each once.
std::vector<std::string> dumpValues(const std::string& dump, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    // The space in front keeps a key from matching the end of a longer one, so "link" is not found
    // in " deeplink=". Only the first match on a line counts.
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos) continue;
    // The 2 stands for the space and the equals sign. With " link=a b" found at 4, the value
    // starts at 4 + 4 + 2 = 10 and stops at the next space, which gives "a".
    const auto start = at + key.size() + 2;
    const auto end = line.find(' ', start);
    std::string value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return values;
}

// Takes the quoted name from each dump line marked " missing" and passes over a marked line that
// has no name. Unlike dumpValues it keeps duplicates, so an image missing in two places is listed
// twice.
std::vector<std::string> missingImages(const std::string& dump) {
  std::vector<std::string> names;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(" missing") == std::string::npos) continue;
    const auto start = line.find("name=\"");
    if (start == std::string::npos) continue;
    // Six is the length of name=" with its opening quote. For name="bell" found at 10 the closing
    // quote is at 20, and 20 - 10 - 6 = 4 characters are taken.
    const auto end = line.find('"', start + 6);
    names.push_back(line.substr(start + 6, end - start - 6));
  }
  return names;
}

// One picture to draw. The name serves both as the file's stem and as the index's "presentation",
// the size is in points, and an empty environment leaves the shared values of hostOf as they are.
struct Job {
  std::string name;
  ui::View view;
  ui::Size size;
  std::function<void(ui::EnvironmentValues&)> environment;
};

// Pads a region's content by its margins and lays it over black. Each edge is resolved on its own:
// a leading margin of 20 on the expanded island leaves its other three edges at 14. Expanded
// content hangs from the top, compact and minimal content is centred.
ui::View regionBox(ui::View content, const DynamicIsland& island, IslandMode mode) {
  auto margin = [&](ui::Edge edge) {
    if (auto set = island.margin(mode, edge)) return *set;
    return mode == IslandMode::expanded ? kExpandedIslandDefaultMargin : 0.0;
  };
  ui::EdgeInsets insets{margin(ui::Edge::top), margin(ui::Edge::leading), margin(ui::Edge::bottom), margin(ui::Edge::trailing)};
  const ui::Alignment at = mode == IslandMode::expanded ? ui::Alignment::top() : ui::Alignment::center();
  // The island is black where its content draws nothing, an empty region too.
  return ui::View(ui::Color::black()).overlay(content.padding(insets), at);
}

// Sets leading, centre and trailing in a row above the bottom region. When a position is given
// twice the last region wins, and a position not given stays an empty view.
ui::View expandedIsland(const DynamicIsland& island) {
  ui::View leading, trailing, center, bottom;
  for (const auto& region : island.expanded) {
    switch (region.position) {
      case IslandRegionPosition::leading: leading = region.content.frame(kExpandedSideRegionWidth, std::nullopt); break;
      case IslandRegionPosition::trailing: trailing = region.content.frame(kExpandedSideRegionWidth, std::nullopt); break;
      case IslandRegionPosition::center: center = region.content.layoutPriority(region.priority); break;
      case IslandRegionPosition::bottom: bottom = region.content.layoutPriority(region.priority); break;
    }
  }
  // Without a centre region the leading and trailing ones still keep to their sides.
  if (center.isEmpty() && (!leading.isEmpty() || !trailing.isEmpty())) center = ui::Spacer(0);
  // The centre may grow into what the side regions leave. With both sides present and the default
  // margins that is 371 - 28 - 160 = 183 points.
  ui::View top = ui::HStack(ui::VerticalAlignment::top, 0, {leading, center.maxWidth(), trailing});
  ui::View content = ui::VStack(ui::HorizontalAlignment::center, 0, {top, bottom});
  if (island.widgetURL) content = ui::Link(*island.widgetURL, content);
  return regionBox(content, island, IslandMode::expanded)
      .clipShape(ui::RoundedRectangle(44, ui::CornerStyle::continuous));
}

// The lock screen's tint fills the whole banner, however tall the content.
ui::View lockScreenView(const ActivityPresentation& p) {
  // maxSize has to come before background: in the other order the tint would lie only behind the
  // content's own size.
  return p.lockScreen.maxSize().background(ui::View(p.activityBackgroundTint.value_or(ui::Color::clear())));
}

// Returns the step that sets the three values in which the lock-screen and StandBy jobs differ. It
// captures its arguments by value because it runs later, in hostOf, when this call has long
// returned.
std::function<void(ui::EnvironmentValues&)> lockScreenEnvironment(bool container, ui::WidgetRenderingMode mode,
                                                                  ui::ActivityFamily family) {
  return [=](ui::EnvironmentValues& env) {
    env.set<ui::ShowsWidgetContainerBackgroundKey>(container);
    env.set<ui::WidgetRenderingModeKey>(mode);
    env.set<ui::ActivityFamilyKey>(family);
  };
}

// A host of `job` laid out in the options' environment, on a clock standing at their "now".
std::unique_ptr<ui::ViewHost> hostOf(const Job& job, const RenderOptions& options, std::shared_ptr<const Clock> clock) {
  ui::EnvironmentValues env;
  env.locale = options.locale;
  env.timeZone = options.timeZone;
  env.colorScheme = ui::ColorScheme::dark;
  env.displayScale = options.scale;
  env.assetFolder = options.assetFolder;
  env.set<ui::PlatformReleaseKey>(options.release);
  // The order decides which setting wins. A job may replace the shared values, as
  // "lock-screen-light" does with the dark scheme, and the caller's customize comes last and may
  // replace both.
  if (job.environment) job.environment(env);
  if (options.customize) options.customize(env);
  auto host = std::make_unique<ui::ViewHost>(job.view, env);
  // The clock goes in before update lays the view out, so content that depends on the time is
  // already laid out for the options' "now".
  host->setClock(std::move(clock));
  host->update(job.size);
  return host;
}

Job lockScreenJob(const ActivityPresentation& p) {
  return {"lock-screen", lockScreenView(p), kLockScreenMediumSize,
          lockScreenEnvironment(true, ui::WidgetRenderingMode::fullColor, ui::ActivityFamily::medium)};
}

}  // namespace

std::unique_ptr<ui::ViewHost> lockScreenHost(const ActivityPresentation& presentation, const RenderOptions& options) {
  return hostOf(lockScreenJob(presentation), options, std::make_shared<VirtualClock>(options.now));
}

// Calls itself on the children of a container, so the JSON nests as the elements do. An empty
// label, value or identifier is left out, while "container", "traits" and "frame" are always
// there.
json::Value accessibilityJSON(const ui::AccessibilityElement& e) {
  json::Value v = json::Value::object();
  v["container"] = e.isContainer;
  if (!e.label.empty()) v["label"] = e.label;
  if (!e.value.empty()) v["value"] = e.value;
  if (!e.identifier.empty()) v["identifier"] = e.identifier;
  json::Value traits = json::Value::array();
  // Traits are a bit set, so each is tested on its own, and this list fixes their order in the
  // output. A trait that is not listed here is not reported.
  for (auto t : {ui::AccessibilityTrait::button, ui::AccessibilityTrait::header, ui::AccessibilityTrait::image,
                 ui::AccessibilityTrait::staticText, ui::AccessibilityTrait::link,
                 ui::AccessibilityTrait::updatesFrequently}) {
    if (e.traits & static_cast<ui::AccessibilityTraits>(t)) traits.push_back(ui::traitName(t));
  }
  v["traits"] = traits;
  v["frame"] = {e.frame.origin.x, e.frame.origin.y, e.frame.size.width, e.frame.size.height};
  if (e.isContainer) {
    // The array is made before the loop so that a container without children still has an empty
    // "children" list.
    v["children"] = json::Value::array();
    for (const auto& c : e.children) v["children"].push_back(accessibilityJSON(c));
  }
  return v;
}

Result<json::Value> renderPresentations(const ActivityAttachment::Value& attachment, const json::Value& attributes,
                                        const json::Value& state, const RenderOptions& options,
                                        const std::string& directory) {
  // A context that does not decode ends the run here, before any picture is written.
  auto presented = attachment.present(attributes, state, options.release);
  if (!presented) return presented.error();
  const ActivityPresentation& p = presented.value();
  const ui::View lock = lockScreenView(p);
  // StandBy's black fills the whole banner too.
  ui::View standby = p.lockScreen.maxSize().background(ui::View(ui::Color::black()));
  const auto& lockScreen = lockScreenEnvironment;
  using M = ui::WidgetRenderingMode;
  // The index keeps the order of this list.
  std::vector<Job> jobs = {
      lockScreenJob(p),
      // The lock screen under the light appearance (banners over a light wallpaper).
      {"lock-screen-light", lock, kLockScreenMediumSize,
       [inner = lockScreen(true, M::fullColor, ui::ActivityFamily::medium)](ui::EnvironmentValues& env) {
         inner(env);
         env.colorScheme = ui::ColorScheme::light;
       }},
      // StandBy draws on the black of the resting screen.
      {"standby", standby, kLockScreenMediumSize, lockScreen(false, M::fullColor, ui::ActivityFamily::medium)},
      {"standby-vibrant", standby, kLockScreenMediumSize, lockScreen(false, M::vibrant, ui::ActivityFamily::medium)},
  };
  // The function may be empty, which counts as no further families. Medium is covered by the jobs
  // above, so only a declared small family adds a job.
  const auto families = attachment.supplementalActivityFamilies ? attachment.supplementalActivityFamilies(options.release)
                                                                : std::vector<ui::ActivityFamily>{};
  for (auto family : families) {
    if (family == ui::ActivityFamily::small) {
      jobs.push_back({"small", lock, kLockScreenSmallSize, lockScreen(true, M::fullColor, ui::ActivityFamily::small)});
    }
  }
  const DynamicIsland& island = p.dynamicIsland;
  // Without an environment step the island is drawn with hostOf's own values, the dark scheme
  // among them, and whatever customize sets.
  jobs.push_back({"island-expanded", expandedIsland(island), kExpandedIslandSize, nullptr});
  // The island's link is where a tap on any of its presentations goes.
  auto linked = [&](ui::View region) { return island.widgetURL ? ui::Link(*island.widgetURL, region) : region; };
  jobs.push_back({"island-compact-leading", linked(regionBox(island.compactLeading, island, IslandMode::compactLeading)),
                  kCompactRegionSize, nullptr});
  jobs.push_back({"island-compact-trailing", linked(regionBox(island.compactTrailing, island, IslandMode::compactTrailing)),
                  kCompactRegionSize, nullptr});
  jobs.push_back({"island-minimal", linked(regionBox(island.minimal, island, IslandMode::minimal)), kMinimalRegionSize,
                  nullptr});

  json::Value index = json::Value::array();
  // All jobs share one clock, so a countdown stands at the same instant in each picture.
  auto clock = std::make_shared<VirtualClock>(options.now);
  for (const auto& job : jobs) {
    const std::unique_ptr<ui::ViewHost> drawn = hostOf(job, options, clock);
    const ui::ViewHost& host = *drawn;
    const std::string file = job.name + ".png";
    // A failed write ends the run without an index; pictures written before it stay in the
    // directory.
    if (auto written = host.writePNG(directory + "/" + file, options.scale); !written) return written.error();
    const std::string dump = host.dump();
    json::Value entry = json::Value::object();
    entry["presentation"] = job.name;
    entry["file"] = file;
    // Width and height are the job's size in points. The scale is not multiplied in, so the medium
    // lock screen is entered as 364 by 160 at any scale.
    entry["width"] = job.size.width;
    entry["height"] = job.size.height;
    entry["links"] = dumpValues(dump, "link");
    entry["intents"] = dumpValues(dump, "intent");
    entry["missingImages"] = missingImages(dump);
    entry["brokenParts"] = host.brokenParts();
    entry["accessibility"] = accessibilityJSON(host.accessibilityTree());
    index.push_back(std::move(entry));
  }
  return index;
}

}  // namespace platform::activities
