// Declarative views and the display fold: keeping a view off a vertical fold, and reading where
// the fold runs through a view.
//
// Both read the `DisplayFoldKey` environment value (DisplayFold.h) and react to a vertical fold
// only; both measure the fold from the reserved regions a geometry reader gives (ReservedRegions.h),
// mirrored in a right-to-left layout like the layout itself, which exist from release 27.1. Before
// that release, and for any other fold, they act as if there were none. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "TovrelKit/CardGrid.h"
#include "platform/ui/View.h"

namespace tovrel {

// Lays out its first child so that it does not lie across a vertical fold: aligned across the
// width, then moved, and narrowed when needed, onto the usable side of the fold.
class FoldAvoidingLayout final : public platform::ui::Layout {
 public:
  FoldAvoidingLayout(platform::ui::HorizontalAlignment alignment, std::optional<platform::ui::Rect> fold)
      : alignment_(alignment), fold_(fold) {}

  platform::ui::Size sizeThatFits(platform::ui::ProposedSize proposal,
                                  const platform::ui::LayoutSubviews& subviews) const override;
  void placeSubviews(const platform::ui::Rect& bounds, platform::ui::ProposedSize proposal,
                     const platform::ui::LayoutSubviews& subviews) const override;

 private:
  platform::ui::Rect childFrame(const platform::ui::Rect& bounds, std::optional<double> height,
                                const platform::ui::LayoutSubview& child) const;

  platform::ui::HorizontalAlignment alignment_;
  std::optional<platform::ui::Rect> fold_;  // in the layout's own coordinates
};

// `content` kept off a vertical fold, sitting at `alignment` across the width it is given.
platform::ui::View avoidsFold(const platform::ui::View& content, platform::ui::HorizontalAlignment alignment);

// Calls `action` with the vertical fold's extent in `content`'s coordinates (none without a
// vertical fold): once initially and again on every change.
platform::ui::View onVerticalFoldChange(const platform::ui::View& content,
                                        std::function<void(const std::optional<FoldExtent>&)> action);

}  // namespace tovrel
