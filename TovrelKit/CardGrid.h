// The card grid: how many columns of cards a screen shows (one, two or three) from the width its
// content has, and a layout that places cards in rows of those columns.
//
// On a display folded along a vertical hinge the grid can instead put exactly two columns one on
// each side of the fold, the fold itself being the gap between them; the fold's extent is what
// `onVerticalFoldChange` (FoldAwareModifiers.h) reports. All lengths are in points.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace tovrel {

// A closed interval of x positions in the content's own coordinates: the fold's left edge
// (`lowerBound`) and its right edge (`upperBound`).
struct FoldExtent {
  double lowerBound = 0;
  double upperBound = 0;
  friend bool operator==(const FoldExtent&, const FoldExtent&) = default;
};

class CardGridColumns {
 public:
  // The column decision for content `contentWidth` wide with `margin` on each side and `spacing`
  // between columns; a fold may split two columns at it.
  CardGridColumns(double contentWidth, double margin, double spacing, std::optional<FoldExtent> fold);

  // The width of each column, leading column first; never empty.
  const std::vector<double>& widths() const { return widths_; }
  // The gap between neighbouring columns; the fold's width when the columns meet at it.
  double spacing() const { return spacing_; }
  // True when the two columns were placed one on each side of a vertical fold.
  bool meetsAtFold() const { return meetsAtFold_; }
  std::size_t count() const { return widths_.size(); }

  // The width of the column item `index` falls into (items fill the columns in reading order);
  // none for a negative index.
  std::optional<double> width(int index) const;
  // Columns for a lazy vertical grid: flexible ones of at least 10, or, at the fold, fixed ones.
  std::vector<platform::ui::GridItem> gridItems(platform::ui::Alignment alignment) const;

  // The (minX, width) of each column in a width `width`. Equal columns share the width; columns
  // that meet at the fold keep their widths in the width they were decided for and are decided
  // again for any other width, so a narrower grid never overflows.
  struct Frame {
    double minX = 0;
    double width = 0;
  };
  std::vector<Frame> frames(double width) const;
  // The width the columns take as decided: the gaps plus every column.
  double idealWidth() const;

  // Equal when the widths, the spacing and the fold flag are.
  friend bool operator==(const CardGridColumns& a, const CardGridColumns& b) {
    return a.widths_ == b.widths_ && a.spacing_ == b.spacing_ && a.meetsAtFold_ == b.meetsAtFold_;
  }

 private:
  std::vector<Frame> framesAsDecided(double width) const;

  std::vector<double> widths_;
  double spacing_ = 0;
  bool meetsAtFold_ = false;
  // What the decision was made from, to make it again for another width.
  double margin_ = 0;
  double givenSpacing_ = 0;
  std::optional<FoldExtent> fold_;
};

// Places its children in rows of `columns`, each row as tall as its tallest card, `rowSpacing`
// apart. It keeps nothing between calls.
class CardGridLayout final : public platform::ui::Layout {
 public:
  CardGridLayout(CardGridColumns columns, double rowSpacing) : columns_(std::move(columns)), rowSpacing_(rowSpacing) {}
  const CardGridColumns& columns() const { return columns_; }
  double rowSpacing() const { return rowSpacing_; }

  platform::ui::Size sizeThatFits(platform::ui::ProposedSize proposal,
                                  const platform::ui::LayoutSubviews& subviews) const override;
  void placeSubviews(const platform::ui::Rect& bounds, platform::ui::ProposedSize proposal,
                     const platform::ui::LayoutSubviews& subviews) const override;

  // The cards laid out by this layout.
  platform::ui::View operator()(platform::ui::Views cards) const;

 private:
  struct Cell {
    const platform::ui::LayoutSubview* subview;
    double minX;
    double width;
  };
  struct Row {
    std::vector<Cell> cells;
    double height = 0;
  };
  std::vector<Row> rows(double width, const platform::ui::LayoutSubviews& subviews) const;

  CardGridColumns columns_;
  double rowSpacing_;
};

}  // namespace tovrel
