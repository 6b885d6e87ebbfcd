/*
 * Decides how many card columns fit a content width and places cards in rows of those columns. The
 * constructor of CardGridColumns settles widths and gap; `frames` then maps a layout width to
 * column positions, deciding anew when a fold split meets a different width. Measuring and placing
 * in CardGridLayout both build their rows from those frames, so for one width they agree on the
 * heights.
 */
#include "TovrelKit/CardGrid.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace tovrel {

namespace ui = platform::ui;

namespace {
constexpr double kThreeColumnMinimum = 340;
constexpr double kTwoColumnMinimum = 300;
constexpr double kFoldSideMinimum = 300;
}  // namespace

CardGridColumns::CardGridColumns(double contentWidth, double margin, double spacing, std::optional<FoldExtent> fold)
    : margin_(margin), givenSpacing_(spacing), fold_(fold) {
  double available = contentWidth - 2 * margin;
  // A NaN would fail both comparisons below and still end up as the column's width, so it becomes
  // 0 like a negative value.
  if (std::isnan(available) || available < 0) available = 0;

  std::size_t count = 1;
  if ((available - 2 * spacing) / 3 >= kThreeColumnMinimum) {
    count = 3;  // wide enough for three: the fold does not matter
  } else if ((available - spacing) * 0.5 >= kTwoColumnMinimum) {
    count = 2;
    if (fold) {
      // Measured from the margin. With content 700, margin 20, spacing 20 and a fold from 340 to
      // 360, 660 is available, even halves would be 320, and the fold leaves 320 on either side,
      // so the split is taken. A side under 300 falls back to two equal columns.
      const double left = fold->lowerBound - margin;
      const double foldWidth = fold->upperBound - fold->lowerBound;
      const double right = available - left - foldWidth;
      if (std::min(left, right) >= kFoldSideMinimum) {
        widths_ = {left, right};
        spacing_ = foldWidth;
        meetsAtFold_ = true;
        return;
      }
    }
  }
  const double n = static_cast<double>(count);
  widths_.assign(count, (available - spacing * (n - 1)) / n);
  spacing_ = spacing;
}

std::optional<double> CardGridColumns::width(int index) const {
  // Tested before the cast: a negative index would wrap to a huge unsigned value and the modulo
  // would still pick a column.
  if (index < 0) return std::nullopt;
  return widths_[static_cast<std::size_t>(index) % widths_.size()];
}

std::vector<ui::GridItem> CardGridColumns::gridItems(ui::Alignment alignment) const {
  std::vector<ui::GridItem> items;
  for (double w : widths_) {
    ui::GridItem item = meetsAtFold_ ? ui::GridItem::fixed(w) : ui::GridItem::flexible(10, ui::kInfinity);
    item.spacing = spacing_;
    item.alignment = alignment;
    items.push_back(item);
  }
  return items;
}

double CardGridColumns::idealWidth() const {
  return spacing_ * static_cast<double>(widths_.size() - 1) + std::accumulate(widths_.begin(), widths_.end(), 0.0);
}

std::vector<CardGridColumns::Frame> CardGridColumns::frames(double width) const {
  // Margins are added back because the constructor takes them off again, and `givenSpacing_` is
  // passed because `spacing_` holds the fold's width here.
  if (meetsAtFold_ && std::abs(width - idealWidth()) > 1e-6) {
    // The fold split holds only for the width it was decided for: decide again for this one.
    return CardGridColumns(width + 2 * margin_, margin_, givenSpacing_, fold_).framesAsDecided(width);
  }
  return framesAsDecided(width);
}

std::vector<CardGridColumns::Frame> CardGridColumns::framesAsDecided(double width) const {
  std::vector<double> widths;
  const double spacing = spacing_;
  if (meetsAtFold_) {
    widths = widths_;
  } else {
    const double n = static_cast<double>(widths_.size());
    widths.assign(widths_.size(), std::max(width - spacing * (n - 1), 0.0) / n);
  }
  std::vector<Frame> out;
  double x = 0;
  for (double w : widths) {
    out.push_back({x, w});
    x += w + spacing;
  }
  return out;
}

std::vector<CardGridLayout::Row> CardGridLayout::rows(double width, const ui::LayoutSubviews& subviews) const {
  const std::vector<CardGridColumns::Frame> frames = columns_.frames(width);
  std::vector<Row> out;
  for (std::size_t i = 0; i < subviews.size(); ++i) {
    const std::size_t column = i % frames.size();
    // Five cards in two columns give rows of 2, 2 and 1. Cells point into `subviews`, so the rows
    // must not outlive it.
    if (column == 0) out.emplace_back();
    out.back().cells.push_back({&subviews[i], frames[column].minX, frames[column].width});
  }
  for (Row& row : out) {
    for (const Cell& cell : row.cells) {
      row.height = std::max(row.height, cell.subview->sizeThatFits({cell.width, std::nullopt}).height);
    }
  }
  return out;
}

ui::Size CardGridLayout::sizeThatFits(ui::ProposedSize proposal, const ui::LayoutSubviews& subviews) const {
  const double width = proposal.width && std::isfinite(*proposal.width) ? *proposal.width : columns_.idealWidth();
  // Returning here keeps `laid.size() - 1` from wrapping around on an unsigned zero.
  if (subviews.empty()) return {width, 0};
  const std::vector<Row> laid = rows(width, subviews);
  double height = rowSpacing_ * static_cast<double>(laid.size() - 1);
  for (const Row& row : laid) height += row.height;
  return {width, height};
}

void CardGridLayout::placeSubviews(const ui::Rect& bounds, ui::ProposedSize, const ui::LayoutSubviews& subviews) const {
  double y = bounds.minY();
  for (const Row& row : rows(bounds.width(), subviews)) {
    for (const Cell& cell : row.cells) {
      // Proposes the full row height, so a shorter card can fill up to its tallest neighbour.
      cell.subview->place({bounds.minX() + cell.minX, y}, ui::UnitPoint::topLeading(), {cell.width, row.height});
    }
    y += row.height + rowSpacing_;
  }
}

ui::View CardGridLayout::operator()(ui::Views cards) const {
  return ui::CustomLayout(std::make_shared<CardGridLayout>(*this), std::move(cards));
}

}  // namespace tovrel
