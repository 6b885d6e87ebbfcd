// Containers and layout modifiers: stacks, spacers, padding, frames, layers, first-that-fits,
// geometry readers and custom layouts.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/ui/HostState.h"
#include "platform/ui/Internal.h"
#include "platform/ui/Node.h"

namespace platform::ui {

// Used wherever a caller gives no usable spacing: between stack children, between grid rows and
// columns, and as a spacer's least length.
constexpr double kDefaultSpacing = 8;

// ---- Building children --------------------------------------------------------------------------

void spreadInto(const std::vector<View>& views, std::vector<ViewNode::Child>& out) {
  // The key comes from the position in the input, so an empty view still uses up its number: with
  // nothing at index 1, the next view keeps key "2". A group at index 1 with two views adds "1.0"
  // and "1.1". Siblings thus keep their keys when one of them comes or goes.
  for (size_t i = 0; i < views.size(); ++i) {
    const auto& n = views[i].node();
    if (!n) continue;
    std::string key = std::to_string(i);
    if (n->spreads()) {
      std::vector<ViewNode::Child> inner;
      n->spread(inner);
      for (auto& c : inner) out.push_back({key + "." + c.key, std::move(c.node)});
    } else {
      out.push_back({key, n});
    }
  }
}

// Builds in order and drops a child that builds to nothing, so the result can be shorter than
// `children` and its indices need not match.
std::vector<std::unique_ptr<Node>> buildChildren(BuildContext& ctx, const std::vector<ViewNode::Child>& children,
                                                 std::optional<Axis> axis) {
  std::vector<std::unique_ptr<Node>> out;
  out.reserve(children.size());
  for (const auto& c : children) {
    if (auto n = ctx.buildChild(c.node, c.key, axis)) out.push_back(std::move(n));
  }
  return out;
}

namespace {

// ---- Stacks -------------------------------------------------------------------------------------

class StackNode final : public Node {
 public:
  // The stack keeps no child sizes between calls: measuring, baseline and placement each run
  // `distribute` again, the last two on the final size.
  StackNode(const BuildContext& ctx, Axis axis, HorizontalAlignment h, VerticalAlignment v, double spacing)
      : Node(ctx), axis_(axis), h_(h), v_(v), spacing_(spacing) {}
  const char* kind() const override { return axis_ == Axis::vertical ? "VStack" : "HStack"; }

 protected:
  // Along the axis the lengths add up with the gaps; across it the largest child counts. Three
  // children 20, 30 and 50 tall with spacing 8 make 100 + 16 = 116.
  Size computeSize(const ProposedSize& p) override {
    std::vector<Size> sizes = distribute(p);
    double main = 0, cross = 0;
    for (const Size& s : sizes) {
      main += mainOf(s);
      cross = std::max(cross, crossOf(s));
    }
    // Baseline alignment shifts children against each other, so the tallest child is not enough.
    // One with its baseline at 20 of 24 and one at 10 of 30 reach 20 above and 20 below: the row
    // is 40 tall.
    if (baselines()) {
      auto [above, below] = baselineExtent(sizes);
      cross = above + below;
    }
    // The empty check matters because `size() - 1` on an unsigned zero would wrap to a huge count.
    if (!sizes.empty()) main += spacing_ * static_cast<double>(sizes.size() - 1);
    return make(main, cross);
  }

  // An empty stack answers with its bottom edge. In a vertical stack the first child sits at the
  // top, so its baseline is the stack's too.
  double firstBaseline(Size size) override {
    if (children.empty()) return size.height;
    std::vector<Size> sizes = distribute(ProposedSize::of(size));
    if (axis_ == Axis::vertical) return children[0]->firstBaseline(sizes[0]);
    if (baselines()) return baselineExtent(sizes).first;
    return children[0]->firstBaseline(sizes[0]);
  }

  void placeChildren(const Rect& f) override {
    std::vector<Size> sizes = distribute(ProposedSize::of(f.size));
    // Only a horizontal stack mirrors its order. The cursor then starts at the right edge and
    // moves left: in a frame from 0 to 100 with spacing 8, widths 30 and 20 land at x = 70 and x =
    // 42.
    bool rtl = env->layoutDirection == LayoutDirection::rightToLeft && axis_ == Axis::horizontal;
    double cursor = axis_ == Axis::vertical ? f.minY() : (rtl ? f.maxX() : f.minX());
    for (size_t i = 0; i < children.size(); ++i) {
      Size s = sizes[i];
      Point o;
      if (axis_ == Axis::vertical) {
        Alignment a{h_, VerticalAlignment::top};
        // The slot is as wide as the stack and exactly as tall as the child, so only the
        // horizontal alignment can move the child.
        o = alignedOrigin(Rect(f.minX(), cursor, f.width(), s.height), s, a, env->layoutDirection);
        cursor += s.height + spacing_;
      } else {
        Alignment a{HorizontalAlignment::leading, v_};
        // Going right to left the cursor marks the child's right edge, so its width comes off to
        // get the left one.
        double x = rtl ? cursor - s.width : cursor;
        // The slot is exactly the child's width, so only the vertical alignment has room to act.
        // The direction is fixed to left-to-right because `x` is already mirrored.
        o = alignedOrigin(Rect(x, f.minY(), s.width, f.height()), s, a, LayoutDirection::leftToRight);
        if (baselines()) {
          double above = baselineExtent(sizes).first;
          double extent = baselineExtent(sizes).first + baselineExtent(sizes).second;
          // Replaces the aligned y: the children's joint extent is centred in the frame and each
          // child's baseline is put on the common line. With height 50, extent 40 and `above` 20
          // the line lies 25 below the top, so a child whose baseline is at 10 starts at 15.
          o.y = f.minY() + (f.height() - extent) / 2 + above - children[i]->firstBaseline(s);
        }
        cursor = rtl ? cursor - s.width - spacing_ : cursor + s.width + spacing_;
      }
      children[i]->place(Rect(o, s));
    }
  }

 private:
  // A vertical stack ignores baselines even if it was given that alignment.
  bool baselines() const { return axis_ == Axis::horizontal && v_ == VerticalAlignment::firstTextBaseline; }
  // How far the children reach above and below their common baseline.
  std::pair<double, double> baselineExtent(const std::vector<Size>& sizes) const {
    double above = 0, below = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      // `sizes` must run parallel to `children`, since each baseline is asked for at the size that
      // child was given.
      double b = children[i]->firstBaseline(sizes[i]);
      above = std::max(above, b);
      below = std::max(below, sizes[i].height - b);
    }
    return {above, below};
  }
  double mainOf(Size s) const { return axis_ == Axis::vertical ? s.height : s.width; }
  double crossOf(Size s) const { return axis_ == Axis::vertical ? s.width : s.height; }
  // The inverse of `mainOf` and `crossOf`: turns lengths along and across the axis back into width
  // and height.
  Size make(double main, double cross) const {
    return axis_ == Axis::vertical ? Size{cross, main} : Size{main, cross};
  }
  // The same mapping for offers; a missing length stays missing on its axis.
  ProposedSize propose(std::optional<double> main, std::optional<double> cross) const {
    return axis_ == Axis::vertical ? ProposedSize{cross, main} : ProposedSize{main, cross};
  }

