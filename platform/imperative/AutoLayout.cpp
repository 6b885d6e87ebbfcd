/*
 * Solves the active anchor constraints of one container and writes the resulting frames to its
 * subviews and guides. Comparing anchors builds constraints; `setActive` puts them in a shared
 * list and tells the view that `container()` picks, and `solveConstraints` later takes from that
 * list what belongs to its view. Each edge is a variable and each constraint a bound on the
 * difference of two, added one at a time to a `DifferenceSystem`. What was added earlier wins: the
 * container's bounds, then constraints by priority, then the old frames for whatever is still
 * open.
 */
#include "platform/imperative/AutoLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace platform::imperative {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr double kTolerance = 1e-9;

// Active constraints are kept, as their views keep them, until deactivated or their items go.
std::vector<std::shared_ptr<AnchorConstraint>>& activeConstraints() {
  static std::vector<std::shared_ptr<AnchorConstraint>> constraints;
  return constraints;
}

std::shared_ptr<View> viewOf(const LayoutItem& item) {
  if (const auto* v = std::get_if<std::weak_ptr<View>>(&item)) return v->lock();
  return nullptr;
}
std::shared_ptr<LayoutGuide> guideOf(const LayoutItem& item) {
  if (const auto* g = std::get_if<std::weak_ptr<LayoutGuide>>(&item)) return g->lock();
  return nullptr;
}

// The views whose layout could solve a constraint on `item`, the likelier first.
std::vector<View*> containersOf(const LayoutItem& item) {
  if (auto g = guideOf(item)) {
    if (g->owningView()) return {g->owningView()};
    return {};
  }
  if (auto v = viewOf(item)) {
    if (v->superview()) return {v->superview(), v.get()};
    return {v.get()};
  }
  return {};
}

bool isHorizontal(LayoutAttribute a) {
  return a == LayoutAttribute::left || a == LayoutAttribute::right || a == LayoutAttribute::width;
}
bool isSize(LayoutAttribute a) { return a == LayoutAttribute::width || a == LayoutAttribute::height; }

std::shared_ptr<AnchorConstraint> make(const LayoutAnchor& first, LayoutRelation relation,
                                       std::optional<LayoutAnchor> second, double constant) {
  return std::make_shared<AnchorConstraint>(first, relation, std::move(second), constant);
}

// A system of difference constraints `x[v] - x[u] <= w` over a few variables, with all shortest
// paths kept current: `bound[u][v]` is the least upper bound the system puts on x[v] - x[u].
class DifferenceSystem {
 public:
  explicit DifferenceSystem(size_t n) : bound_(n, std::vector<double>(n, kUnbounded)) {
    for (size_t i = 0; i < n; ++i) bound_[i][i] = 0;
  }
  // The values x[a] - x[b] can take.
  std::pair<double, double> range(size_t a, size_t b) const { return {-bound_[a][b], bound_[b][a]}; }
  // Adds the relation only if some value in the current range meets it, and otherwise leaves the
  // system untouched. The tolerance keeps rounding from counting as a conflict. An equality is two
  // edges, an upper bound in each direction.
  bool add(size_t a, size_t b, LayoutRelation relation, double c) {
    auto [lo, hi] = range(a, b);
    bool ok = true;
    switch (relation) {
      case LayoutRelation::equal: ok = c >= lo - kTolerance && c <= hi + kTolerance; break;
      case LayoutRelation::lessThanOrEqual: ok = c >= lo - kTolerance; break;
      case LayoutRelation::greaterThanOrEqual: ok = c <= hi + kTolerance; break;
    }
    if (!ok) return false;
    if (relation != LayoutRelation::greaterThanOrEqual) edge(b, a, c);
    if (relation != LayoutRelation::lessThanOrEqual) edge(a, b, -c);
    return true;
  }
  // Holds `x[a] - x[b] relation c` as nearly as the system allows.
  bool addNearest(size_t a, size_t b, LayoutRelation relation, double c) {
    if (add(a, b, relation, c)) return true;
    auto [lo, hi] = range(a, b);
    // Takes the end of the range nearest to `c` and pins the difference there, even for an
    // inequality. With a range of 10 to 20, "at most 5" becomes exactly 10.
    add(a, b, LayoutRelation::equal, std::clamp(c, lo, hi));
    return false;
  }

 private:
  // Adds `x[v] - x[u] <= w` and renews all pairs in n² steps: a path from `i` to `j` either stays
  // as it was or now goes through the new edge. Unbounded parts are skipped, as no path leads
  // through them.
  void edge(size_t u, size_t v, double w) {
    const size_t n = bound_.size();
    for (size_t i = 0; i < n; ++i) {
      if (bound_[i][u] == kUnbounded) continue;
      for (size_t j = 0; j < n; ++j) {
        if (bound_[v][j] == kUnbounded) continue;
        bound_[i][j] = std::min(bound_[i][j], bound_[i][u] + w + bound_[v][j]);
      }
    }
  }
  std::vector<std::vector<double>> bound_;
};

}  // namespace

