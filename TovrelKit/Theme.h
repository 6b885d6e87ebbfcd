// The two visual themes, classic (purple backgrounds) and dark (black backgrounds).
//
// A `TovrelTheme` is a value record of colours, images, one alpha and one visual effect that the
// host's screens use directly; the semantic colour tokens follow it too. The two themes are built once,
// on first use, from any thread. A host makes another theme by copying one of them and changing fields;
// such a theme equals neither, so semantic colours then take the classic column.
#pragma once

#include <string>
#include <vector>

#include "TovrelKit/KitColor.h"

namespace tovrel {

// An image of the host's assets, by name (the kit ships stand-ins in its resources).
struct KitImage {
  std::string name;

  bool operator==(const KitImage&) const = default;
};

// A visual effect: the system blur of a style, or the vibrancy made for such a blur.
struct VisualEffect {
  enum class Kind { blur, vibrancy };
  enum class BlurStyle { dark, light };
  Kind kind = Kind::blur;
  BlurStyle style = BlurStyle::dark;

  bool operator==(const VisualEffect&) const = default;
};

struct TovrelTheme {
  std::string name;
  KitColor tintColor;
  KitImage mainBackgroundImage;
  KitColor cellBackground;
  KitColor tabBarBackground;
  KitColor tabBarUnselectedItemTintColor;
  KitColor calendarBackground;
  KitImage cellMoreIcon;
  KitColor alarmCellBackground;
  double alarmDragIndicatorAlpha = 1.0;
  VisualEffect alarmDragIndicatorEffect;
  KitImage alarmReorderIcon;
  KitImage alarmConfigureIcon;
  KitColor alarmWatermarkTint;
  KitColor modalCellBackground;
  KitColor actionSheetBackground;
  KitColor settingsHighlightBackground;
  KitColor settingsCellBackground;
  KitColor settingsCellSectionColor;
  KitColor settingsCellSwitchOnColor;

  // Equal when all twenty fields are equal in order.
  bool operator==(const TovrelTheme&) const = default;

  static const TovrelTheme& classic();
  static const TovrelTheme& dark();
  // [classic, dark].
  static const std::vector<TovrelTheme>& allThemes();
};

}  // namespace tovrel
