// Helpers shared by the layer's own sources for making view descriptions.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/ui/Node.h"

typedef struct _cairo_pattern cairo_pattern_t;  // NOLINT(modernize-use-using): Cairo's own spelling

namespace platform::ui {

using BuildFunction = std::function<std::unique_ptr<Node>(BuildContext&)>;

class FunctionView final : public ViewNode {
 public:
  explicit FunctionView(BuildFunction f) : f_(std::move(f)) {}
  std::unique_ptr<Node> build(BuildContext& ctx) const override { return f_(ctx); }

 private:
  BuildFunction f_;
};

inline View makeView(BuildFunction f) { return View(std::make_shared<FunctionView>(std::move(f))); }

// A layout node of type N wrapping the view, constructed as N(ctx, args...).
template <class N, class... A>
View wrap(const View& v, A... args) {
  auto child = v.node();
  if (!child) return v;
  return makeView([child, args...](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto c = ctx.buildChild(child, "c", ctx.stackAxis);
    if (!c) return nullptr;
    auto node = std::make_unique<N>(ctx, args...);
    node->children.push_back(std::move(c));
    return node;
  });
}

// Records something on the view's own node (no node of its own).
inline View merge(const View& v, std::function<void(Node&)> apply) {
  auto child = v.node();
  if (!child) return v;
  return makeView([child, apply](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto n = child->build(ctx);
    if (n) apply(*n);
    return n;
  });
}

// Changes the environment below the view.
inline View withEnvironment(const View& v, std::function<void(EnvironmentValues&)> change) {
  auto child = v.node();
  if (!child) return v;
  return makeView([child, change](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto env = std::make_shared<EnvironmentValues>(*ctx.env);
    change(*env);
    BuildContext inner = ctx;
    inner.env = env;
    return child->build(inner);
  });
}

void spreadInto(const std::vector<View>& views, std::vector<ViewNode::Child>& out);
std::vector<std::unique_ptr<Node>> buildChildren(BuildContext& ctx, const std::vector<ViewNode::Child>& children,
                                                 std::optional<Axis> axis);
void fillRect(cairo_t* cr, const Rect& r);
// Draws `mask` into a group and returns it as a pattern (the caller destroys it). A mask is
// read for its alpha only: a widget's tinted treatment does not touch it.
cairo_pattern_t* drawMaskPattern(DrawContext& dc, Node& mask);
// A button-like control around `label`: tinted label, one combined accessibility element with
// `trait`, marked not enabled where the environment disables it.
std::unique_ptr<Node> buildControl(BuildContext& ctx, const std::shared_ptr<const ViewNode>& label, const char* kind,
                                   AccessibilityTrait trait);
// Progress of a response-based spring after `t` seconds (may pass 1 while it overshoots).
double springProgress(const Animation& animation, double t);
// `proposal` less `insets` along the axes it proposes.
inline ProposedSize insetProposal(const ProposedSize& proposal, const EdgeInsets& insets) {
  ProposedSize q = proposal;
  if (q.width) q.width = std::max(0.0, *q.width - insets.leading - insets.trailing);
  if (q.height) q.height = std::max(0.0, *q.height - insets.top - insets.bottom);
  return q;
}

}  // namespace platform::ui