  // The size of each child for proposal `p`: the least flexible children of the highest
  // priority are offered their share first, and each share is what is left divided by the
  // children still to size.
  std::vector<Size> distribute(const ProposedSize& p) const {
    std::optional<double> mainP = axis_ == Axis::vertical ? p.height : p.width;
    std::optional<double> crossP = axis_ == Axis::vertical ? p.width : p.height;
    size_t n = children.size();
    std::vector<Size> sizes(n);
    // Without a length to share out, each child is asked for its own choice along the axis, and
    // priorities and spacer order play no part.
    if (!mainP) {
      for (size_t i = 0; i < n; ++i) sizes[i] = children[i]->sizeThatFits(propose(std::nullopt, crossP));
      return sizes;
    }
    // Each child is measured at zero and at infinity to learn its range. A child that is 40 either
    // way has flexibility 0; one that fills any offer has infinite flexibility.
    std::vector<double> minLen(n), flex(n);
    for (size_t i = 0; i < n; ++i) {
      double lo = mainOf(children[i]->sizeThatFits(propose(0.0, crossP)));
      double hi = mainOf(children[i]->sizeThatFits(propose(kInfinity, crossP)));
      minLen[i] = lo;
      flex[i] = hi - lo;
    }
    // The gaps are taken off before anything is shared. The rest can go below zero in a tight
    // stack, which `offer` turns into shares of zero.
    double remaining = *mainP - spacing_ * (n > 0 ? static_cast<double>(n - 1) : 0.0);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> priorities;
    for (const auto& c : children) priorities.push_back(c->layoutPriority);
    // Leaves each distinct priority once, highest first. `std::unique` drops only neighbouring
    // equals, so the sort has to come before it.
    std::sort(priorities.begin(), priorities.end(), std::greater<>());
    priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
    for (double prio : priorities) {
      std::vector<size_t> group;
      double lowerMin = 0;
      for (size_t i = 0; i < n; ++i) {
        if (children[i]->layoutPriority == prio) group.push_back(i);
        // The minimum lengths of all lower priorities are held back, so a higher group cannot be
        // offered the space they need at least.
        if (children[i]->layoutPriority < prio) lowerMin += minLen[i];
      }
      // Spacers come last and keep only their minimum while the others are sized: a spacer
      // takes what is left, never a share a text needs.
      std::vector<size_t> others, spacers;
      // The spacers' joint minimum within this group, kept out of the shares of the other
      // children.
      double reserve = 0;
      for (size_t i : group) {
        if (children[i]->isSpacer()) {
          spacers.push_back(i);
          reserve += minLen[i];
        } else {
          others.push_back(i);
        }
      }
      // Inflexible children go first so that what they leave passes to the flexible ones. With 300
      // to share, a fixed 40 and two fillers, the first is offered 100 and takes 40, then the
      // fillers get 260 / 2 = 130 each. The sort is stable, so equally flexible children keep
      // their view order.
      std::stable_sort(others.begin(), others.end(), [&](size_t x, size_t y) { return flex[x] < flex[y]; });
      double available = remaining - lowerMin;
      // Sizes the given children one by one. `left` starts at their number and drops after each,
      // so the division is never by zero.
      auto offer = [&](const std::vector<size_t>& which, double keep) {
        size_t left = which.size();
        for (size_t i : which) {
          double share = std::max(0.0, (available - keep) / static_cast<double>(left));
          sizes[i] = children[i]->sizeThatFits(propose(share, crossP));
          // What the child really took is subtracted, not what it was offered: a child that takes
          // more than its share shrinks the later shares, one that takes less enlarges them.
          // `remaining` carries the same sum over to the next priority.
          available -= mainOf(sizes[i]);
          remaining -= mainOf(sizes[i]);
          --left;
        }
      };
      // With 200 available, no spacing, a text that wants 150 and a spacer of at least 8, the text
      // is offered 192 and takes 150; the spacer is then offered the 50 left.
      offer(others, reserve);
      // Nothing is kept back now, as the reserve was held for these very spacers.
      offer(spacers, 0);
    }
    return sizes;
  }

  Axis axis_;
  HorizontalAlignment h_;
  VerticalAlignment v_;
  double spacing_;
};

// Puts its children on top of each other. It also stands in for a group that is built as one node,
// which is why the kind can be passed in.
class ZStackNode : public Node {
 public:
  ZStackNode(const BuildContext& ctx, Alignment a, const char* kind = "ZStack") : Node(ctx), a_(a), kind_(kind) {}
  const char* kind() const override { return kind_; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    Size out;
    for (auto& c : children) {
      // Each child gets the full proposal, and width and height may come from different children:
      // 100 x 20 and 40 x 60 make 100 x 60.
      Size s = c->sizeThatFits(p);
      out.width = std::max(out.width, s.width);
      out.height = std::max(out.height, s.height);
    }
    return out;
  }
  void placeChildren(const Rect& f) override {
    for (auto& c : children) {
      // The children are measured again for the final frame, which can be larger than what one of
      // them asked for; the alignment then places it within that frame.
      Size s = c->sizeThatFits(ProposedSize::of(f.size));
      c->place(Rect(alignedOrigin(f, s, a_, env->layoutDirection), s));
    }
  }

 private:
  Alignment a_;
  // Held as a bare pointer, so the text must outlive the node; the callers here pass string
  // literals.
  const char* kind_;
};

// The axis is read from the build context once, so a spacer acts on the stack it was built in.
class SpacerNode final : public Node {
 public:
  SpacerNode(const BuildContext& ctx, double minLength) : Node(ctx), min_(minLength), axis_(ctx.stackAxis) {}
  const char* kind() const override { return "Spacer"; }
  // `StackNode::distribute` relies on this answer to size spacers after the other children of
  // their priority.
  bool isSpacer() const override { return true; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    // Never shorter than the minimum, and exactly the minimum when nothing is offered. With a
    // minimum of 8, an offer of 3 gives 8 and an offer of 50 gives 50.
    auto along = [&](std::optional<double> v) { return std::max(min_, v.value_or(min_)); };
    // Zero across the axis, so a spacer does not make its stack any thicker.
    if (axis_ == Axis::vertical) return {0, along(p.height)};
    if (axis_ == Axis::horizontal) return {along(p.width), 0};
    // With no stack axis the spacer grows both ways.
    return {along(p.width), along(p.height)};
  }

