// Renders every presentation of a live activity to pictures, with what a test or a person needs to
// check them: the accessibility tree, the links and intents a tap reaches, and the images missing.
//
// Stands in for the system drawing an activity: the lock screen (container background shown) under
// the dark and the light appearance, the same view in StandBy (no container background) in full colour and in the vibrant night look, the
// small family where the configuration declares it, and the Dynamic Island's expanded presentation
// and its compact and minimal regions, each at the region sizes of ActivityConfiguration.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/activities/ActivityConfiguration.h"
#include "platform/base/Result.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/ui/Host.h"

namespace platform::activities {

struct RenderOptions {
  ui::PlatformRelease release;
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  Date now;
  double scale = 2;
  std::string assetFolder;  // images looked up here before the asset catalogue; none by default
  // Environment values an extension reads (a device model, ...), set on every rendering.
  std::function<void(ui::EnvironmentValues&)> customize;
};

// Writes "<name>.png" per presentation into `directory` (which must exist) and returns the index:
// [{"presentation", "file", "width", "height", "links", "intents", "missingImages", "brokenParts",
//   "accessibility"}]; "brokenParts" lists what a person would see as broken (ViewHost::brokenParts).
Result<json::Value> renderPresentations(const ActivityAttachment::Value& attachment, const json::Value& attributes,
                                        const json::Value& state, const RenderOptions& options,
                                        const std::string& directory);

// A host showing the lock-screen presentation as `renderPresentations` draws its "lock-screen"
// picture, laid out: for a driver that taps it.
std::unique_ptr<ui::ViewHost> lockScreenHost(const ActivityPresentation& presentation, const RenderOptions& options);

// The accessibility tree as JSON.
json::Value accessibilityJSON(const ui::AccessibilityElement& element);

}  // namespace platform::activities
