// How a widget extension presents a live activity: the lock-screen (and StandBy) view and the
// Dynamic Island's regions, built from the activity's view context.
//
// Stands in for the platform's activity configuration. The regions and their sizes, fixed here so
// renders are reproducible: the expanded island is 371 × 160 points, its leading and trailing
// regions 80 points wide beside a centre region, its bottom region the full width below them; the
// compact leading and trailing regions are 84 × 36 points each, the minimal one 36 × 36. Content
// margins are kept per presentation mode and edge (a later margin for the same mode and edge wins);
// an edge of the expanded island without one keeps the system's 14 points clear of its rounded
// outline, the compact and minimal regions none;
// the lock screen is 364 points wide in the medium family and 170 × 84 in the small one. A region's
// priority decides which of leading, trailing and centre gets width first when they compete.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/json/Json.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::audio {
class AudioPlayer;
}

namespace platform::activities {

enum class IslandRegionPosition { leading, trailing, center, bottom };
enum class IslandMode { expanded, compactLeading, compactTrailing, minimal };

inline constexpr ui::Size kExpandedIslandSize{371, 160};
inline constexpr double kExpandedSideRegionWidth = 80;
inline constexpr double kExpandedIslandDefaultMargin = 14;
inline constexpr ui::Size kCompactRegionSize{84, 36};
inline constexpr ui::Size kMinimalRegionSize{36, 36};
inline constexpr ui::Size kLockScreenMediumSize{364, 160};
inline constexpr ui::Size kLockScreenSmallSize{170, 84};

// The device a presentation is drawn for, by its marketing name; none: the device the process runs on.
struct DeviceModelNameKey {
  using Value = std::optional<std::string>;
  static Value defaultValue() { return std::nullopt; }
};

struct IslandRegion {
  IslandRegionPosition position = IslandRegionPosition::bottom;
  double priority = 0;
  ui::View content;
};

struct ContentMargin {
  IslandMode mode;
  ui::Edge edge;
  double length;
};

struct DynamicIsland {
  std::vector<IslandRegion> expanded;
  ui::View compactLeading;
  ui::View compactTrailing;
  ui::View minimal;
  std::vector<ContentMargin> contentMargins;
  std::optional<std::string> widgetURL;
  std::optional<ui::Color> keylineTint;

  // The margin for `mode` and `edge`, when one was set.
  std::optional<double> margin(IslandMode mode, ui::Edge edge) const {
    std::optional<double> found;
    for (const auto& m : contentMargins) {
      if (m.mode == mode && m.edge == edge) found = m.length;
    }
    return found;
  }
};

// The presentations of one activity, for one view context.
struct ActivityPresentation {
  ui::View lockScreen;
  std::optional<ui::Color> activityBackgroundTint;
  // The colour of the system's own buttons beside the lock-screen view (none: the system's).
  std::optional<ui::Color> systemActionForegroundColor;
  DynamicIsland dynamicIsland;
};

template <class Context>
struct ActivityConfiguration {
  std::function<ActivityPresentation(const Context&)> present;
  // The activity families the system may use besides medium.
  std::vector<ui::ActivityFamily> supplementalActivityFamilies;
};

// What a live-activity member of a widget bundle attaches for its host: the activity type it
// presents and its presentations of a coded context (attributes and state as the service keeps
// them), so a host that knows neither record type can render it. Decoding failures come back as
// errors naming the key.
struct ActivityAttachment {
  struct Value {
    std::string activityType;
    // The families besides medium that the configuration declares on a release.
    std::function<std::vector<ui::ActivityFamily>(ui::PlatformRelease)> supplementalActivityFamilies;
    std::function<Result<ActivityPresentation>(const json::Value& attributes, const json::Value& state,
                                               ui::PlatformRelease release)>
        present;
    // Hands the extension the audio player its activity's buttons control (a host owning the audio
    // of the process); the extension positions it from the running activity and takes it over.
    // Empty for activities without audio.
    std::function<Status(std::shared_ptr<audio::AudioPlayer>)> adoptAudioPlayer;
  };
  static constexpr std::string_view name = "activity";
};

}  // namespace platform::activities