 private:
  double min_;
  std::optional<Axis> axis_;
};

class PaddingNode final : public Node {
 public:
  PaddingNode(const BuildContext& ctx, EdgeInsets insets) : Node(ctx), in_(insets) {
    // The swap happens once here, so measuring and placing can treat `leading` as left without
    // looking at the direction again. `describe` prints the swapped values too.
    if (env->layoutDirection == LayoutDirection::rightToLeft) std::swap(in_.leading, in_.trailing);
  }
  const char* kind() const override { return "Padding"; }
  // The child's baseline moves down by the top inset. The child is measured first because its
  // baseline depends on its size.
  double firstBaseline(Size size) override {
    if (children.empty()) return size.height;
    Size c = children[0]->sizeThatFits(inner(ProposedSize::of(size)));
    return in_.top + children[0]->firstBaseline(c);
  }
  void describe(std::string& out) const override {
    out += " insets=(" + formatNumber(in_.top) + ", " + formatNumber(in_.leading) + ", " + formatNumber(in_.bottom) +
           ", " + formatNumber(in_.trailing) + ")";
  }

 protected:
  // Measuring, baseline and placement all go through this, so the child sees the same reduced
  // offer in each.
  ProposedSize inner(const ProposedSize& p) const { return insetProposal(p, in_); }
  Size computeSize(const ProposedSize& p) override {
    Size c = children.empty() ? Size{} : children[0]->sizeThatFits(inner(p));
    // Insets of 10 on both sides turn an offer of 100 into 80; a child that takes 50 makes the
    // node 70 wide. Negative insets are allowed and can outweigh the child, so the result is held
    // at zero.
    return {std::max(0.0, c.width + in_.leading + in_.trailing), std::max(0.0, c.height + in_.top + in_.bottom)};
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    Size c = children[0]->sizeThatFits(inner(ProposedSize::of(f.size)));
    // The child sits at the inset corner and is not aligned in any space it leaves over.
    children[0]->place(Rect(f.minX() + in_.leading, f.minY() + in_.top, c.width, c.height));
  }

 private:
  EdgeInsets in_;  // leading is the left edge here
};

// A length that is set is both offered to the child and reported as the node's own; an axis
// without one passes the parent's offer and the child's answer through.
class FrameNode final : public Node {
 public:
  FrameNode(const BuildContext& ctx, std::optional<double> w, std::optional<double> h, Alignment a)
      : Node(ctx), w_(clean(w)), h_(clean(h)), a_(a) {}
  const char* kind() const override { return "Frame"; }
  void describe(std::string& out) const override {
    if (w_) out += " width=" + formatNumber(*w_);
    if (h_) out += " height=" + formatNumber(*h_);
  }

 protected:
  static std::optional<double> clean(std::optional<double> v) {
    // Covers negative, NaN and infinite lengths alike, so an infinite width is not a way to fill
    // the parent here; `FlexFrameNode` does accept an infinite maximum.
    if (v && (!std::isfinite(*v) || *v < 0)) return 0.0;  // a bad length takes no space
    return v;
  }
  ProposedSize childProposal(const ProposedSize& p) const {
    return {w_ ? w_ : p.width, h_ ? h_ : p.height};
  }
  Size computeSize(const ProposedSize& p) override {
    Size c = children.empty() ? Size{} : children[0]->sizeThatFits(childProposal(p));
    // The child's size is ignored on a fixed axis, so a larger child sticks out of the frame
    // without changing the layout around it.
    return {w_.value_or(c.width), h_.value_or(c.height)};
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    Size c = children[0]->sizeThatFits(childProposal(ProposedSize::of(f.size)));
    // With centre alignment in a frame 100 wide, a child of 40 starts 30 in, and a child of 140
    // overhangs by 20 on each side.
    children[0]->place(Rect(alignedOrigin(f, c, a_, env->layoutDirection), c));
  }

 private:
  std::optional<double> w_, h_;
  Alignment a_;
};

class FlexFrameNode final : public Node {
 public:
  FlexFrameNode(const BuildContext& ctx, const View::FlexibleFrame& f) : Node(ctx), f_(f) {
    // Cleans the node's own copy in place. Infinity passes, since an infinite maximum is how a
    // view asks to fill its offer.
    for (auto* v : {&f_.minWidth, &f_.idealWidth, &f_.maxWidth, &f_.minHeight, &f_.idealHeight, &f_.maxHeight}) {
      if (*v && (std::isnan(**v) || **v < 0)) *v = 0.0;
    }
  }
  const char* kind() const override { return "FlexFrame"; }
  void describe(std::string& out) const override {
    auto put = [&](const char* name, const std::optional<double>& v) {
      if (v) out += std::string(" ") + name + "=" + formatNumber(*v);
    };
    put("minWidth", f_.minWidth);
    put("idealWidth", f_.idealWidth);
    put("maxWidth", f_.maxWidth);
    put("minHeight", f_.minHeight);
    put("idealHeight", f_.idealHeight);
    put("maxHeight", f_.maxHeight);
  }

 protected:
  // What the child is offered on one axis: the ideal length when the parent offers none, otherwise
  // the offer held within the bounds. The minimum is applied last and so wins over a smaller
  // maximum. Between 100 and 300, an offer of 500 becomes 300 and an offer of 50 becomes 100.
  static std::optional<double> axisProposal(std::optional<double> p, std::optional<double> lo,
                                            std::optional<double> ideal, std::optional<double> hi) {
    if (!p) return ideal;
    double v = *p;
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return v;
  }
  static double axisSize(std::optional<double> p, double child, std::optional<double> lo, std::optional<double> ideal,
                         std::optional<double> hi) {
    // The child's length, pulled towards the offer within the bounds that are given.
    double offer = p ? *p : ideal.value_or(child);
    // The ideal length sets the size by itself only when there is no offer and no bound; in other
    // cases the start is the child's length.
    double w = !p && ideal && !lo && !hi ? *ideal : child;
    // A minimum lets the frame shrink to the offer but not below the bound. With a minimum of 100,
    // a child of 400 offered 200 gives 200, and offered 60 gives 100.
    if (lo) w = std::max(*lo, std::min(w, offer));
    // A maximum lets the frame grow to the offer but not past the bound. With a maximum of 300, a
    // child of 40 offered 500 gives 300; with an infinite maximum it gives 500.
    if (hi) w = std::min(*hi, std::max(w, offer));
    return w;
  }
  ProposedSize childProposal(const ProposedSize& p) const {
    return {axisProposal(p.width, f_.minWidth, f_.idealWidth, f_.maxWidth),
            axisProposal(p.height, f_.minHeight, f_.idealHeight, f_.maxHeight)};
  }
  Size computeSize(const ProposedSize& p) override {
    Size c = children.empty() ? Size{} : children[0]->sizeThatFits(childProposal(p));
    return {axisSize(p.width, c.width, f_.minWidth, f_.idealWidth, f_.maxWidth),
            axisSize(p.height, c.height, f_.minHeight, f_.idealHeight, f_.maxHeight)};
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    // The frame size serves as the offer here, so the bounds are applied to it again before the
    // child sees it.
    Size c = children[0]->sizeThatFits(childProposal(ProposedSize::of(f.size)));
    children[0]->place(Rect(alignedOrigin(f, c, f_.alignment, env->layoutDirection), c));
  }

 private:
  View::FlexibleFrame f_;
};

// One child, offered the node's proposal as `inner` changes it, and centred in the node's frame.
class ReproposingNode : public Node {
 public:
  using Node::Node;

