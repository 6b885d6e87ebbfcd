/*
 * Wraps a view so that an action receives the geometry of the first scroll view inside it. The
 * wrapping node passes layout through to its child, then stores what it reads in a ScrollGeometry
 * shared with a callback on the scroll view's scrollWatch. The callback passes on what the last
 * placement stored, so placement has to come before the watch fires.
 */
#include "platform/ui/ScrollGeometry.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/ui/Internal.h"

namespace platform::ui {

namespace {

// Searches depth first, starting with the node itself, so an outer scroll view is found before one
// nested in it.
Node* firstScrollView(Node* n) {
  if (!n) return nullptr;
  if (std::strcmp(n->kind(), "ScrollView") == 0) return n;
  for (const auto& c : n->children) {
    if (Node* s = firstScrollView(c.get())) return s;
  }
  return nullptr;
}

// Lays its child out as it is and, once placed, reads the geometry of the scroll view inside it.
class ScrollGeometryNode final : public Node {
 public:
  ScrollGeometryNode(const BuildContext& ctx, std::shared_ptr<ScrollGeometry> geometry)
      : Node(ctx), geometry_(std::move(geometry)) {}
  const char* kind() const override { return "ScrollGeometryReader"; }
  Node* scroll = nullptr;

 protected:
  Size computeSize(const ProposedSize& p) override { return children.empty() ? Size{} : children[0]->sizeThatFits(p); }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    children[0]->place(f);
    if (!scroll) return;
    ScrollGeometry g;
    g.containerSize = scroll->frame.size;
    const double o = scroll->scrollOffset;
    if (!scroll->children.empty()) {
      const Rect& content = scroll->children[0]->frame;
      g.contentSize = content.size;
      // The scroll view moves its content by the offset along its own axis only.
      const bool vertical = std::abs(scroll->frame.minY() - content.minY() - o) < 1e-6;
      g.contentOffset = vertical ? Point{0, o} : Point{o, 0};
    } else {
      g.contentOffset = Point{0, o};
    }
    *geometry_ = g;
  }

 private:
  std::shared_ptr<ScrollGeometry> geometry_;
};

}  // namespace

View onScrollGeometryChange(const View& content, std::function<void(const ScrollGeometry&)> action) {
  auto child = content.node();
  if (!child || !action) return content;
  return makeView([child, action](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto c = ctx.buildChild(child, "c", ctx.stackAxis);
    if (!c) return nullptr;
    auto geometry = std::make_shared<ScrollGeometry>();
    auto node = std::make_unique<ScrollGeometryNode>(ctx, geometry);
    node->scroll = firstScrollView(c.get());
    if (node->scroll) {
      // A watcher set earlier, as by an observer nested in this content, is kept and runs first.
      auto previous = node->scroll->scrollWatch;
      node->scroll->scrollWatch = [previous, geometry, action](double offset) {
        if (previous) previous(offset);
        action(*geometry);
      };
    }
    // Moving the pointer leaves the nodes where they are, so `scroll` stays valid.
    node->children.push_back(std::move(c));
    return node;
  });
}

}  // namespace platform::ui
