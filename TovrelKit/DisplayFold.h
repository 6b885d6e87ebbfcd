// The display fold: whether a fold divides the display while the device is partly open, and in
// which direction it runs, and keeping content clear of it.
//
// A window the host observes (`observeDisplayFold`) keeps the `DisplayFoldTrait` of its scene up to
// date from the device's hinge and the window's reserved regions; views read the trait (or the
// `DisplayFoldKey` environment value of declarative views, bridged from it), and layout code uses
// the geometry of `FoldAvoidance` or a `FoldAvoidingLayoutGuide`. The hinge and reserved regions
// exist from release 27.1 (sheet placement from 27.0): before, every piece reports no fold and does
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/imperative/AutoLayout.h"
#include "platform/imperative/Traits.h"
#include "platform/imperative/View.h"
#include "platform/imperative/ViewController.h"
#include "platform/ui/Environment.h"

namespace tovrel {

namespace imperative = platform::imperative;

enum class DisplayFold : std::uint8_t {
  none,        // no fold divides the display
  vertical,    // top to bottom: a left and a right side
  horizontal,  // left to right: a top and a bottom side
};

struct DisplayFoldTrait {
  using Value = DisplayFold;
  static constexpr std::string_view name = "DisplayFold";
  static constexpr Value defaultValue = DisplayFold::none;
  static constexpr bool affectsColorAppearance = false;
};

// The trait in declarative views' environment; views hosted by the imperative layer get it from
// their traits.
struct DisplayFoldKey {
  using Value = DisplayFold;
  static Value defaultValue() { return DisplayFoldTrait::defaultValue; }
};

DisplayFold displayFold(const imperative::TraitCollection& traits);
DisplayFold displayFold(const imperative::MutableTraits& overrides);
void setDisplayFold(imperative::MutableTraits& overrides, DisplayFold fold);
inline DisplayFold displayFold(const platform::ui::EnvironmentValues& environment) {
  return environment.get<DisplayFoldKey>();
}

// Keeps the window scene's display-fold trait up to date from the hinge and from changes of the
// traits that may move the vertical bar; the first update comes from either, not from this call.
// Observes a window once, however often it is called. Nothing before release 27.1.
void observeDisplayFold(imperative::Window& window);

// The fold's rectangle in `view`'s coordinates: the first active division region of its window,
// when the view's trait says there is a fold. None before release 27.1.
std::optional<platform::ui::Rect> activeFoldFrame(const imperative::View& view);

// The geometry of keeping clear of a fold.
namespace FoldAvoidance {
using platform::ui::Rect;
// The usable part of `area` beside `fold`: along a vertical fold the trailing side unless it is
// less than half as wide as the other one; along a horizontal fold the bottom side unless it is
// less than half as tall as the top one.
Rect clearArea(const Rect& area, const Rect& fold, DisplayFold axis, bool isRightToLeft);
// `frame` moved, and narrowed when needed, onto the clear area of `bounds` when it lies across the
// fold; as it is otherwise.
Rect frame(const Rect& frame, const Rect& fold, DisplayFold axis, const Rect& bounds, bool isRightToLeft);
}  // namespace FoldAvoidance

// The platform's sheet placements the kit uses (raw values).
inline constexpr std::int64_t kSheetPlacementAutomatic = 0;
inline constexpr std::int64_t kSheetPlacementBesideFold = 3;
// Keeps the controller's sheet beside a vertical fold: places it now and on every change of its
// display-fold trait. Nothing before release 27.0.
void placesSheetBesideFold(imperative::ViewController& controller);

// A layout guide covering the part of its view that is clear of the fold.
class FoldAvoidingLayoutGuide : public imperative::LayoutGuide {
 public:
  // The four equalities tying the guide to its view; positive constants move its edges inwards.
  struct InsetConstraints {
    std::shared_ptr<imperative::AnchorConstraint> top, left, bottom, right;
  };

  // The view's guide, added and set up when it has none: from release 27.1 it follows the fold and
  // the view's size (the first layout of the view sets it).
  static std::shared_ptr<FoldAvoidingLayoutGuide> add(imperative::View& view);

  // Moves the guide's edges onto the clear area of the view's bounds.
  void update();
  // Constraints keeping `view` inside the guide along `axis` (both when none), not activated;
  // none before release 27.1.
  imperative::Constraints containmentConstraints(imperative::View& view, std::optional<platform::ui::Axis> axis);
  imperative::Constraints containmentConstraints(imperative::LayoutGuide& guide, std::optional<platform::ui::Axis> axis);
  // The same constraints, activated.
  imperative::Constraints constrain(imperative::View& view, std::optional<platform::ui::Axis> axis);
  imperative::Constraints constrain(imperative::LayoutGuide& guide, std::optional<platform::ui::Axis> axis);

  const std::optional<InsetConstraints>& insetConstraints() const { return insets_; }

 private:
  imperative::Constraints containment(const imperative::Anchors& item, std::optional<platform::ui::Axis> axis);
  std::optional<InsetConstraints> insets_;
};

}  // namespace tovrel