 protected:
  // Called for the parent's offer and again for the final frame, so an override must cope with
  // both, missing lengths included.
  virtual ProposedSize inner(const ProposedSize& p) = 0;
  Size computeSize(const ProposedSize& p) override {
    return children.empty() ? Size{} : children[0]->sizeThatFits(inner(p));
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    // The child may answer the frame with another size than it gave while measuring; it is then
    // centred and can overhang.
    Size c = children[0]->sizeThatFits(inner(ProposedSize::of(f.size)));
    children[0]->place(Rect(alignedOrigin(f, c, Alignment::center(), env->layoutDirection), c));
  }
};

// Withholds the offer on the chosen axes, so the child takes the length it wants there even where
// it is longer than the space given.
class FixedSizeNode final : public ReproposingNode {
 public:
  FixedSizeNode(const BuildContext& ctx, bool h, bool v) : ReproposingNode(ctx), h_(h), v_(v) {}
  const char* kind() const override { return "FixedSize"; }

 protected:
  ProposedSize inner(const ProposedSize& p) override {
    return {h_ ? std::nullopt : p.width, v_ ? std::nullopt : p.height};
  }

 private:
  bool h_, v_;
};

// Turns the offer into one with the wanted ratio of width to height. The node's size is still
// whatever the child answers to that offer.
class AspectRatioNode final : public ReproposingNode {
 public:
  AspectRatioNode(const BuildContext& ctx, std::optional<double> ratio, ContentMode mode)
      : ReproposingNode(ctx), ratio_(ratio), mode_(mode) {}
  const char* kind() const override { return "AspectRatio"; }

 protected:
  ProposedSize inner(const ProposedSize& p) override {
    if (children.empty()) return p;
    double r = 0;
    // A missing, non-finite or non-positive ratio falls back to the child's own, measured without
    // any offer.
    if (ratio_ && std::isfinite(*ratio_) && *ratio_ > 0) {
      r = *ratio_;
    } else {
      Size ideal = children[0]->sizeThatFits(ProposedSize::unspecified());
      r = ideal.height > 0 ? ideal.width / ideal.height : 1;
    }
    // A child with an ideal width of zero gives a ratio of 0, which would break the division by
    // `r` below; a square is used instead.
    if (!(r > 0) || !std::isfinite(r)) r = 1;
    if (!p.width && !p.height) return p;
    // With one length offered, the other follows from the ratio: at ratio 2, a height of 50 gives
    // a width of 100.
    if (!p.width) return {*p.height * r, *p.height};
    if (!p.height) return {*p.width, *p.width / r};
    // Fit takes the largest box inside the offer, fill the smallest box that covers it. For an
    // offer of 200 x 100 at ratio 1, fit gives 100 x 100 and fill gives 200 x 200.
    double w = mode_ == ContentMode::fit ? std::min(*p.width, *p.height * r) : std::max(*p.width, *p.height * r);
    // Fit gets here only if both lengths are infinite, fill as soon as one is. The child is then
    // offered infinity both ways.
    if (!std::isfinite(w)) return {w, w};
    return {w, w / r};
  }

 private:
  std::optional<double> ratio_;
  ContentMode mode_;
};

// Content first, sized by the proposal; a second view offered the content's size and aligned on it.
class ContentWithLayerNode : public Node {
 public:
  ContentWithLayerNode(const BuildContext& ctx, Alignment a) : Node(ctx), a_(a) {}

 protected:
  Size computeSize(const ProposedSize& p) override {
    // The layer has no say in the size: a background larger than its content does not push
    // neighbours away.
    return children.empty() ? Size{} : children[0]->sizeThatFits(p);
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    children[0]->place(f);
    // The second child is absent when the layer built to nothing, and the content then stands
    // alone.
    if (children.size() > 1) {
      Size s = children[1]->sizeThatFits(ProposedSize::of(f.size));
      children[1]->place(Rect(alignedOrigin(f, s, a_, env->layoutDirection), s));
    }
  }

 private:
  Alignment a_;
};

// Content first, then the layer; the layer is offered the content's size.
class LayerNode final : public ContentWithLayerNode {
 public:
  // Child 0 is the content and child 1 the layer in both modes, because layout depends on that
  // order; only the drawing order differs.
  LayerNode(const BuildContext& ctx, bool overlay, Alignment a) : ContentWithLayerNode(ctx, a), overlay_(overlay) {}
  const char* kind() const override { return overlay_ ? "Overlay" : "Background"; }
  // Lists the children from back to front, so a background comes before its content and an overlay
  // after it.
  std::vector<Node*> shownChildren() const override {
    std::vector<Node*> out;
    if (children.size() < 2) {
      for (const auto& c : children) out.push_back(c.get());
      return out;
    }
    if (overlay_) return {children[0].get(), children[1].get()};
    return {children[1].get(), children[0].get()};
  }

 protected:
  void drawContent(DrawContext& dc) override {
    for (Node* c : shownChildren()) c->draw(dc);
  }

 private:
  bool overlay_;
};

// Content drawn through the alpha of a mask laid out over it.
class MaskNode final : public ContentWithLayerNode {
 public:
  MaskNode(const BuildContext& ctx, Alignment a) : ContentWithLayerNode(ctx, a) {}
  const char* kind() const override { return "Mask"; }

 protected:
  void drawContent(DrawContext& dc) override {
    // With no mask node nothing is drawn at all, the content included.
    if (children.size() < 2) return;
    cairo_t* cr = dc.cr;
    // The content is drawn into a group of its own and popped before the mask is made, so the two
    // images stay separate until they are combined.
    cairo_push_group(cr);
    children[0]->draw(dc);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_pattern_t* mask = drawMaskPattern(dc, *children[1]);
    cairo_set_source(cr, content);
    cairo_mask(cr, mask);
    // Both patterns are owned here. The context keeps its own reference to its source, so
    // releasing them after the mask is painted is fine.
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(content);
  }
};

class ScrollNode final : public Node {
 public:
  ScrollNode(const BuildContext& ctx, Axis axis, double offset, bool driven)
      : Node(ctx), axis_(axis), offset_(offset), driven_(driven) {
    // A driven view prefers the offset the host keeps under its path to the one it was built with,
    // so the scroll position outlives a rebuild of the nodes.
    if (driven && ctx.host) {
      auto it = ctx.host->scrollOffsets.find(ctx.path);
      if (it != ctx.host->scrollOffsets.end()) offset_ = it->second;
    }
    // The content is usually longer than the frame, and this clip keeps the overhang from showing.
    Effect clip;
    clip.kind = Effect::Kind::clip;
    effects.push_back(clip);
  }
  const char* kind() const override { return "ScrollView"; }
  void describe(std::string& out) const override {
    if (offset_ != 0) out += " scrolled=" + formatNumber(offset_);
  }

