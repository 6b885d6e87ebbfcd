// `exthost widgets render`: every widget of the loaded extension drawn as the widget service draws
// it, per kind, family, rendering mode, colour scheme and data fixture, to PNG files with their
// accessibility tree and widget URL as JSON, and a contact sheet of them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/ui/Host.h"
#include "platform/ui/WidgetEnvironment.h"
#include "platform/widgets/Widgets.h"

namespace exthost {

struct RenderOptions {
  std::string outDirectory;
  std::optional<std::string> kind, family, mode, scheme;
  double scale = 3;
};

// One drawn widget: the host after its update, and what it says about itself.
struct RenderedWidget {
  std::vector<std::uint8_t> png;
  platform::json::Value accessibility;
  std::optional<std::string> url;
  std::vector<std::string> broken;  // clipped text, a word broken inside, a missing image
};

// Draws `content` as the service shows an entry of `family`: the family's size, content margins
// and container background, in `mode` and `scheme`, at `scale`, on a wallpaper (accessory
// families show no container background there, as on the lock screen).
RenderedWidget renderWidget(const platform::ui::View& content, platform::ui::WidgetFamily family,
                            platform::ui::WidgetRenderingMode mode, platform::ui::ColorScheme scheme, double scale);

platform::json::Value accessibilityJSON(const platform::ui::AccessibilityElement& element);
// The first widget URL the layout dump names.
std::optional<std::string> widgetURLOf(const std::string& dump);

// A contact sheet: one labelled row per entry, its pictures side by side under their captions.
struct SheetRow {
  std::string label;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;  // caption, PNG at `scale`
};
platform::Status writeContactSheet(const std::string& path, const std::vector<SheetRow>& rows, double pictureScale);

}  // namespace exthost