Anchors anchors(View& view) {
  // The item holds the view weakly, so neither an anchor nor an active constraint keeps the view
  // alive.
  LayoutItem item = view.weak_from_this();  // empty for a view no shared pointer owns
  return {{item, LayoutAttribute::left},  {item, LayoutAttribute::right}, {item, LayoutAttribute::top},
          {item, LayoutAttribute::bottom}, {item, LayoutAttribute::width}, {item, LayoutAttribute::height}};
}

Anchors anchors(LayoutGuide& guide) {
  LayoutItem item = guide.weak_from_this();
  return {{item, LayoutAttribute::left},  {item, LayoutAttribute::right}, {item, LayoutAttribute::top},
          {item, LayoutAttribute::bottom}, {item, LayoutAttribute::width}, {item, LayoutAttribute::height}};
}

AnchorConstraint::AnchorConstraint(LayoutAnchor first, LayoutRelation relation, std::optional<LayoutAnchor> second,
                                   double constant)
    : first_(std::move(first)), relation_(relation), second_(std::move(second)), constant_(constant) {}

// Only these forms can be written as a difference of two variables: a size against a constant, or
// an edge against an edge of the same axis. A width tied to another width would need four
// variables, so `solveConstraints` passes over it.
bool AnchorConstraint::isSupported() const {
  if (isSize(first_.attribute)) return !second_;
  return second_ && !isSize(second_->attribute) && isHorizontal(first_.attribute) == isHorizontal(second_->attribute);
}

// The first view that could lay out both items. For two siblings it is their superview; for a
// child and its parent it is the parent, which is the child's first candidate and the parent's
// second. Null when an item has gone or the two have no candidate in common.
View* AnchorConstraint::container() const {
  std::vector<View*> first = containersOf(first_.item);
  if (!second_) return first.empty() ? nullptr : first.front();
  std::vector<View*> second = containersOf(second_->item);
  for (View* v : first) {
    if (std::find(second.begin(), second.end(), v) != second.end()) return v;
  }
  return nullptr;
}

void AnchorConstraint::setConstant(double constant) {
  if (constant == constant_) return;
  constant_ = constant;
  // An inactive constraint has no part in any layout, so no view is told.
  if (active_) {
    if (View* v = container()) v->constraintsDidChange();
  }
}

void AnchorConstraint::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  auto& all = activeConstraints();
  // Also clears out other constraints whose container can no longer be found, for instance because
  // a view has gone. Taking this one out first means it is never listed twice, and activating it
  // again moves it to the end of the order.
  std::erase_if(all, [this](const std::shared_ptr<AnchorConstraint>& c) { return c.get() == this || !c->container(); });
  // Needs a shared pointer to own the constraint already, as `make` sees to.
  if (active) all.push_back(shared_from_this());
  if (View* v = container()) v->constraintsDidChange();
}

// Builds a constraint instead of comparing, so anchors cannot be tested for equality with it. The
// result takes part in layout only after `setActive(true)`.
std::shared_ptr<AnchorConstraint> operator==(const LayoutAnchor& first, const LayoutAnchor& second) {
  return make(first, LayoutRelation::equal, second, 0);
}
std::shared_ptr<AnchorConstraint> operator>=(const LayoutAnchor& first, const LayoutAnchor& second) {
  return make(first, LayoutRelation::greaterThanOrEqual, second, 0);
}
std::shared_ptr<AnchorConstraint> operator<=(const LayoutAnchor& first, const LayoutAnchor& second) {
  return make(first, LayoutRelation::lessThanOrEqual, second, 0);
}
// Of use for widths and heights only: on an edge anchor this gives a constraint that `isSupported`
// turns down.
std::shared_ptr<AnchorConstraint> operator==(const LayoutAnchor& first, double constant) {
  return make(first, LayoutRelation::equal, std::nullopt, constant);
}
std::shared_ptr<AnchorConstraint> operator>=(const LayoutAnchor& first, double constant) {
  return make(first, LayoutRelation::greaterThanOrEqual, std::nullopt, constant);
}
std::shared_ptr<AnchorConstraint> operator<=(const LayoutAnchor& first, double constant) {
  return make(first, LayoutRelation::lessThanOrEqual, std::nullopt, constant);
}

// Null entries are skipped. The order of the list becomes the order in which equal priorities are
// served.
void activate(const Constraints& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(true);
  }
}
void deactivate(const Constraints& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(false);
  }
}