 protected:
  ProposedSize inner(const ProposedSize& p) const {
    // No length is offered along the scroll axis, so the content takes its full length instead of
    // squeezing into the viewport.
    return axis_ == Axis::vertical ? ProposedSize{p.width, std::nullopt} : ProposedSize{std::nullopt, p.height};
  }
  Size computeSize(const ProposedSize& p) override {
    Size c = children.empty() ? Size{} : children[0]->sizeThatFits(inner(p));
    // The view takes what it is offered, whatever the content's length; the content decides only
    // where there is no offer.
    return {p.width.value_or(c.width), p.height.value_or(c.height)};
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    Size c = children[0]->sizeThatFits(inner(ProposedSize::of(f.size)));
    if (driven_) {
      // A scrolled view stops at its content's ends.
      double room = axis_ == Axis::vertical ? c.height - f.height() : c.width - f.width();
      // Content 500 long in a view of 200 scrolls from 0 to 300. For shorter content the room is
      // negative, and raising it to zero keeps the clamp's upper bound from falling below its
      // lower one.
      offset_ = std::clamp(offset_, 0.0, std::max(0.0, room));
    }
    // Set after the clamp, so readers of the node see the offset really used.
    scrollOffset = offset_;
    double x = f.minX(), y = f.minY();
    if (axis_ == Axis::vertical) {
      // Across the scroll axis the content is centred; along it, the offset moves it towards the
      // start.
      x = f.minX() + (f.width() - c.width) / 2;
      y -= offset_;
    } else {
      y = f.minY() + (f.height() - c.height) / 2;
      x -= offset_;
    }
    children[0]->place(Rect(x, y, c.width, c.height));
  }

 private:
  Axis axis_;
  double offset_;
  bool driven_;
};

class GridNode final : public Node {
 public:
  GridNode(const BuildContext& ctx, std::vector<GridItem> columns, double spacing)
      : Node(ctx), columns_(std::move(columns)), spacing_(spacing) {}
  const char* kind() const override { return "LazyVGrid"; }

 protected:
  struct Plan {
    std::vector<double> widths, gaps;
    std::vector<GridItem> items;
    std::vector<double> rowHeights;
  };
  // Measuring and placing both start from this plan. Without a width the flexible columns shrink
  // to their minimum. Row heights depend on the widths, so the widths have to be resolved first.
  Plan plan(std::optional<double> width) const {
    Plan p;
    expandColumns(columns_, width.value_or(0), p.items);
    p.widths = resolveWidths(p.items, width.value_or(0), !width.has_value());
    // A gap comes from the item on its left; the spacing of the last item is not used.
    for (size_t i = 0; i + 1 < p.items.size(); ++i) p.gaps.push_back(p.items[i].spacing.value_or(kDefaultSpacing));
    // At least 1, because the loop below advances by `n` and would never end with an empty column
    // list.
    size_t n = std::max<size_t>(1, p.items.size());
    for (size_t i = 0; i < children.size(); i += n) {
      double h = 0;
      for (size_t k = 0; k < n && i + k < children.size(); ++k) {
        // A cell gets its column's width and a free height; the tallest cell sets the height of
        // the row.
        h = std::max(h, children[i + k]->sizeThatFits({p.widths.empty() ? 0 : p.widths[k], std::nullopt}).height);
      }
      p.rowHeights.push_back(h);
    }
    return p;
  }
  Size computeSize(const ProposedSize& prop) override {
    Plan p = plan(prop.width);
    double w = 0, h = 0;
    for (double x : p.widths) w += x;
    for (double g : p.gaps) w += g;
    for (double r : p.rowHeights) h += r;
    if (!p.rowHeights.empty()) h += spacing_ * static_cast<double>(p.rowHeights.size() - 1);
    return {prop.width ? std::max(w, 0.0) : w, h};
  }
  void placeChildren(const Rect& f) override {
    Plan p = plan(f.width());
    size_t n = std::max<size_t>(1, p.items.size());
    double y = f.minY();
    for (size_t row = 0; row < p.rowHeights.size(); ++row) {
      double x = f.minX();
      for (size_t k = 0; k < n; ++k) {
        // Children fill the grid row by row, and the last row may be short. With 3 columns, row 1
        // and column 2 hold child 5.
        size_t i = row * n + k;
        if (i >= children.size()) break;
        double cw = p.widths.empty() ? 0 : p.widths[k];
        Size s = children[i]->sizeThatFits({cw, std::nullopt});
        Rect cell(x, y, cw, p.rowHeights[row]);
        // Each cell is aligned by its own column's setting within the column width and the row
        // height.
        children[i]->place(Rect(alignedOrigin(cell, s, p.items.empty() ? Alignment::center() : p.items[k].alignment,
                                              env->layoutDirection),
                                s));
        x += cw + (k < p.gaps.size() ? p.gaps[k] : 0);
      }
      y += p.rowHeights[row] + spacing_;
    }
  }

 public:
  // Adaptive items become as many flexible columns as fit.
  static void expandColumns(const std::vector<GridItem>& in, double width, std::vector<GridItem>& out) {
    // Fixed columns and their gaps come off first; an adaptive item counts its columns in what is
    // left.
    double fixedTotal = 0;
    for (const GridItem& g : in) {
      if (g.kind == GridItem::Kind::fixed) fixedTotal += g.minimum + g.spacing.value_or(kDefaultSpacing);
    }
    for (const GridItem& g : in) {
      if (g.kind != GridItem::Kind::adaptive) {
        out.push_back(g);
        continue;
      }
      double sp = g.spacing.value_or(kDefaultSpacing);
      double room = std::max(0.0, width - fixedTotal);
      double minimum = std::max(1.0, g.minimum);
      // `n` columns need n * minimum + (n - 1) * spacing, so `n` is at most (room + spacing) /
      // (minimum + spacing). With room 320, minimum 100 and spacing 8 that is 328 / 108, rounded
      // down to 3. There is always at least one column, even if it does not fit.
      auto count = static_cast<size_t>(std::max(1.0, std::floor((room + sp) / (minimum + sp))));
      // A tiny minimum in a wide grid would otherwise make a very large number of columns.
      count = std::min<size_t>(count, 64);
      for (size_t i = 0; i < count; ++i) out.push_back({GridItem::Kind::flexible, g.minimum, g.maximum, sp, g.alignment});
    }
  }
  // Returns one width for each item, in order and without the gaps. Expects a list that has been
  // through `expandColumns`.
  static std::vector<double> resolveWidths(const std::vector<GridItem>& items, double width, bool ideal) {
    std::vector<double> w(items.size(), 0);
    double room = width;
    std::vector<size_t> open;
    for (size_t i = 0; i < items.size(); ++i) {
      // Every gap but the one after the last column reduces the room.
      if (i + 1 < items.size()) room -= items[i].spacing.value_or(kDefaultSpacing);
      if (items[i].kind == GridItem::Kind::fixed) {
        w[i] = std::max(0.0, items[i].minimum);
        room -= w[i];
      } else {
        open.push_back(i);
      }
    }
    // Flexible columns share what is left, each within its bounds; a column held at a bound
    // gives the rest back to the others.
    while (!open.empty()) {
      // For the ideal size the share is zero, which the clamp below raises to each column's
      // minimum.
      double share = ideal ? 0 : std::max(0.0, room) / static_cast<double>(open.size());
      bool settled = true;
      for (auto it = open.begin(); it != open.end();) {
        const GridItem& g = items[*it];
        // The upper bound is kept at or above the lower one, as `std::clamp` requires.
        double lo = std::max(0.0, g.minimum), hi = std::max(lo, g.maximum);
        double v = std::clamp(share, lo, hi);
        // The column hits a bound and is settled at it. `share` stays fixed for this pass; the
        // changed room counts from the next one. With room 300 and three columns, one of them
        // limited to 50, the first share is 100; that column keeps 50 and the others get 250 / 2 =
        // 125.
        if (v != share) {
          w[*it] = v;
          room -= v;
          it = open.erase(it);
          settled = false;
        } else {
          ++it;
        }
      }
      // A pass with no column at a bound ends the work. Any other pass removes at least one
      // column, so the loop always ends.
      if (settled) {
        for (size_t i : open) w[i] = share;
        break;
      }
    }
    return w;
  }

