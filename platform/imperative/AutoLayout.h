// Anchor constraints and layout guides of the imperative view layer, with a small solver.
//
// Stands in for the platform's constraint-based layout, for the forms the kit uses and no more:
//   - edge anchors (left, right, top, bottom) of views and layout guides tied by an equality or an
//     at-least / at-most inequality, with a constant: `a.left == b.left + 8`, `a.right <= b.right`;
//   - width and height anchors set to a constant: `a.width == 600`;
//   - priorities: required constraints hold; a lower one holds as far as the higher ones let it
//     (an equality that cannot hold is met as nearly as they allow), higher priorities first;
//   - activation and deactivation, and constants changed at any time (the view they belong to is
//     laid out again).
// Not handled: centre and baseline anchors, multipliers, anchors relating one item's width to
// another's, constraints between a view and anything but its superview, its siblings and the
// guides of its superview. Such a constraint is left out of the layout and reported by
// `isSupported`.
//
// A view solves the active constraints among itself, its subviews and its layout guides when it
// lays out its subviews (`layoutSubviews` of the base class): its bounds are given, the subviews
// get frames and the guides layout frames. An edge no constraint decides keeps the frame's value.
// Constraints refer to their items weakly: a view that no shared pointer owns takes no part.
// Main thread only.
//
//   auto guide = std::make_shared<LayoutGuide>();  view->addLayoutGuide(guide);
//   activate({anchors(*guide).left == anchors(*view).left + 20, anchors(*child).left >= anchors(*guide).left});
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/imperative/View.h"

namespace platform::imperative {

// A rectangle of its owning view's coordinates that constraints place, without a view of its own.
class LayoutGuide : public std::enable_shared_from_this<LayoutGuide> {
 public:
  virtual ~LayoutGuide() = default;
  // The view the guide was added to (`View::addLayoutGuide`); none before.
  View* owningView() const { return owningView_; }
  // Where the last layout of the owning view put the guide, in the owning view's coordinates.
  const Rect& layoutFrame() const { return layoutFrame_; }
  std::string identifier;

 private:
  friend class View;
  friend void solveConstraints(View& view);
  View* owningView_ = nullptr;
  Rect layoutFrame_;
};

enum class LayoutAttribute : std::uint8_t { left, right, top, bottom, width, height };
enum class LayoutRelation : std::uint8_t { equal, greaterThanOrEqual, lessThanOrEqual };

// A view or a layout guide, held weakly.
using LayoutItem = std::variant<std::weak_ptr<View>, std::weak_ptr<LayoutGuide>>;

class AnchorConstraint;

// One attribute of one item; with a constant added, the right-hand side of a constraint.
struct LayoutAnchor {
  LayoutItem item;
  LayoutAttribute attribute = LayoutAttribute::left;
  double offset = 0;

  LayoutAnchor operator+(double constant) const { return {item, attribute, offset + constant}; }
  LayoutAnchor operator-(double constant) const { return {item, attribute, offset - constant}; }
};

struct Anchors {
  LayoutAnchor left, right, top, bottom, width, height;
};
Anchors anchors(View& view);
Anchors anchors(LayoutGuide& guide);

inline constexpr double kPriorityRequired = 1000;

// `first relation second + constant`, or `first relation constant` without a second anchor.
class AnchorConstraint : public std::enable_shared_from_this<AnchorConstraint> {
 public:
  AnchorConstraint(LayoutAnchor first, LayoutRelation relation, std::optional<LayoutAnchor> second, double constant);

  const LayoutAnchor& first() const { return first_; }
  const std::optional<LayoutAnchor>& second() const { return second_; }
  LayoutRelation relation() const { return relation_; }
  double constant() const { return constant_; }
  // Lays out the view the constraint belongs to again.
  void setConstant(double constant);
  double priority = kPriorityRequired;
  bool isActive() const { return active_; }
  void setActive(bool active);
  // False for forms the solver leaves out (see the header).
  bool isSupported() const;
  // The view whose layout solves the constraint: the common superview of its items.
  View* container() const;

 private:
  LayoutAnchor first_;
  LayoutRelation relation_;
  std::optional<LayoutAnchor> second_;
  double constant_;
  bool active_ = false;
};
using Constraints = std::vector<std::shared_ptr<AnchorConstraint>>;

std::shared_ptr<AnchorConstraint> operator==(const LayoutAnchor& first, const LayoutAnchor& second);
std::shared_ptr<AnchorConstraint> operator>=(const LayoutAnchor& first, const LayoutAnchor& second);
std::shared_ptr<AnchorConstraint> operator<=(const LayoutAnchor& first, const LayoutAnchor& second);
std::shared_ptr<AnchorConstraint> operator==(const LayoutAnchor& first, double constant);
std::shared_ptr<AnchorConstraint> operator>=(const LayoutAnchor& first, double constant);
std::shared_ptr<AnchorConstraint> operator<=(const LayoutAnchor& first, double constant);

void activate(const Constraints& constraints);
void deactivate(const Constraints& constraints);

// Solves the active constraints that belong to `view` (see the header) and applies the result.
void solveConstraints(View& view);

}  // namespace platform::imperative
