#include "tools/exthost/WidgetRender.h"

#include <cstdio>
#include <cstdlib>

#include "platform/calendar/Calendar.h"
#include "platform/extension/Extension.h"
#include "platform/ui/Node.h"

namespace exthost {

namespace ui = platform::ui;
namespace json = platform::json;

namespace {

// Rows drawn at a time: a 64-row band of a medium widget at scale 3 is 280 KB, the whole 2.2 MB.
constexpr int kBandRows = 64;

bool isAccessory(ui::WidgetFamily family) {
  return family != ui::WidgetFamily::systemSmall && family != ui::WidgetFamily::systemMedium;
}

// The wallpaper behind the widgets: dark blue at night, a dusk tone by day.
ui::View lockScreenBackdrop(ui::ColorScheme scheme) {
  const bool dark = scheme == ui::ColorScheme::dark;
  const ui::Gradient gradient{dark ? ui::Color::hex(0x141B33) : ui::Color::hex(0x4E5F86),
                              dark ? ui::Color::hex(0x2E2450) : ui::Color::hex(0x6C5A8E)};
  return ui::Rectangle().fill(ui::Paint(ui::LinearGradient{gradient, ui::UnitPoint::top(), ui::UnitPoint::bottom()}));
}

ui::EnvironmentValues environmentFor(ui::WidgetFamily family, ui::WidgetRenderingMode mode, ui::ColorScheme scheme,
                                     double scale) {
  ui::EnvironmentValues environment;
  environment.colorScheme = scheme;
  environment.locale = platform::Locale::current().identifier();
  environment.timeZone = platform::TimeZone::current().identifier();
  environment.displayScale = scale;
  environment.set<ui::WidgetFamilyKey>(family);
  environment.set<ui::WidgetRenderingModeKey>(mode);
  environment.set<ui::PlatformReleaseKey>(platform::extension::runningRelease());
  // The lock screen and a tinted home screen leave the container background out.
  environment.set<ui::ShowsWidgetContainerBackgroundKey>(!isAccessory(family) && mode == ui::WidgetRenderingMode::fullColor);
  return environment;
}

}  // namespace

json::Value accessibilityJSON(const ui::AccessibilityElement& element) {
  json::Value value = json::Value::object();
  if (element.isContainer) {
    json::Value children = json::Value::array();
    for (const auto& child : element.children) children.push_back(accessibilityJSON(child));
    value["children"] = children;
    return value;
  }
  value["label"] = element.label;
  if (!element.value.empty()) value["value"] = element.value;
  if (!element.identifier.empty()) value["identifier"] = element.identifier;
  value["traits"] = element.traits;
  value["frame"] = {element.frame.origin.x, element.frame.origin.y, element.frame.size.width, element.frame.size.height};
  return value;
}

std::optional<std::string> widgetURLOf(const std::string& dump) {
  const auto at = dump.find(" url=");
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + 5;
  const auto end = dump.find_first_of(" \n", start);
  return dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

RenderedWidget renderWidget(const ui::View& content, ui::WidgetFamily family, ui::WidgetRenderingMode mode,
                            ui::ColorScheme scheme, double scale) {
  const ui::Size size = platform::widgets::familySize(family);
  ui::View widget = ui::WidgetContainer(content);
  // Home-screen widgets are rounded tiles on the wallpaper; accessories sit on it directly.
  if (!isAccessory(family)) widget = widget.clipShape(ui::RoundedRectangle(22, ui::CornerStyle::continuous));
  ui::View root = ui::ZStack({lockScreenBackdrop(scheme), widget});
  ui::ViewHost host(root.frame(size.width, size.height), environmentFor(family, mode, scheme, scale));
  host.update(size);
  RenderedWidget rendered;
  // Drawn in bands: a picture holds a band of its pixels, not all of them.
  (void)host.pngDataInBands(rendered.png, scale, kBandRows);
  rendered.accessibility = accessibilityJSON(host.accessibilityTree());
  rendered.url = widgetURLOf(host.dump());
  rendered.broken = host.brokenParts();
  return rendered;
}

namespace {

// A picture as small as the sheet shows it (`pictureScale` pixels a point), from its PNG. The sheet
// then holds these rather than every rendering's pixels, and lays each out at the picture's own
// size in points.
ui::View sheetPicture(const std::vector<std::uint8_t>& png, double pictureScale) {
  ui::View picture(ui::Image::fromData(png, pictureScale));
  // The PNG's header: its width and height, big-endian, from byte 16.
  if (png.size() < 24) return picture;
  const auto word = [&png](std::size_t at) {
    return static_cast<double>((std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                               (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]});
  };
  const double width = word(16) / pictureScale, height = word(20) / pictureScale;
  ui::ViewHost host(picture.frame(width, height));
  host.update({width, height});
  std::vector<std::uint8_t> reduced;
  if (!host.pngData(reduced, 1).ok()) return picture;
  return ui::View(ui::Image::fromData(reduced, 1).resizable()).frame(width, height);
}

}  // namespace

platform::Status writeContactSheet(const std::string& path, const std::vector<SheetRow>& rows, double pictureScale) {
  std::vector<ui::View> lines;
  const ui::Color ink = ui::Color::hex(0x1C1C28);
  for (const auto& row : rows) {
    std::vector<ui::View> cells{ui::View(ui::Text(row.label).font(ui::Font::system(13, ui::FontWeight::semibold)).foregroundColor(ink))
                                    .frame(230, std::nullopt, ui::Alignment::leading())};
    for (const auto& [caption, png] : row.pictures) {
      cells.push_back(ui::VStack(ui::HorizontalAlignment::leading, 3,
                                 {ui::Text(caption).font(ui::Font::system(10)).foregroundColor(ink.opacity(0.6)),
                                  sheetPicture(png, pictureScale)}));
    }
    lines.push_back(ui::HStack(ui::VerticalAlignment::top, 12, cells));
  }
  auto sheet = ui::VStack(ui::HorizontalAlignment::leading, 14, lines).padding(16).background(ui::View(ui::Color::hex(0xF4F2F8)));
  // Measure the sheet at its ideal size, then draw it at exactly that size.
  ui::ViewHost measure(sheet.fixedSize());
  measure.update({100000, 100000});
  const ui::Size size = measure.rootNode() ? measure.rootNode()->frame.size : ui::Size{800, 600};
  ui::ViewHost host(sheet.fixedSize());
  host.update(size);
  std::vector<std::uint8_t> bytes;
  if (auto drawn = host.pngDataInBands(bytes, 1, kBandRows); !drawn.ok()) return drawn.error();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return platform::Error{"cannot write", path};
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) return platform::Error{"cannot write", path};
  return {};
}

}  // namespace exthost