 private:
  std::vector<GridItem> columns_;
  double spacing_;
};

// Fills the offered space and puts the child's centre at a point measured from the frame's top
// left corner.
class PositionNode final : public Node {
 public:
  PositionNode(const BuildContext& ctx, Point p) : Node(ctx), p_(p) {}
  const char* kind() const override { return "Position"; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    Size c = children.empty() ? Size{} : children[0]->sizeThatFits(p);
    return p.replacingUnspecified(c);
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    Size c = children[0]->sizeThatFits(ProposedSize::of(f.size));
    // A child of 20 x 10 positioned at (50, 30) starts at (40, 25).
    children[0]->place(Rect(f.minX() + p_.x - c.width / 2, f.minY() + p_.y - c.height / 2, c.width, c.height));
  }

 private:
  Point p_;
};

class FitsNode final : public Node {
 public:
  FitsNode(const BuildContext& ctx, Axes axes) : Node(ctx), axes_(axes) {}
  const char* kind() const override { return "ViewThatFits"; }
  std::vector<Node*> shownChildren() const override {
    if (children.empty()) return {};
    // The children that were not chosen stay in the list, so measuring can try them again, but
    // only this one is shown. Until placement has run it is the first.
    return {children[std::min(chosen_, children.size() - 1)].get()};
  }

 protected:
  // Returns the first child that fits. The last one is not tested, as it is the fallback when
  // nothing before it fits.
  size_t choose(const ProposedSize& p) {
    for (size_t i = 0; i + 1 < children.size(); ++i) {
      // On a checked axis the child is measured without an offer, because a child that adapts to
      // the offer would seem to fit at any size.
      ProposedSize ideal{axes_.horizontal ? std::nullopt : p.width, axes_.vertical ? std::nullopt : p.height};
      Size s = children[i]->sizeThatFits(ideal);
      bool fits = true;
      // The small tolerance keeps rounding in summed lengths from rejecting a child that fits
      // exactly.
      if (axes_.horizontal && p.width && s.width > *p.width + 1e-9) fits = false;
      if (axes_.vertical && p.height && s.height > *p.height + 1e-9) fits = false;
      if (fits) return i;
    }
    return children.empty() ? 0 : children.size() - 1;
  }
  Size computeSize(const ProposedSize& p) override {
    if (children.empty()) return {};
    size_t i = choose(p);
    Size s = children[i]->sizeThatFits(p);
    // Placement gets only a frame, not the offer behind it, so each measurement notes which child
    // led to which size.
    choices_.emplace_back(i, s);
    return s;
  }
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    // The child chosen for the offer that produced this frame; choosing afresh for the frame
    // itself could pick an earlier child that fits the smaller box.
    chosen_ = choose(ProposedSize::of(f.size));
    // Newest first, so the latest measurement wins if two children gave the same size. The fresh
    // choice above stands if no size matches.
    for (auto it = choices_.rbegin(); it != choices_.rend(); ++it) {
      if (std::abs(it->second.width - f.width()) < 1e-9 && std::abs(it->second.height - f.height()) < 1e-9) {
        chosen_ = it->first;
        break;
      }
    }
    Node* c = children[chosen_].get();
    Size s = c->sizeThatFits(ProposedSize::of(f.size));
    c->place(Rect(alignedOrigin(f, s, Alignment::center(), env->layoutDirection), s));
  }

 private:
  Axes axes_;
  size_t chosen_ = 0;
  std::vector<std::pair<size_t, Size>> choices_;
};

// The content depends on the frame, so it can only be built during placement, long after the
// normal build. That is why the node keeps its own copy of the build context.
class GeometryNode final : public Node {
 public:
  GeometryNode(const BuildContext& ctx, std::function<View(const GeometryProxy&)> content)
      : Node(ctx), ctx_(ctx), content_(std::move(content)) {}
  const char* kind() const override { return "GeometryReader"; }

 protected:
  // Takes the whole offer and 10 on an axis without one; the content cannot influence this, as it
  // does not exist yet.
  Size computeSize(const ProposedSize& p) override { return p.replacingUnspecified({10, 10}); }
  void placeChildren(const Rect& f) override {
    // Each placement builds the content anew, so the nodes of the previous one must go first.
    children.clear();
    // How far the unsafe margins reach into this frame.
    const SafeAreaRegion region = ctx_.safeArea ? *ctx_.safeArea : SafeAreaRegion{};
    const Rect& b = region.bounds;
    const EdgeInsets& un = region.insets;
    EdgeInsets in;
    // Only the part of the margin that overlaps this frame counts. With bounds starting at 0 and a
    // top margin of 47, a frame starting at 20 gets 27; one starting at 60 would get -13, which
    // becomes 0.
    in.top = std::clamp(b.minY() + un.top - f.minY(), 0.0, f.height());
    in.leading = std::clamp(b.minX() + un.leading - f.minX(), 0.0, f.width());
    in.bottom = std::clamp(f.maxY() - (b.maxY() - un.bottom), 0.0, f.height());
    in.trailing = std::clamp(f.maxX() - (b.maxX() - un.trailing), 0.0, f.width());
    GeometryProxy proxy{f.size, f, in};
    if (env) {
      proxy.displayRegions = env->get<ReservedRegionsKey>();
      proxy.layoutDirection = env->layoutDirection;
    }
    View v = content_(proxy);
    if (auto n = ctx_.buildChild(v.node(), "g")) {
      Size s = n->sizeThatFits(ProposedSize::of(f.size));
      // The content goes to the top left corner and is not centred.
      n->place(Rect(f.origin, s));
      children.push_back(std::move(n));
    }
  }

 private:
  BuildContext ctx_;
  std::function<View(const GeometryProxy&)> content_;
};

// Leaves sizing and placing to a layout object, which reaches the children only through the
// handles made by `subviews`.
class CustomLayoutNode final : public Node {
 public:
  CustomLayoutNode(const BuildContext& ctx, std::shared_ptr<const Layout> layout) : Node(ctx), layout_(std::move(layout)) {}
  const char* kind() const override { return "CustomLayout"; }