void solveConstraints(View& container) {
  // Holds its own shared pointers, so a change to the active list while frames are being set does
  // not disturb this pass.
  std::vector<std::shared_ptr<AnchorConstraint>> mine;
  for (const auto& c : activeConstraints()) {
    if (c->isActive() && c->isSupported() && c->container() == &container) mine.push_back(c);
  }
  if (mine.empty()) return;

  // Four variables per item (minX, maxX, minY, maxY) after the origin, variable 0.
  // Items are the container, its subviews and its guides, alive while it lays out.
  struct Item {
    View* view = nullptr;
    LayoutGuide* guide = nullptr;
    size_t base = 0;
  };
  std::vector<Item> items;
  std::map<const void*, size_t> indexOf;
  // Gives each view or guide one entry, however many constraints name it. The bases run 1, 5, 9,
  // as variable 0 is the origin.
  auto add = [&](View* view, LayoutGuide* guide) {
    const void* key = view ? static_cast<const void*>(view) : static_cast<const void*>(guide);
    auto [it, added] = indexOf.emplace(key, items.size());
    if (added) items.push_back({view, guide, 1 + 4 * items.size()});
    return it->second;
  };
  auto itemIndex = [&](const LayoutItem& item) { return add(viewOf(item).get(), guideOf(item).get()); };
  auto variable = [&](const LayoutAnchor& anchor, bool sizeMax) {
    const Item& item = items[itemIndex(anchor.item)];
    switch (anchor.attribute) {
      case LayoutAttribute::left: return item.base;
      case LayoutAttribute::right: return item.base + 1;
      case LayoutAttribute::top: return item.base + 2;
      case LayoutAttribute::bottom: return item.base + 3;
      // A size is no variable of its own but max minus min, so the caller asks for both ends in
      // turn through `sizeMax`.
      case LayoutAttribute::width: return item.base + (sizeMax ? 1 : 0);
      case LayoutAttribute::height: return item.base + (sizeMax ? 3 : 2);
    }
    return item.base;
  };
  // Every item must be registered before the system is built, since its size is fixed from
  // `items.size()`. It also means the later lookups in `variable` add nothing, so the reference
  // `own` stays valid.
  for (const auto& c : mine) {
    itemIndex(c->first().item);
    if (c->second()) itemIndex(c->second()->item);
  }
  add(&container, nullptr);

  DifferenceSystem system(1 + 4 * items.size());
  // The container's own edges are its bounds.
  const Item& own = items[indexOf.at(&container)];
  // Bounds and not the frame, because the subviews' frames are in the container's own coordinates.
  const Rect& b = container.bounds();
  system.add(own.base, 0, LayoutRelation::equal, b.minX());
  system.add(own.base + 1, 0, LayoutRelation::equal, b.maxX());
  system.add(own.base + 2, 0, LayoutRelation::equal, b.minY());
  system.add(own.base + 3, 0, LayoutRelation::equal, b.maxY());

  // Required constraints in the order given, then the others from the highest priority down.
  std::stable_sort(mine.begin(), mine.end(), [](const auto& x, const auto& y) {
    return std::min(x->priority, kPriorityRequired) > std::min(y->priority, kPriorityRequired);
  });
  for (const auto& c : mine) {
    const LayoutAnchor& first = c->first();
    if (isSize(first.attribute)) {
      // An anchor's offset belongs to its side of the relation, so it moves across with its sign
      // changed: width + 8 == 100 asks for a difference of 92.
      system.addNearest(variable(first, true), variable(first, false), c->relation(), c->constant() - first.offset);
    } else {
      const LayoutAnchor& second = *c->second();
      // From `first + offset` against `second + offset + constant`: a left edge with offset 4 set
      // equal to another with offset 20 gives a difference of 16.
      system.addNearest(variable(first, false), variable(second, false), c->relation(),
                        second.offset + c->constant() - first.offset);
    }
  }
  // What no constraint decides stays as it was.
  for (const Item& item : items) {
    if (item.base == own.base) continue;
    const Rect f = item.view ? item.view->frame() : item.guide->layoutFrame();
    // Position goes before size, so an item tied by one far edge stretches instead of moving. A
    // frame from 10 to 60 with its right edge set to 100 keeps 10, and its width of 50 becomes 90.
    // With only the left edge set to 20, the width stays 50.
    system.addNearest(item.base, 0, LayoutRelation::equal, f.minX());
    system.addNearest(item.base + 1, item.base, LayoutRelation::equal, f.width());
    system.addNearest(item.base + 2, 0, LayoutRelation::equal, f.minY());
    system.addNearest(item.base + 3, item.base + 2, LayoutRelation::equal, f.height());
  }
  auto value = [&](size_t v) {
    auto [lo, hi] = system.range(v, 0);
    // After the pins above both ends of the range normally agree; the other cases are fallbacks
    // for an unbounded side.
    return std::isfinite(lo) ? lo : (std::isfinite(hi) ? hi : 0.0);
  };
  for (const Item& item : items) {
    if (item.base == own.base) continue;
    const double minX = value(item.base), maxX = value(item.base + 1);
    const double minY = value(item.base + 2), maxY = value(item.base + 3);
    // Nothing in the system keeps max from falling below min, so a crossed pair of edges becomes a
    // size of zero at the min edge.
    const Rect frame(minX, minY, std::max(0.0, maxX - minX), std::max(0.0, maxY - minY));
    if (item.view) {
      // A frame that comes out the same is not set again.
      if (!(item.view->frame() == frame)) item.view->setFrame(frame);
    } else if (item.guide) {
      item.guide->layoutFrame_ = frame;
    }
  }
}

}  // namespace platform::imperative
