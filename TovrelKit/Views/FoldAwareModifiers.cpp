/*
 * Keeps content off a vertical display fold and reports where the fold runs. A clear background
 * reads the fold's rectangle from the geometry reader; avoidsFold keeps it in state and builds a
 * FoldAvoidingLayout from it, while onVerticalFoldChange passes on its horizontal extent. Sizing
 * and placing share childFrame, so that both work out the fold in the same way.
 */
#include "TovrelKit/Views/FoldAwareModifiers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "TovrelKit/Availability.h"
#include "TovrelKit/DisplayFold.h"
#include "TovrelKit/Views/GeometryMeasurement.h"

namespace tovrel {

namespace ui = platform::ui;
using ui::Rect;

namespace {

// A clear background measuring the fold over the view it is placed on; `action` hears the
// measurement initially and on every change.
ui::View foldMeasurement(std::function<void(const std::optional<Rect>&)> action) {
  return ui::EnvironmentReader([action](const ui::EnvironmentValues& env) {
    const bool measures = displayFold(env) == DisplayFold::vertical && isRunning(env, release::displayFold);
    return geometryMeasurement<std::optional<Rect>>(
        [measures](const ui::GeometryProxy& proxy) -> std::optional<Rect> {
          if (!measures) return std::nullopt;
          for (const ui::ReservedRegion& region :
               proxy.reservedRegions(ui::ReservedRegionKind::division, ui::LayoutDirectionBehavior::mirrors)) {
            // The first active region wins; inactive ones are passed over.
            if (region.isActive) return region.frame;
          }
          return std::nullopt;
        },
        action);
  });
}

}  // namespace

Rect FoldAvoidingLayout::childFrame(const Rect& bounds, std::optional<double> height,
                                    const ui::LayoutSubview& child) const {
  const ui::Size own = child.sizeThatFits({bounds.width(), height});
  // Centring is the fallback for other alignments: in bounds from 0 to 400 a child 100 wide starts
  // at 150, leading at 0, trailing at 300.
  double x = bounds.midX() - own.width * 0.5;
  if (alignment_ == ui::HorizontalAlignment::leading) x = bounds.minX();
  if (alignment_ == ui::HorizontalAlignment::trailing) x = bounds.maxX() - own.width;
  Rect frame(x, bounds.minY(), own.width, own.height);
  if (fold_) {
    // The fold is relative to the layout's own corner but bounds may start elsewhere: a fold at
    // 180 in bounds starting at 20 lies at 200.
    const Rect fold = fold_->offsetBy(bounds.minX(), bounds.minY());
    // The measured fold is mirrored with the layout already: no writing direction here.
    frame = FoldAvoidance::frame(frame, fold, DisplayFold::vertical, bounds, false);
    // A narrowed child may need more height, as wrapped text does, so it is measured again at the
    // new width.
    if (frame.width() < own.width) frame.size.height = child.sizeThatFits({frame.width(), height}).height;
  }
  return frame;
}

ui::Size FoldAvoidingLayout::sizeThatFits(ui::ProposedSize proposal, const ui::LayoutSubviews& subviews) const {
  if (subviews.empty()) return {};
  const ui::Size own = subviews[0].sizeThatFits(proposal);
  // A missing or infinite width cannot position anything, so the child's own width is used.
  const double width = proposal.width && std::isfinite(*proposal.width) ? *proposal.width : own.width;
  const Rect frame = childFrame(Rect(0, 0, width, own.height), proposal.height, subviews[0]);
  return {width, std::max(own.height, frame.height())};
}

void FoldAvoidingLayout::placeSubviews(const Rect& bounds, ui::ProposedSize proposal,
                                       const ui::LayoutSubviews& subviews) const {
  if (subviews.empty()) return;
  const Rect frame = childFrame(bounds, proposal.height, subviews[0]);
  subviews[0].place(frame.origin, ui::UnitPoint::topLeading(), {frame.width(), frame.height()});
}

ui::View avoidsFold(const ui::View& content, ui::HorizontalAlignment alignment) {
  return ui::WithState<std::optional<Rect>>(std::nullopt, [content, alignment](ui::Binding<std::optional<Rect>> foldFrame) {
    return ui::EnvironmentReader([content, alignment, foldFrame](const ui::EnvironmentValues& env) {
      // The fold is checked again here so that a rectangle left in state is ignored once the fold
      // is no longer vertical.
      const std::optional<Rect> fold = displayFold(env) == DisplayFold::vertical ? foldFrame.get() : std::nullopt;
      // The background sits on the layout, not on the moved content, so the measurement is in the
      // layout's coordinates.
      return ui::CustomLayout(std::make_shared<FoldAvoidingLayout>(alignment, fold), {content})
          .background(foldMeasurement(storesChanges(foldFrame)));
    });
  });
}

ui::View onVerticalFoldChange(const ui::View& content, std::function<void(const std::optional<FoldExtent>&)> action) {
  return content.background(foldMeasurement([action](const std::optional<Rect>& measured) {
    if (!action) return;
    if (measured) {
      action(FoldExtent{measured->minX(), measured->maxX()});
    } else {
      action(std::nullopt);
    }
  }));
}

}  // namespace tovrel