 protected:
  // The handles point at nodes this node owns, so they must not be used after the children change.
  LayoutSubviews subviews() const {
    LayoutSubviews out;
    for (const auto& c : children) out.emplace_back(c.get());
    return out;
  }
  Size computeSize(const ProposedSize& p) override { return layout_->sizeThatFits(p, subviews()); }
  void placeChildren(const Rect& f) override {
    // Gives each child a frame before the layout runs, so one that the layout never places sits
    // with zero size at the centre.
    for (auto& c : children) c->place(Rect(f.center(), {}));
    layout_->placeSubviews(f, ProposedSize::of(f.size), subviews());
    // A layout places in leading-to-trailing terms; a right-to-left layout mirrors the placement.
    if (env && env->layoutDirection == LayoutDirection::rightToLeft) {
      for (auto& c : children) {
        // A copy, because `place` gives the node a new frame while the old values are still
        // needed.
        const Rect r = c->frame;
        // Reflects the child within the frame: in a frame from 0 to 100, a child from 10 to 30
        // ends up from 70 to 90.
        c->place(Rect(f.minX() + f.maxX() - r.maxX(), r.minY(), r.width(), r.height()));
      }
    }
  }

 private:
  std::shared_ptr<const Layout> layout_;
};

class DividerNode final : public Node {
 public:
  explicit DividerNode(const BuildContext& ctx) : Node(ctx), axis_(ctx.stackAxis) {}
  const char* kind() const override { return "Divider"; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    // Inside a horizontal stack the line runs top to bottom, one unit wide; everywhere else it
    // runs across, one unit tall. The long side takes the offer, or 10 without one.
    if (axis_ == Axis::horizontal) return {1, p.height.value_or(10)};
    return {p.width.value_or(10), 1};
  }
  void drawContent(DrawContext& dc) override;
  // The bar fills its frame exactly and paints nothing beyond it.
  Ink ownInk() override { return Ink::within(frame); }

 private:
  std::optional<Axis> axis_;
};

// A list of children without a layout of its own: a container takes them in as if they were its
// own, through `spread`.
class SpreadView final : public ViewNode {
 public:
  explicit SpreadView(std::vector<Child> children) : children_(std::move(children)) {}
  bool spreads() const override { return true; }
  void spread(std::vector<Child>& out) const override {
    for (const auto& c : children_) {
      if (!c.node) continue;
      // Nested lists are flattened too, with the keys joined: child "1" of the list under key "#a"
      // becomes "#a.1".
      if (c.node->spreads()) {
        std::vector<Child> inner;
        c.node->spread(inner);
        for (auto& i : inner) out.push_back({c.key + "." + i.key, std::move(i.node)});
      } else {
        out.push_back(c);
      }
    }
  }
  // Reached when something builds the list as a single node instead of spreading it. The children
  // then overlap, centred, but are still built with the surrounding stack's axis.
  std::unique_ptr<Node> build(BuildContext& ctx) const override {
    auto node = std::make_unique<ZStackNode>(ctx, Alignment::center(), "Group");
    std::vector<Child> flat;
    spread(flat);
    node->children = buildChildren(ctx, flat, ctx.stackAxis);
    return node;
  }

 private:
  std::vector<Child> children_;
};

}  // namespace

void DividerNode::drawContent(DrawContext& dc) {
  // Two translucent colours, of which the environment's colour scheme selects one when the line is
  // drawn.
  Color c = Color::dynamic(Color::rgb(0.235, 0.235, 0.263, 0.29), Color::rgb(0.329, 0.329, 0.345, 0.6));
  setPaint(dc.cr, c, frame, env->colorScheme);
  fillRect(dc.cr, frame);
}

// ---- Public constructors --------------------------------------------------------------------

namespace {
// The children are flattened once, when the view is described; the nodes are made each time the
// returned view is built.
View stack(Axis axis, HorizontalAlignment h, VerticalAlignment v, std::optional<double> spacing, Views children) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  // A NaN or infinite spacing falls back to the default. A negative one is kept and makes the
  // children overlap.
  double sp = spacing && std::isfinite(*spacing) ? *spacing : kDefaultSpacing;
  return makeView([axis, h, v, sp, flat](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<StackNode>(ctx, axis, h, v, sp);
    node->children = buildChildren(ctx, flat, axis);
    return node;
  });
}
}  // namespace

View VStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children) {
  // The vertical alignment is only a filler, since a vertical stack does not read it; `HStack`
  // fills in the horizontal one likewise.
  return stack(Axis::vertical, alignment, VerticalAlignment::center, spacing, std::move(children));
}
View VStack(Views children) { return VStack(HorizontalAlignment::center, std::nullopt, std::move(children)); }
View HStack(VerticalAlignment alignment, std::optional<double> spacing, Views children) {
  return stack(Axis::horizontal, HorizontalAlignment::center, alignment, spacing, std::move(children));
}
View HStack(Views children) { return HStack(VerticalAlignment::center, std::nullopt, std::move(children)); }

View ZStack(Alignment alignment, Views children) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  return makeView([alignment, flat](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<ZStackNode>(ctx, alignment);
    // No axis is passed on, so a spacer directly inside grows in both directions.
    node->children = buildChildren(ctx, flat, std::nullopt);
    return node;
  });
}
View ZStack(Views children) { return ZStack(Alignment::center(), std::move(children)); }

View Group(Views children) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  return View(std::make_shared<SpreadView>(std::move(flat)));
}

namespace detail {
View spreadChildren(std::vector<std::pair<std::string, View>> children) {
  std::vector<ViewNode::Child> flat;
  for (auto& [key, view] : children) {
    // The "#" keeps these keys apart from position keys: an item named "1" gets "#1", not "1".
    // Views without a node are left out.
    if (view.node()) flat.push_back({"#" + key, view.node()});
  }
  return View(std::make_shared<SpreadView>(std::move(flat)));
}
std::string identityString(const std::string& s) { return s; }
// `s` must not be null, because a `std::string` cannot be made from a null pointer.
std::string identityString(const char* s) { return s; }
}  // namespace detail

View ViewThatFits(Views children, Axes axes) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  return makeView([axes, flat](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<FitsNode>(ctx, axes);
    node->children = buildChildren(ctx, flat, std::nullopt);
    return node;
  });
}
View ViewThatFits(Axes axes, Views children) { return ViewThatFits(std::move(children), axes); }

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
  return makeView([content](BuildContext& ctx) -> std::unique_ptr<Node> {
    // `content` is only stored here; it runs when the node is placed.
    return std::make_unique<GeometryNode>(ctx, content);
  });
}

View Spacer(std::optional<double> minLength) {
  // A missing or non-finite length gives the default, a negative one gives zero.
  double m = minLength && std::isfinite(*minLength) ? std::max(0.0, *minLength) : kDefaultSpacing;
  return makeView([m](BuildContext& ctx) -> std::unique_ptr<Node> { return std::make_unique<SpacerNode>(ctx, m); });
}

View ScrollView(Axis axis, View content, double offset) { return ScrollView(axis, std::move(content), offset, nullptr); }

