// What a view sees when the widget or live-activity service hosts it, and what it tells the host.
//
// The widget service (platform/widgets) and the activity service fill these environment values
// before they render an entry; views read them to adapt:
//
//   EnvironmentReader([](const EnvironmentValues& env) {
//     bool small = env.get<WidgetFamilyKey>() == WidgetFamily::systemSmall;
//     ...
//   })
//
// A widget view tells its host three things the view tree cannot draw by itself: its container
// background (`View::containerBackground`, drawn edge to edge behind the content margins, or left
// out when the host says the container background is not shown), where a tap goes (`widgetURL`
// for the whole widget, `Link` for a part) and which intents its buttons run. `WidgetContainer`
// is the host's side: it applies the family's content margins and places the container
// background. The layout dump shows " url=...", " link=...", " intent=..." on the nodes that
// carry them, and the test driver of Host.h reports the URL opened or the intent run by a tap.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Environment.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class WidgetFamily : std::uint8_t {
  systemSmall, systemMedium, accessoryCircular, accessoryRectangular, accessoryInline
};
// How the host draws the widget: in its own colours, tinted (the accent group in the tint, the
// rest in one primary colour), or vibrant (luminance only, the lock screen's desaturated look).
enum class WidgetRenderingMode : std::uint8_t { fullColor, accented, vibrant };
// The live activity's presentation: the lock screen's banner (medium) or a small one (the watch,
// the car).
enum class ActivityFamily : std::uint8_t { small, medium };
enum class ContainerBackgroundPlacement : std::uint8_t { widget };

const char* familyName(WidgetFamily family);
const char* renderingModeName(WidgetRenderingMode mode);
const char* activityFamilyName(ActivityFamily family);

// A platform release, compared by major then minor number ("17.0" < "18.0" < "26.1" < "27.1").
struct PlatformRelease {
  int major = 17;
  int minor = 0;
  friend constexpr auto operator<=>(const PlatformRelease&, const PlatformRelease&) = default;
  friend constexpr bool operator==(const PlatformRelease&, const PlatformRelease&) = default;
  std::string toString() const;  // "26.1"
};

// ---- Environment keys --------------------------------------------------------------------------

struct WidgetFamilyKey {
  using Value = WidgetFamily;
  static Value defaultValue() { return WidgetFamily::systemSmall; }
};
struct WidgetRenderingModeKey {
  using Value = WidgetRenderingMode;
  static Value defaultValue() { return WidgetRenderingMode::fullColor; }
};
// False where the host leaves the container background out (StandBy, the lock screen, a tinted
// home screen); views then draw their own backdrop or none.
struct ShowsWidgetContainerBackgroundKey {
  using Value = bool;
  static Value defaultValue() { return true; }
};
struct ActivityFamilyKey {
  using Value = ActivityFamily;
  static Value defaultValue() { return ActivityFamily::medium; }
};
// The release the process runs on; release gates of the kit and the widgets read it.
// Defaults to the oldest release the extension supports.
struct PlatformReleaseKey {
  using Value = PlatformRelease;
  static Value defaultValue() { return {17, 0}; }
};
// The colour the user tinted the home screen with: the accent group's colour in the accented mode.
struct WidgetAccentColorKey {
  using Value = Color;
  static Value defaultValue() { return Color::hex(0x8FC7FF); }
};
// The margins `WidgetContainer` applied around the content (zero when disabled).
struct WidgetContentMarginsKey {
  using Value = EdgeInsets;
  static Value defaultValue() { return {}; }
};

// The margins the host keeps around a widget's content unless they are disabled.
EdgeInsets defaultContentMargins(WidgetFamily family);

// ---- Intents -----------------------------------------------------------------------------------

// What a button in a widget or live activity runs. The intents library implements it; the view
// layer only names it and hands it to the host when the button is tapped.
class Intent {
 public:
  virtual ~Intent() = default;
  // How the intent reads in the dump and the driver's log: "StartSleepIntent(preset: 2)".
  virtual std::string description() const = 0;
  // Runs the intent (the host calls this after a tap unless it routes intents itself).
  virtual void perform() const = 0;
};

// ---- Views -------------------------------------------------------------------------------------

// A part of a widget that opens `url` when tapped (reported by the test driver).
View Link(std::string url, View label);
// A button that runs `intent` when tapped; its label is drawn in the tint colour.
View Button(std::shared_ptr<const Intent> intent, View label);

// The host's frame around a widget entry: the family's content margins (unless the content or
// `marginsDisabled` turns them off) and the container background the content asked for, drawn
// edge to edge behind it when the environment shows container backgrounds. In the accented mode
// everything is drawn by its alpha in white, the accent group (`widgetAccentable`) in the accent
// colour; in the vibrant mode luminance becomes the alpha of a white template. The inline family
// shows one line as the platform does: the first image and the first text of the content, in the
// system font, every other view and style left out.
View WidgetContainer(View content, bool marginsDisabled = false);

}  // namespace platform::ui