View ScrollView(Axis axis, View content, double offset, std::function<void(double)> onOffsetChange) {
  double o = std::isfinite(offset) ? offset : 0;
  auto child = content.node();
  // The callback's presence decides the mode. Without one the view shows the caller's offset as it
  // is, neither restored from the host nor clamped to the content.
  bool driven = static_cast<bool>(onOffsetChange);
  return makeView([axis, o, child, driven, onOffsetChange](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<ScrollNode>(ctx, axis, o, driven);
    node->scrollWatch = onOffsetChange;
    if (auto c = ctx.buildChild(child, "c", axis)) node->children.push_back(std::move(c));
    return node;
  });
}

View LazyVGrid(std::vector<GridItem> columns, std::optional<double> spacing, Views children) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  double sp = spacing && std::isfinite(*spacing) ? *spacing : kDefaultSpacing;
  for (GridItem& g : columns) {
    // The columns are cleaned before they are captured, so each build starts from usable bounds.
    if (!std::isfinite(g.minimum) || g.minimum < 0) g.minimum = 0;
    // A NaN maximum, or one below the minimum, pins the column to its minimum. An infinite maximum
    // is kept and means no upper limit.
    if (std::isnan(g.maximum) || g.maximum < g.minimum) g.maximum = g.minimum;
  }
  return makeView([columns, sp, flat](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<GridNode>(ctx, columns, sp);
    node->children = buildChildren(ctx, flat, std::nullopt);
    return node;
  });
}

// Runs the grid's own two steps without building anything. One adaptive column with minimum 100,
// no upper limit and spacing 8 in a width of 320 gives three widths of 304 / 3, about 101.3 each.
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width) {
  std::vector<GridItem> items;
  GridNode::expandColumns(columns, width, items);
  return GridNode::resolveWidths(items, width, false);
}

View Divider() {
  return makeView([](BuildContext& ctx) -> std::unique_ptr<Node> { return std::make_unique<DividerNode>(ctx); });
}

View EmptyView() { return View(); }

View CustomLayout(std::shared_ptr<const Layout> layout, Views children) {
  std::vector<ViewNode::Child> flat;
  spreadInto(children, flat);
  // The layout object is shared by all nodes built from this view, not copied.
  return makeView([layout, flat](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<CustomLayoutNode>(ctx, layout);
    node->children = buildChildren(ctx, flat, std::nullopt);
    return node;
  });
}

Size LayoutSubview::sizeThatFits(ProposedSize proposal) const { return node_->sizeThatFits(proposal); }
double LayoutSubview::priority() const { return node_->layoutPriority; }
// Measures the node for `proposal`, then shifts it so that its anchor point lands on `position`. A
// 20 x 10 node anchored at (0.5, 0.5) and placed at (50, 50) starts at (40, 45).
void LayoutSubview::place(Point position, UnitPoint anchor, ProposedSize proposal) const {
  Size s = node_->sizeThatFits(proposal);
  node_->place(Rect(position.x - anchor.x * s.width, position.y - anchor.y * s.height, s.width, s.height));
}

// ---- Layout modifiers -----------------------------------------------------------------------

View View::padding(double all) const { return padding(EdgeInsets::all(all)); }

View View::padding(Edges edges, double length) const {
  // The values go in the order top, leading, bottom, trailing; edges not in the set get zero.
  EdgeInsets in{edges.contains(Edge::top) ? length : 0, edges.contains(Edge::leading) ? length : 0,
                edges.contains(Edge::bottom) ? length : 0, edges.contains(Edge::trailing) ? length : 0};
  return padding(in);
}

View View::padding(EdgeInsets insets) const {
  // A NaN or infinite inset counts as zero, while negative ones pass through and let the child
  // reach outside.
  auto fix = [](double v) { return std::isfinite(v) ? v : 0.0; };
  insets = {fix(insets.top), fix(insets.leading), fix(insets.bottom), fix(insets.trailing)};
  return wrap<PaddingNode>(*this, insets);
}

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
  return wrap<FrameNode>(*this, width, height, alignment);
}

View View::frame(const FlexibleFrame& f) const { return wrap<FlexFrameNode>(*this, f); }

View View::maxWidth(double w, Alignment alignment) const {
  FlexibleFrame f;
  // Only the maximum is set, so the frame grows from the child's width towards the offer and stops
  // at `w`; the height follows the child.
  f.maxWidth = w;
  f.alignment = alignment;
  return frame(f);
}
View View::maxHeight(double h, Alignment alignment) const {
  FlexibleFrame f;
  f.maxHeight = h;
  f.alignment = alignment;
  return frame(f);
}
View View::maxSize(Alignment alignment) const {
  FlexibleFrame f;
  // Infinite maxima on both axes make the frame take the whole offer. Where nothing is offered it
  // keeps the child's size.
  f.maxWidth = kInfinity;
  f.maxHeight = kInfinity;
  f.alignment = alignment;
  return frame(f);
}

View View::fixedSize(bool horizontal, bool vertical) const { return wrap<FixedSizeNode>(*this, horizontal, vertical); }

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return wrap<AspectRatioNode>(*this, ratio, mode);
}

View View::position(double x, double y) const { return wrap<PositionNode>(*this, Point{x, y}); }

namespace {

// The content laid out first, then one layer sized to it (a background, an overlay or a mask);
// `makeNode` makes the node that holds the two.
template <typename MakeNode>
View withLayer(const View& content, const View& layerView, const char* layerName, MakeNode makeNode) {
  auto node = content.node();
  auto layer = layerView.node();
  // Without content there is nothing to size the layer by, so the layer is dropped too.
  if (!node) return content;
  return makeView([node, layer, layerName, makeNode](BuildContext& ctx) -> std::unique_ptr<Node> {
    // The content is built with the surrounding stack's axis, so a spacer or divider inside keeps
    // its direction when a layer is added.
    auto c = ctx.buildChild(node, "c", ctx.stackAxis);
    if (!c) return nullptr;
    std::unique_ptr<Node> holder = makeNode(ctx);
    // The content must be pushed before the layer, since the holder tells the two apart by index
    // alone.
    holder->children.push_back(std::move(c));
    // A layer that builds to nothing leaves a holder with one child, a case the holders test for.
    if (auto l = ctx.buildChild(layer, layerName)) holder->children.push_back(std::move(l));
    return holder;
  });
}

}  // namespace

View View::background(const View& view, Alignment alignment) const {
  return withLayer(*this, view, "bg", [alignment](BuildContext& ctx) { return std::make_unique<LayerNode>(ctx, false, alignment); });
}

View View::mask(const View& maskView, Alignment alignment) const {
  return withLayer(*this, maskView, "mask", [alignment](BuildContext& ctx) { return std::make_unique<MaskNode>(ctx, alignment); });
}

View View::overlay(const View& view, Alignment alignment) const {
  return withLayer(*this, view, "ov", [alignment](BuildContext& ctx) { return std::make_unique<LayerNode>(ctx, true, alignment); });
}

}  // namespace platform::ui
