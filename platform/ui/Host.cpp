/*
 * Runs a view tree without a window: it builds nodes from a View, lays them out, fires callbacks,
 * and then dumps, taps, drags or draws the result. An update sets the clock time and size, builds
 * and places the tree through HostState, then runs the collected callbacks, repeating while they
 * leave the state dirty. HostState carries values between builds by node path, since the nodes
 * themselves are replaced each time. Dumps, hit tests and drawing read the last tree built, so an
 * update has to come first. PNG output passes cairo's pixels through a row filter and a small
 * DEFLATE encoder.
 */
#include "platform/ui/Host.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <libdeflate.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "platform/ui/HostState.h"
#include "platform/ui/Node.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::ui {

// ---- HostState --------------------------------------------------------------------------------

std::shared_ptr<detail::StateSlot> HostState::slot(const std::string& path, const std::function<std::any()>& initial) {
  // Marking the path as used is what keeps the slot alive: `endBuild` erases each slot that was
  // not asked for since `beginBuild`. `initial` runs only when the path has no slot yet, so later
  // builds get the stored value back and ignore a changed initial value.
  usedSlots_.insert(path);
  auto it = slots_.find(path);
  if (it != slots_.end()) return it->second;
  auto s = std::make_shared<detail::StateSlot>();
  s->value = initial();
  slots_.emplace(path, s);
  return s;
}

void HostState::invalidate() {
  dirty = true;
  // An unanimated change leaves `pending_` alone, so it does not cancel an animation requested
  // earlier before the same build. With several animated changes, the last one sets the animation
  // for that build.
  const std::optional<Animation>& anim = currentTransactionAnimation();
  if (anim) pending_ = anim;
  // Changes are counted into one transaction while time and animation match and no build has ended
  // in between. Three unanimated changes before an update give one entry with `changes` 3; a
  // fourth after the update starts a new entry, even at the same clock time.
  if (!transactions.empty() && transactions.back().time == now && transactions.back().animation == anim &&
      openTransaction_) {
    transactions.back().changes++;
  } else {
    transactions.push_back({now, anim, 1});
    openTransaction_ = true;
  }
}

// Returns the value to show now for a number whose goal is `target`. The path remembers where the
// motion began, where it goes and when it started, so the views only state the goal on each build
// and the value in between is worked out from `now`.
double HostState::animatedValue(const std::string& path, double target, const std::optional<Animation>& implicit) {
  usedAnimations_.insert(path);
  auto it = animations_.find(path);
  // A value seen for the first time starts at its target, so a view entering the tree does not
  // animate from some default.
  if (it == animations_.end()) {
    animations_[path] = Running{target, target, now, {}, false};
    return target;
  }
  Running& r = it->second;
  auto shown = [&]() {
    if (!r.active) return r.to;
    double p = r.animation.progress(now - r.start);
    // Once progress reaches 1 the motion is switched off, and the exact target is returned instead
    // of an interpolated value that could differ by rounding.
    if (p >= 1) {
      r.active = false;
      return r.to;
    }
    return r.from + (r.to - r.from) * p;
  };
  if (target != r.to) {
    // The shown value is read before `r` is overwritten, so a change of target in mid-flight
    // continues from where the value is. Going from 0 to 10 at progress 0.4 shows 4; a new target
    // of 20 then runs from 4 to 20 without a jump.
    double current = shown();
    // The animation of the change that caused this build wins over the one tied to the view. With
    // neither, or when an end is infinite or NaN and cannot be interpolated, the value jumps to
    // its target.
    std::optional<Animation> anim = pending_ ? pending_ : implicit;
    if (anim && std::isfinite(current) && std::isfinite(target)) {
      r = Running{current, target, now, *anim, true};
    } else {
      r = Running{target, target, now, {}, false};
    }
  }
  return shown();
}

void HostState::observe(const std::shared_ptr<ObservableObject>& object) {
  // Recorded even when already subscribed, because `endBuild` unsubscribes from each object that
  // no view observed during the build.
  usedObserved_.insert(object.get());
  if (observed_.count(object.get()) != 0) return;
  // The callback holds the host weakly, so a subscription that outlives the host neither keeps it
  // alive nor touches freed memory. It only marks the state dirty; it records no transaction and
  // sets no pending animation.
  std::weak_ptr<HostState> weak = weak_from_this();
  auto token = object->subscribeWillChange([weak] {
    if (auto h = weak.lock()) h->dirty = true;
  });
  observed_[object.get()] = Observed{object, token};
}

void HostState::beginBuild(Date time) {
  now = time;
  // Cleared before the build rather than after it, so a change made while building, or by a
  // callback afterwards, sets the flag again and makes `ViewHost::update` run another pass.
  dirty = false;
  usedSlots_.clear();
  usedAnimations_.clear();
  usedObserved_.clear();
}

void HostState::endBuild() {
  // State whose view left the tree is dropped: the view starts afresh if it comes back.
  std::erase_if(slots_, [&](const auto& kv) { return usedSlots_.count(kv.first) == 0; });
  std::erase_if(animations_, [&](const auto& kv) { return usedAnimations_.count(kv.first) == 0; });
  // The iterator comes from `erase`, as the erased one is no longer valid. Locking first matters
  // because an observed object may have been destroyed while its entry stayed here.
  for (auto it = observed_.begin(); it != observed_.end();) {
    if (usedObserved_.count(it->first) == 0) {
      if (auto o = it->second.object.lock()) o->unsubscribe(it->second.token);
      it = observed_.erase(it);
    } else {
      ++it;
    }
  }
  // A requested animation serves one build only. Without this reset, the next unrelated change of
  // a target would be animated with it too.
  pending_.reset();
  openTransaction_ = false;
}

bool HostState::animating() const {
  for (const auto& [path, r] : animations_) {
    // Progress is measured at `now`, the time of the last build, not at the current clock time, so
    // the answer changes only after another build. The progress test also covers a motion that has
    // run out but was not read since.
    if (r.active && r.animation.progress(now - r.start) < 1) return true;
  }
  return false;
}

void HostState::settle() {
  // Inactive entries show their `to` value, so the next build places everything at its target. The
  // dirty flag asks for that build; nothing is redrawn here.
  for (auto& [path, r] : animations_) r.active = false;
  dirty = true;
}

HostState::~HostState() {
  // Unsubscribes from the objects that still exist. The weak pointers tell which ones were
  // destroyed before the host.
  for (auto& [ptr, o] : observed_) {
    if (auto obj = o.object.lock()) obj->unsubscribe(o.token);
  }
}

// ---- ViewHost ---------------------------------------------------------------------------------

struct ViewHost::Memory {
  // What the last update saw, keyed by node path so that it can be compared with a freshly built
  // tree. `runCallbacks` reads it to decide what changed and then stores the new values.
  std::map<std::string, Rect> geometry;
  std::map<std::string, double> scrolls;
  std::map<std::string, std::string> transitioned;  // path -> "transition what" of the last update
  bool firstUpdate = true;
  // Paths of the nodes that had appear or disappear actions in the last update.
  std::set<std::string> appeared;
  // Disappear actions are copied here while the node exists, because by the time its absence is
  // noticed the node has been destroyed.
  std::map<std::string, std::vector<std::function<void()>>> disappear;
  // The key is the node path, "#" and the watch's index, so several watches on one node are kept
  // apart; reordering a node's watches would compare a value with another watch's old one.
  // `preferenceValues` does the same with "@".
  std::map<std::string, std::any> changeValues;
  std::map<std::string, std::any> preferenceValues;
};

ViewHost::ViewHost(View root, EnvironmentValues environment)
    : view_(std::move(root)),
      environment_(std::move(environment)),
      state_(std::make_shared<HostState>()),
      memory_(std::make_unique<Memory>()) {}

ViewHost::~ViewHost() = default;

// The stored state stays: views of the new root that ask for the same paths in the next build find
// the old slots, and the rest are dropped at the end of that build.
void ViewHost::setRoot(View root) {
  view_ = std::move(root);
  state_->dirty = true;
}

// Takes effect at the next build, which reads the clock once; setting it does not mark the state
// dirty. A null clock falls back to `currentClock()`.
void ViewHost::setClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }

// A running animation does not count here. A caller that draws frames also has to ask
// `isAnimating`.
bool ViewHost::needsUpdate() const { return state_->dirty; }

void ViewHost::update(Size size) {
  // Infinite, NaN, zero and negative lengths all become 0, so layout starts from a finite size
  // that is not negative.
  auto clean = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
  size_ = {clean(size.width), clean(size.height)};
  // The tree is built at least once, dirty or not. A callback may change state that needs another
  // build; the limit of eight ends the loop when callbacks keep changing state on each pass, and
  // the state then stays dirty.
  for (int pass = 0; pass < 8; ++pass) {
    buildAndLayout();
    runCallbacks();
    if (!state_->dirty) break;
  }
}

void ViewHost::setSafeAreaInsets(EdgeInsets insets) {
  // The finiteness test comes first, so an infinite inset becomes 0 instead of passing through
  // `max`; negative ones become 0 too.
  auto c = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  safeInsets_ = {c(insets.top), c(insets.leading), c(insets.bottom), c(insets.trailing)};
  state_->dirty = true;
}

void ViewHost::buildAndLayout() {
  Date now = clock_ ? clock_->now() : currentClock().now();
  // The environment is copied for each build, so the stored one keeps its own `now` and nodes can
  // share the copy through a pointer.
  auto env = std::make_shared<EnvironmentValues>(environment_);
  env->now = now;
  state_->size = size_;
  state_->safeInsets = safeInsets_;
  // Size and insets are set before the build and the used-path sets are emptied here, so what
  // views request from now until `endBuild` decides which state survives.
  state_->beginBuild(now);
  BuildContext ctx;
  ctx.host = state_.get();
  auto region = std::make_shared<SafeAreaRegion>(SafeAreaRegion{Rect(0, 0, size_.width, size_.height), safeInsets_});
  ctx.safeArea = region;
  ctx.env = env;
  ctx.path = "";
  // Assigning the new tree destroys the old one. Node pointers from `findById` or a hit test are
  // therefore invalid after an update, which is why the input methods copy actions and paths out
  // of nodes first.
  root_ = view_.node() ? view_.node()->build(ctx) : nullptr;
  // The root is laid out in the safe area; views that ignore it grow back out.
  if (root_) placeInSafeArea(*root_, *region);
  // Called after layout, so that state requested while placing the nodes also counts as used.
  state_->endBuild();
}

namespace {

void visitShown(Node* n, const std::function<void(Node&)>& f) {
  // Visits a node before its children, and accepts null so that callers need not test for an empty
  // tree.
  if (!n) return;
  f(*n);
  for (Node* c : n->shownChildren()) visitShown(c, f);
}

// The preference values of a subtree, reduced in tree order.
void collectPreferences(Node* n, std::map<std::type_index, std::any>& acc,
                        std::map<std::type_index, View::Reducer>& reducers) {
  // The node's own values go in first, then each child's subtree as one already reduced value.
  // With a summing key, a node writing 1 over children whose subtrees yield 2 and 5 goes from 1 to
  // 3 to 8.
  for (const PreferenceValue& p : n->preferences) {
    auto it = acc.find(p.key);
    if (it == acc.end()) {
      // The first value written starts the reduction (the default stands only for no writer), so
      // a key that keeps the value it holds keeps the first one written.
      acc.emplace(p.key, p.value);
      reducers.emplace(p.key, p.reducer);
    } else {
      p.reducer.reduce(it->second, p.value);
    }
  }
  for (Node* c : n->shownChildren()) {
    std::map<std::type_index, std::any> inner;
    collectPreferences(c, inner, reducers);
    for (auto& [key, value] : inner) {
      auto it = acc.find(key);
      if (it == acc.end()) {
        acc.emplace(key, std::move(value));
      } else {
        // The lookup cannot fail: `reducers` is shared by the whole recursion, and each key that
        // reaches an `acc` was entered there along with its first value.
        reducers.at(key).reduce(it->second, value);
      }
    }
  }
}

}  // namespace

void ViewHost::runCallbacks() {
  // Actions are gathered during the walk and run at the end. Running them at once could rebuild
  // the tree, through a nested update, while it is being walked. They hold copies of their
  // function and values, so they do not depend on the nodes.
  std::vector<std::function<void()>> actions;
  std::set<std::string> appeared;
  std::map<std::string, std::vector<std::function<void()>>> disappear;
  std::map<std::string, std::string> transitioned;
  visitShown(root_.get(), [&](Node& n) {
    if (n.geometryWatch) {
      auto it = memory_->geometry.find(n.path);
      // A missing entry counts as a change, so the first layout reports the frame as well; later
      // only a different frame does.
      if (it == memory_->geometry.end() || !(it->second == n.frame)) {
        auto action = n.geometryWatch;
        Rect r = n.frame;
        actions.push_back([action, r] { action(r); });
      }
      memory_->geometry[n.path] = n.frame;
    }
    if (n.scrollWatch) {
      auto it = memory_->scrolls.find(n.path);
      if (it == memory_->scrolls.end() || it->second != n.scrollOffset) {
        auto action = n.scrollWatch;
        double o = n.scrollOffset;
        actions.push_back([action, o] { action(o); });
      }
      memory_->scrolls[n.path] = n.scrollOffset;
    }
    if (n.transition) {
      // The description is stored with the path so that a removal can still be logged when the
      // node is gone.
      std::string what = n.transition->name() + " " + n.kind();
      if (std::string text = n.accessibilityText(); !text.empty()) what += " \"" + text + "\"";
      transitioned[n.path] = what;
      // Nodes of the very first update are not insertions: the host starts with them in place.
      // Afterwards a path absent from the previous update is one, and `dump` shows it as
      // "inserted".
      n.inserted = !memory_->firstUpdate && memory_->transitioned.count(n.path) == 0;
      if (n.inserted) transitionLog_.push_back("inserted " + what);
    }
    if (!n.appearActions.empty() || !n.disappearActions.empty()) {
      // Nodes with only a disappear action are recorded too, since the check for vanished paths
      // below uses this set.
      appeared.insert(n.path);
      if (memory_->appeared.count(n.path) == 0) {
        for (auto& a : n.appearActions) actions.push_back(a);
      }
      if (!n.disappearActions.empty()) disappear[n.path] = n.disappearActions;
    }
    for (size_t i = 0; i < n.changeWatches.size(); ++i) {
      const ChangeWatch& w = n.changeWatches[i];
      std::string key = n.path + "#" + std::to_string(i);
      auto it = memory_->changeValues.find(key);
      // Unlike the geometry and preference watches, the first value is only remembered and does
      // not call the action, because there is no old value to hand over.
      if (it != memory_->changeValues.end() && !w.equal(it->second, w.value)) {
        std::any old = it->second;
        std::any now = w.value;
        auto action = w.action;
        actions.push_back([action, old, now] { action(old, now); });
      }
      memory_->changeValues[key] = w.value;
    }
    if (!n.preferenceWatches.empty()) {
      // Reduced afresh from this node down, so a watch sees only what its own subtree writes. When
      // nobody in it writes the key, the watch gets the reducer's default value.
      std::map<std::type_index, std::any> acc;
      std::map<std::type_index, View::Reducer> reducers;
      collectPreferences(&n, acc, reducers);
      for (size_t i = 0; i < n.preferenceWatches.size(); ++i) {
        const PreferenceWatch& w = n.preferenceWatches[i];
        auto found = acc.find(w.key);
        std::any value = found != acc.end() ? found->second : w.reducer.defaultValue();
        std::string key = n.path + "@" + std::to_string(i);
        auto it = memory_->preferenceValues.find(key);
        if (it == memory_->preferenceValues.end() || !w.equal(it->second, value)) {
          auto action = w.action;
          actions.push_back([action, value] { action(value); });
        }
        memory_->preferenceValues[key] = value;
      }
    }
  });
  for (auto& [path, fns] : memory_->disappear) {
    // A path known from the last update but not met in this walk has left the tree; its stored
    // actions are queued after those of the nodes still present.
    if (appeared.count(path) == 0) {
      for (auto& f : fns) actions.push_back(f);
    }
  }
  for (const auto& [path, what] : memory_->transitioned) {
    if (transitioned.count(path) == 0) transitionLog_.push_back("removed " + what);
  }
  // The memory is brought up to date before the first action runs, so an update started by an
  // action compares against this tree and does not fire the same events again.
  memory_->transitioned = std::move(transitioned);
  memory_->firstUpdate = false;
  memory_->appeared = std::move(appeared);
  memory_->disappear = std::move(disappear);
  for (auto& a : actions) {
    if (a) a();
  }
}

// ---- Dumps ------------------------------------------------------------------------------------

namespace {

// Flags of a node as a person would see them, `visible` being what the clips around it leave.
void brokenFlagsOf(const Node* n, const Rect& visible, std::vector<std::string>& flags) {
  n->brokenFlags(flags);
  // Only texts with an area are checked. Half a point of tolerance absorbs layout rounding: in a
  // visible area ending at x = 100, a text ending at 100.4 passes and one ending at 100.6 is
  // marked "clipped", unless the node has already reported that flag.
  if (std::string_view(n->kind()) == "Text" && n->frame.width() > 0 && n->frame.height() > 0) {
    const Rect& f = n->frame;
    bool inside = f.minX() >= visible.minX() - 0.5 && f.minY() >= visible.minY() - 0.5 &&
                  f.maxX() <= visible.maxX() + 0.5 && f.maxY() <= visible.maxY() + 0.5;
    if (!inside && std::find(flags.begin(), flags.end(), "clipped") == flags.end()) flags.emplace_back("clipped");
  }
}

Rect intersect(const Rect& a, const Rect& b) {
  // Rectangles that do not meet give an empty one, not a negative size: spans 0 to 10 and 20 to 30
  // give x0 = 20 and x1 = 10, hence width 0.
  double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

// What stays visible of `visible` below `n`: its clips cut it, except a scroll view's (content
// scrolled out of sight is not broken).
Rect visibleBelow(const Node* n, const Rect& visible) {
  // The huge rectangle means "no limit": whatever lies below it passes the clipping test until
  // another clip narrows it again.
  if (std::string_view(n->kind()) == "ScrollView") return Rect(-1e9, -1e9, 2e9, 2e9);
  Rect v = visible;
  for (const Effect& e : n->effects) {
    // A clip with a shape is treated as its node's whole frame, so text cut by a rounded corner is
    // not noticed here.
    if (e.kind == Effect::Kind::clip) v = intersect(v, n->frame);
    if (e.kind == Effect::Kind::offset || e.kind == Effect::Kind::scale || e.kind == Effect::Kind::rotation) {
      return Rect(-1e9, -1e9, 2e9, 2e9);  // moved by drawing only: frames no longer tell
    }
  }
  return v;
}

// Writes one line per shown node, indented two spaces per level: kind, frame, the node's own
// details, its effects and modifiers, notes in brackets and broken flags after "!". Optional parts
// appear only when set, so adding a new one leaves the lines of other nodes unchanged.
void dumpNode(const Node* n, int depth, std::string& out, const Rect& visible) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += n->kind();
  out += ' ';
  out += formatRect(n->frame);
  n->describe(out);
  for (const Effect& e : n->effects) {
    switch (e.kind) {
      case Effect::Kind::opacity: out += " opacity=" + formatNumber(e.a); break;
      case Effect::Kind::offset: out += " offset=(" + formatNumber(e.a) + ", " + formatNumber(e.b) + ")"; break;
      case Effect::Kind::scale: out += " scale=(" + formatNumber(e.a) + ", " + formatNumber(e.b) + ")"; break;
      // Rotations are kept in radians and printed in degrees, so pi / 2 appears as 90.
      case Effect::Kind::rotation: out += " rotation=" + formatNumber(e.a * 180 / std::numbers::pi); break;
      case Effect::Kind::clip: out += e.clip ? " clip=" + e.clip->kind() : " clipped"; break;
      case Effect::Kind::group: out += " group"; break;
      case Effect::Kind::shadow: out += " shadow"; break;
      case Effect::Kind::multiply: out += " multiply"; break;
      case Effect::Kind::blur: out += " blur=" + formatNumber(e.a); break;
    }
  }
  if (n->layoutPriority != 0) out += " priority=" + formatNumber(n->layoutPriority);
  if (n->zIndex != 0) out += " z=" + formatNumber(n->zIndex);
  if (n->hidden) out += " hidden";
  if (n->accessibility.identifier) out += " id=" + *n->accessibility.identifier;
  if (n->widgetURL) out += " url=" + *n->widgetURL;
  if (n->linkURL) out += " link=" + *n->linkURL;
  if (n->intent) out += " intent=" + n->intent->description();
  if (n->accentable) out += *n->accentable ? " accentable" : " accentable=false";
  if (n->contentMarginsDisabled) out += " contentMarginsDisabled";
  if (n->transition) out += " transition=" + n->transition->name() + (n->inserted ? " inserted" : "");
  for (const std::string& note : n->notes) out += " [" + note + "]";
  Rect below = visibleBelow(n, visible);
  std::vector<std::string> flags;
  brokenFlagsOf(n, below, flags);
  for (const std::string& f : flags) out += " !" + f;
  out += '\n';
  for (const Node* c : n->shownChildren()) dumpNode(c, depth + 1, out, below);
}

// Uses the same visible area and flag test as `dumpNode`, so this list and the "!" marks in the
// dump agree.
void collectBroken(const Node* n, const Rect& visible, std::vector<std::string>& out) {
  Rect below = visibleBelow(n, visible);
  std::vector<std::string> flags;
  brokenFlagsOf(n, below, flags);
  for (const std::string& f : flags) {
    std::string what = n->kind();
    if (std::string text = n->accessibilityText(); !text.empty()) what += " \"" + text + "\"";
    out.push_back(what + " " + formatRect(n->frame) + ": " + f);
  }
  for (const Node* c : n->shownChildren()) collectBroken(c, below, out);
}

struct Item {
  // The priority travels beside the element only while siblings are being ordered; the finished
  // tree expresses it by position alone.
  AccessibilityElement element;
  double priority = 0;
};

AccessibilityTraits traitsOf(const Node& n) {
  // Removed traits win over both the node's own and the added ones.
  return static_cast<AccessibilityTraits>((n.accessibility.traits | n.accessibility.addedTraits) &
                                          ~n.accessibility.removedTraits);
}

void collectAccessibility(const Node* n, std::vector<Item>& out);

std::vector<Item> childrenItems(const Node* n) {
  std::vector<Item> items;
  for (const Node* c : n->shownChildren()) {
    std::vector<Item> inner;
    collectAccessibility(c, inner);
    for (Item& i : inner) {
      // A priority set on the child applies to all elements its subtree yields, overriding those
      // they brought along.
      if (c->accessibility.sortPriority != 0) i.priority = c->accessibility.sortPriority;
      items.push_back(std::move(i));
    }
  }
  // Higher priorities come first, and the stable sort keeps tree order among equals: priorities 0,
  // 2, 0 come out as second, first, third.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.priority > b.priority; });
  return items;
}

void collectAccessibility(const Node* n, std::vector<Item>& out) {
  // Leaves out the whole subtree, not just this node.
  if (n->hidden || n->accessibility.hidden) return;
  const AccessibilityInfo& a = n->accessibility;
  std::optional<AccessibilityChildBehavior> behavior = a.element;
  bool hasChildren = !n->shownChildren().empty();
  // A label put on a plain group with children would have no element to belong to, so the group
  // becomes one combined element. An explicit behaviour, or a node that is an element by itself,
  // is left as it is.
  if (!behavior && a.label && hasChildren && !a.elementByDefault) behavior = AccessibilityChildBehavior::combine;
  if (behavior == AccessibilityChildBehavior::contain) {
    Item item;
    item.element.isContainer = true;
    item.element.label = a.label.value_or("");
    item.element.identifier = a.identifier.value_or("");
    item.element.frame = n->frame;
    for (Item& i : childrenItems(n)) item.element.children.push_back(std::move(i.element));
    item.priority = a.sortPriority;
    out.push_back(std::move(item));
    return;
  }
  // Here the node yields exactly one element. Children are read only when combining; with another
  // behaviour, or for an element by default, they add nothing.
  if (behavior || a.elementByDefault) {
    Item item;
    AccessibilityElement& e = item.element;
    e.frame = n->frame;
    e.traits = traitsOf(*n);
    std::string label = n->accessibilityText();
    if (behavior == AccessibilityChildBehavior::combine) {
      std::string joined;
      std::string values;
      for (Item& i : childrenItems(n)) {
        std::vector<const AccessibilityElement*> stack{&i.element};
        // Containers inside a combined element give up their elements too.
        while (!stack.empty()) {
          const AccessibilityElement* x = stack.back();
          stack.pop_back();
          if (x->isContainer) {
            // Pushed in reverse because the stack hands back the last one first; the joined label
            // then follows the order of the children.
            for (auto it = x->children.rbegin(); it != x->children.rend(); ++it) stack.push_back(&*it);
            continue;
          }
          // Labels are joined in reading order: children "Steps" and "Goal" give "Steps, Goal".
          // Values are gathered separately in the same way.
          if (!x->label.empty()) joined += (joined.empty() ? "" : ", ") + x->label;
          if (!x->value.empty()) values += (values.empty() ? "" : ", ") + x->value;
          // The static-text trait is not taken from the children, since the whole may be a button.
          // It is put back below only if the result is no button, has a label and the node states
          // no traits itself.
          e.traits |= static_cast<AccessibilityTraits>(x->traits & ~static_cast<AccessibilityTraits>(
                                                                      AccessibilityTrait::staticText));
        }
      }
      if (label.empty()) label = joined;
      if (!a.value) e.value = values;
      if ((e.traits & static_cast<AccessibilityTraits>(AccessibilityTrait::button)) == 0 && !label.empty() &&
          a.traits == 0) {
        e.traits |= static_cast<AccessibilityTraits>(AccessibilityTrait::staticText);
      }
      // Applied again because the children's traits were merged after `traitsOf`; without it a
      // trait removed on the group could return through a child.
      e.traits = static_cast<AccessibilityTraits>((e.traits | a.addedTraits) & ~a.removedTraits);
    }
    // The order of preference is the explicit label, then the node's own text, then the joined
    // labels of the children.
    e.label = a.label.value_or(label);
    if (a.value) e.value = *a.value;
    e.hint = a.hint.value_or("");
    e.identifier = a.identifier.value_or("");
    item.priority = a.sortPriority;
    out.push_back(std::move(item));
    return;
  }
  std::vector<Item> items = childrenItems(n);
  for (Item& i : items) {
    // A group that is no element itself passes its identifier on only when that is unambiguous:
    // there is a single element below it, and that one has no identifier of its own.
    if (a.identifier && i.element.identifier.empty() && items.size() == 1) i.element.identifier = *a.identifier;
    if (a.sortPriority != 0) i.priority = a.sortPriority;
    out.push_back(std::move(i));
  }
}

std::string traitList(AccessibilityTraits traits) {
  std::string out;
  // Tests the nine bits from 1 to 256 in rising order, so the names come out in a fixed order
  // whatever order the traits were added in. A new trait with a higher bit needs a larger bound
  // here.
  for (std::uint16_t bit = 1; bit != 0 && bit <= 256; bit = static_cast<std::uint16_t>(bit << 1)) {
    if ((traits & bit) == 0) continue;
    if (!out.empty()) out += ",";
    out += traitName(static_cast<AccessibilityTrait>(bit));
  }
  return out;
}

void dumpElement(const AccessibilityElement& e, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += e.isContainer ? "container" : "element";
  if (!e.label.empty()) out += " \"" + e.label + "\"";
  if (!e.value.empty()) out += " value=\"" + e.value + "\"";
  if (!e.hint.empty()) out += " hint=\"" + e.hint + "\"";
  if (e.traits != 0) out += " traits=" + traitList(e.traits);
  if (!e.identifier.empty()) out += " id=" + e.identifier;
  out += " " + formatRect(e.frame) + "\n";
  for (const auto& c : e.children) dumpElement(c, depth + 1, out);
}

}  // namespace

const char* traitName(AccessibilityTrait trait) {
  switch (trait) {
    case AccessibilityTrait::button: return "button";
    case AccessibilityTrait::header: return "header";
    case AccessibilityTrait::image: return "image";
    case AccessibilityTrait::staticText: return "staticText";
    case AccessibilityTrait::selected: return "selected";
    case AccessibilityTrait::link: return "link";
    case AccessibilityTrait::updatesFrequently: return "updatesFrequently";
    case AccessibilityTrait::adjustable: return "adjustable";
    case AccessibilityTrait::notEnabled: return "notEnabled";
  }
  // Reached only for a value outside the named traits, such as a combination of bits; the switch
  // has no default so that a compiler can point out an enumerator left out.
  return "?";
}

std::string ViewHost::dump() const {
  std::string out;
  if (root_) dumpNode(root_.get(), 0, out, Rect(0, 0, size_.width, size_.height));
  return out;
}

std::vector<std::string> ViewHost::brokenParts() const {
  std::vector<std::string> out;
  if (root_) collectBroken(root_.get(), Rect(0, 0, size_.width, size_.height), out);
  return out;
}

AccessibilityElement ViewHost::accessibilityTree() const {
  // The root is an artificial container the size of the host that holds whatever the view tree
  // yields, so an empty host still gives a valid tree. `dumpAccessibility` prints only its
  // children.
  AccessibilityElement root;
  root.isContainer = true;
  root.frame = Rect(0, 0, size_.width, size_.height);
  if (root_) {
    std::vector<Item> items;
    collectAccessibility(root_.get(), items);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.priority > b.priority; });
    for (Item& i : items) root.children.push_back(std::move(i.element));
  }
  return root;
}

std::string ViewHost::dumpAccessibility() const {
  std::string out;
  for (const auto& e : accessibilityTree().children) dumpElement(e, 0, out);
  return out;
}

namespace {
// Finds the first match in tree order, skipping hidden subtrees. On success `ancestors` holds the
// chain from the root down to the match's parent, because only failed branches pop themselves; the
// callers use it to look outwards for gestures.
Node* findById(Node* n, std::string_view id, std::vector<Node*>& ancestors) {
  if (!n || n->hidden) return nullptr;
  if (n->accessibility.identifier && *n->accessibility.identifier == id) return n;
  ancestors.push_back(n);
  for (Node* c : n->shownChildren()) {
    if (Node* f = findById(c, id, ancestors)) return f;
  }
  ancestors.pop_back();
  return nullptr;
}

// Looks inside the target first, in tree order, then outwards from the nearest ancestor. An
// identifier on a button's label thus finds the button around it, and one on a wrapper finds the
// button within it.
Node* findGesture(Node* target, const std::vector<Node*>& ancestors, const std::function<bool(Node&)>& has) {
  Node* found = nullptr;
  std::function<void(Node*)> down = [&](Node* n) {
    if (found || n->hidden) return;
    if (has(*n)) {
      found = n;
      return;
    }
    for (Node* c : n->shownChildren()) down(c);
  };
  down(target);
  if (found) return found;
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    if (has(**it)) return *it;
  }
  return nullptr;
}
}  // namespace

std::optional<Rect> ViewHost::frameOf(std::string_view identifier) const {
  std::vector<Node*> ancestors;
  if (Node* n = findById(root_.get(), identifier, ancestors)) return n->frame;
  return std::nullopt;
}

namespace {
bool tappable(const Node& x) { return x.gestures.tap || x.linkURL || x.intent; }

// The widget's own URL: on the node or around it, else the first anywhere in the tree.
std::optional<std::string> widgetURLFor(Node* root, Node* target, const std::vector<Node*>& ancestors) {
  if (target && target->widgetURL) return target->widgetURL;
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    if ((*it)->widgetURL) return (*it)->widgetURL;
  }
  std::optional<std::string> found;
  visitShown(root, [&](Node& n) {
    if (!found && n.widgetURL) found = n.widgetURL;
  });
  return found;
}
}  // namespace

Status ViewHost::activate(Node* target, const std::vector<Node*>& ancestors, const std::string& where) {
  // On the node found, a link wins over an intent and an intent over a tap action. Without such a
  // node the widget's URL is opened, which also serves a tap that hit nothing, where `target` is
  // null.
  Node* g = target ? findGesture(target, ancestors, tappable) : nullptr;
  if (g && g->linkURL) {
    openURL(*g->linkURL);
  } else if (g && g->intent) {
    // The shared pointer keeps the intent alive while it runs, even if the handler causes a
    // rebuild that destroys the node. The handler, when set, replaces `perform` rather than
    // preceding it.
    std::shared_ptr<const Intent> intent = g->intent;
    intentsRun_.push_back(intent->description());
    if (intentHandler_) {
      intentHandler_(*intent);
    } else {
      intent->perform();
    }
  } else if (g) {
    // Copied for the same reason: the action may replace the tree that owns it while it is still
    // executing.
    auto action = g->gestures.tap;
    action();
  } else if (std::optional<std::string> url = widgetURLFor(root_.get(), target, ancestors)) {
    openURL(*url);
  } else {
    return Error{"nothing to tap at " + where};
  }
  update(size_);
  return Status{};
}

void ViewHost::openURL(const std::string& url) {
  // Logged before the handler runs and also when none is set, so the list shows each URL the host
  // was asked to open.
  openedURLs_.push_back(url);
  if (urlHandler_) urlHandler_(url);
}

Status ViewHost::tap(std::string_view identifier) {
  // Ends a press held by `pressDown`. The dirty flag is not needed for this, as `activate` updates
  // after a successful tap regardless of it.
  state_->pressedPath.reset();
  std::vector<Node*> ancestors;
  Node* n = findById(root_.get(), identifier, ancestors);
  if (!n) return Error{"no view with identifier \"" + std::string(identifier) + "\""};
  return activate(n, ancestors, "\"" + std::string(identifier) + "\"");
}

Status ViewHost::tap(Point location) {
  if (!std::isfinite(location.x) || !std::isfinite(location.y)) return Error{"tap location must be finite"};
  // The deepest shown node under the point, the last drawn winning among siblings.
  Node* hit = nullptr;
  std::vector<Node*> hitAncestors, path;
  auto inShape = [&](Node* n) {
    if (!n->contentShape) return true;
    // Even-odd test against the shape's outline in the node's frame.
    bool inside = false;
    for (const Path::Polyline& poly : n->contentShape->path(n->frame).flattened(0.5)) {
      const auto& p = poly.points;
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Counts the edges crossed by a ray going right from the point. The first condition makes
        // the two y values differ, so the division has no zero divisor. In a square from 0 to 10,
        // the point (5, 5) crosses only the edge at x = 10: an odd count, so inside.
        if ((p[i].y > location.y) != (p[j].y > location.y) &&
            location.x < (p[j].x - p[i].x) * (location.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
          inside = !inside;
        }
      }
    }
    return inside;
  };
  std::function<void(Node*)> down = [&](Node* n) {
    // A node is entered only if the point lies in its frame and content shape, so a child drawn
    // outside its parent cannot be hit there.
    if (!n || n->hidden || !n->frame.contains(location) || !inShape(n)) return;
    // Later calls overwrite the hit, so a child wins over its parent and the sibling visited last
    // wins. Sorting by `zIndex` makes that the one with the highest index, with equal ones in tree
    // order; the path is saved along with it for `activate`.
    hit = n;
    hitAncestors = path;
    path.push_back(n);
    std::vector<Node*> shown = n->shownChildren();
    std::stable_sort(shown.begin(), shown.end(), [](Node* a, Node* b) { return a->zIndex < b->zIndex; });
    for (Node* c : shown) down(c);
    path.pop_back();
  };
  down(root_.get());
  return activate(hit, hitAncestors, "(" + formatNumber(location.x) + ", " + formatNumber(location.y) + ")");
}

Status ViewHost::press(std::string_view identifier, double seconds) {
  std::vector<Node*> ancestors;
  Node* n = findById(root_.get(), identifier, ancestors);
  if (!n) return Error{"no view with identifier \"" + std::string(identifier) + "\""};
  if (!std::isfinite(seconds) || seconds < 0) return Error{"press duration must be a finite, positive time"};
  Node* g = findGesture(n, ancestors, [&](Node& x) {
    // A node with only a long press matches just when the press lasts long enough; otherwise the
    // search goes on to other nodes. Links and intents play no part in a press.
    return (x.gestures.longPress && seconds >= x.gestures.longPressDuration) || static_cast<bool>(x.gestures.tap);
  });
  if (!g) return Error{"nothing to press at \"" + std::string(identifier) + "\""};
  // A long press wins when held long enough, else the tap runs. With a duration of 0.5, holding
  // for 0.6 runs the long press and 0.2 the tap. The function is copied because the action may
  // rebuild the tree and destroy `g`.
  std::function<void()> action =
      g->gestures.longPress && seconds >= g->gestures.longPressDuration ? g->gestures.longPress : g->gestures.tap;
  action();
  update(size_);
  return Status{};
}

Status ViewHost::drag(std::string_view identifier, Size translation, int steps) {
  std::vector<Node*> ancestors;
  Node* n = findById(root_.get(), identifier, ancestors);
  if (!n) return Error{"no view with identifier \"" + std::string(identifier) + "\""};
  if (!std::isfinite(translation.width) || !std::isfinite(translation.height)) {
    return Error{"drag translation must be finite"};
  }
  Node* g = findGesture(n, ancestors, [](Node& x) { return x.gestures.dragChanged || x.gestures.dragEnded; });
  if (!g) return Error{"nothing to drag at \"" + std::string(identifier) + "\""};
  double distance = std::hypot(translation.width, translation.height);
  // Checked on the whole distance up front, so a drag that is too short fails without calling
  // either action.
  if (distance < g->gestures.dragMinimumDistance) {
    return Error{"drag shorter than the gesture's minimum distance"};
  }
  Gestures gestures = g->gestures;  // the tree is rebuilt while dragging
  // The drag starts at the centre of the named view, which need not be the node that owns the
  // gesture.
  Point start = n->frame.center();
  steps = std::max(1, steps);
  DragValue v;
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    v = DragValue{start, {start.x + translation.width * t, start.y + translation.height * t},
                  {translation.width * t, translation.height * t}};
    // The first steps may fall short of the minimum and are not reported. A move of 100 points in
    // 4 steps with a minimum of 30 skips 25 and reports 50, 75 and 100.
    if (std::hypot(v.translation.width, v.translation.height) < gestures.dragMinimumDistance) continue;
    if (gestures.dragChanged) gestures.dragChanged(v);
    update(size_);
  }
  // The last step has t = 1, so `v` holds the full translation here, even if there is no action
  // for the steps in between.
  if (gestures.dragEnded) gestures.dragEnded(v);
  update(size_);
  return Status{};
}

Status ViewHost::pressDown(std::string_view identifier) {
  std::vector<Node*> ancestors;
  Node* n = findById(root_.get(), identifier, ancestors);
  if (!n) return Error{"no view with identifier \"" + std::string(identifier) + "\""};
  Node* g = findGesture(n, ancestors, [](Node& x) { return static_cast<bool>(x.gestures.tap) || x.intent || x.linkURL; });
  if (!g) return Error{"nothing to press at \"" + std::string(identifier) + "\""};
  // The path is stored, not the node, because the update below replaces the tree. It stays pressed
  // until `releasePress` or a tap by identifier; no action runs here.
  state_->pressedPath = g->path;
  state_->dirty = true;
  update(size_);
  return Status{};
}

void ViewHost::releasePress() {
  if (!state_->pressedPath) return;
  state_->pressedPath.reset();
  state_->dirty = true;
  update(size_);
}

Status ViewHost::scroll(std::string_view identifier, double delta) {
  std::vector<Node*> ancestors;
  Node* n = findById(root_.get(), identifier, ancestors);
  if (!n) return Error{"no view with identifier \"" + std::string(identifier) + "\""};
  if (!std::isfinite(delta)) return Error{"scroll distance must be finite"};
  // Scrollable nodes are recognised by their scroll watch. The new offset is counted from the one
  // in the current tree and stored under the node's path for the next build to pick up.
  Node* s = findGesture(n, ancestors, [](Node& x) { return static_cast<bool>(x.scrollWatch); });
  if (!s) return Error{"nothing to scroll at \"" + std::string(identifier) + "\""};
  state_->scrollOffsets[s->path] = s->scrollOffset + delta;
  state_->dirty = true;
  update(size_);
  return Status{};
}

bool ViewHost::isAnimating() const { return state_->animating(); }

void ViewHost::settle() {
  // The update has to follow, as settling only switches the motions off; the rebuilt tree then
  // shows the targets.
  state_->settle();
  update(size_);
}

const std::vector<Transaction>& ViewHost::transactions() const { return state_->transactions; }

// ---- Drawing ----------------------------------------------------------------------------------

Status ViewHost::draw(void* cairo) const {
  auto* cr = static_cast<cairo_t*>(cairo);
  if (root_) {
    DrawContext dc{cr};
    // On a bitmap (a band of a rendering, say), what lies wholly outside its pixels is not
    // drawn; vector outputs keep every node.
    if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // The clip is given in the context's own coordinates, so it is mapped to device pixels
      // before being used as the visible box. Without a plain box as the result, `dc.visible`
      // keeps its default.
      cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
      const Ink device = deviceInk(cr, Rect(x0, y0, x1 - x0, y1 - y0));
      if (device.extent == Ink::Extent::box) dc.visible = device.box;
    }
    root_->draw(dc);
  }
  // A cairo context keeps its first error and ignores later drawing, so a single check at the end
  // covers all the nodes.
  cairo_status_t st = cairo_status(cr);
  if (st != CAIRO_STATUS_SUCCESS) return Error{std::string("drawing failed: ") + cairo_status_to_string(st)};
  return Status{};
}

namespace {
constexpr double kMaxPixels = 16384;

Status checkScale(double scale, Size size, int& w, int& h) {
  if (!std::isfinite(scale) || scale <= 0) return Error{"scale must be a finite, positive number"};
  // Rounded up so that a partly covered last pixel is kept: 33.3 points at scale 3 are 99.9, hence
  // 100 pixels. The limit is tested on the doubles, before the conversion to int could overflow,
  // and an empty size still gives one pixel.
  double pw = std::ceil(size.width * scale), ph = std::ceil(size.height * scale);
  if (pw > kMaxPixels || ph > kMaxPixels) return Error{"rendering larger than 16384 pixels per side"};
  w = std::max(1, static_cast<int>(pw));
  h = std::max(1, static_cast<int>(ph));
  return Status{};
}

// Draws `host` at `scale` into `rows` rows of `width` pixels, `stride` bytes apart and cleared:
// the picture's rows from `top` on.
Status drawRows(const ViewHost& host, double scale, int top, int width, int rows, int stride, std::uint8_t* pixels) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, rows, stride);
  // Views see the whole picture's device coordinates, whichever rows are drawn.
  cairo_surface_set_device_offset(surface, 0, -top);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  Status s = host.draw(cr);
  cairo_destroy(cr);
  // The surface borrows `pixels` from the caller; the flush makes sure that pending drawing has
  // reached them before the surface goes away.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return s;
}

}  // namespace

Status ViewHost::render(double scale, Bitmap& out) const {
  int w = 0, h = 0;
  if (Status s = checkScale(scale, size_, w, h); !s) return s;
  out.width = w;
  out.height = h;
  out.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  // Zero bytes are fully transparent pixels, the state `drawRows` expects. `assign` reuses the
  // capacity already reserved, which `pngData` relies on to keep a single buffer.
  out.data.assign(static_cast<size_t>(out.stride) * static_cast<size_t>(h), 0);
  return drawRows(*this, scale, 0, w, h, out.stride, out.data.data());
}

Color Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // cairo stores each pixel as one native-endian word with alpha in the top byte, so the word is
  // copied out whole rather than read by byte.
  std::uint32_t px = 0;
  std::memcpy(&px, data.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, 4);
  double a = ((px >> 24) & 0xFF) / 255.0;
  // Colours are stored multiplied by alpha and are divided back here: alpha 128 with red 64 gives
  // about 0.5. The cap at 1 absorbs rounding, and a clear pixel has no colour to recover, so it
  // gives 0.
  auto un = [&](std::uint32_t v) { return a > 0 ? std::min(1.0, (v & 0xFF) / 255.0 / a) : 0.0; };
  return Color::rgb(un(px >> 16), un(px >> 8), un(px), a);
}

namespace {

// Straight-alpha RGBA from premultiplied native ARGB, by table: one lookup per channel instead
// of a division.
const std::uint8_t* unpremultiplyTable() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(256 * 256);
    for (std::uint32_t a = 1; a < 256; ++a) {
      // The entry at a * 256 + v is v * 255 / a, rounded by adding half of a: for a = 128 and v =
      // 64 it is 16384 / 128 = 128. Values above their alpha are capped at 255, and the row for
      // alpha 0 stays zero.
      for (std::uint32_t v = 0; v < 256; ++v) t[a * 256 + v] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
    }
    return t;
  }();
  return table.data();
}

// Bytes in file order R, G, B, A, as one little-endian word. Opaque and clear pixels, most of
// a rendering, need no table.
inline std::uint32_t straightRGBA(std::uint32_t px, const std::uint8_t* table) {
  const std::uint32_t a = px >> 24;
  // For example 0xFF102030 becomes 0xFF302010, whose bytes in little-endian memory are 10 20 30
  // FF.
  if (a == 255) {
    // 0xAARRGGBB to 0xAABBGGRR.
    return (px & 0xFF00FF00U) | ((px >> 16) & 0xFFU) | ((px & 0xFFU) << 16);
  }
  if (a == 0) return 0;
  const std::uint8_t* t = table + a * 256;
  return static_cast<std::uint32_t>(t[(px >> 16) & 0xFF]) | static_cast<std::uint32_t>(t[(px >> 8) & 0xFF]) << 8 |
         static_cast<std::uint32_t>(t[px & 0xFF]) << 16 | a << 24;
}

// Four pixels at a time, in the vector unit: their straight RGBA words, opaque and clear pixels
// converted by shifts and masks; `translucent` marks those partly transparent (they need the table).
using Words = std::uint32_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(16)));

inline Words opaqueRGBA(Words px, Words& translucent) {
  const Words a = px >> 24;
  // One unsigned comparison does both tests: alpha 0 wraps round to the largest value and 255
  // becomes 254, so neither is below 254, while 1 to 254 become 0 to 253. The result is or-ed in
  // so that one test can cover several calls.
  translucent |= std::bit_cast<Words>(a - 1 < 254);  // 0 < alpha < 255
  const Words swapped = (px & 0xFF00FF00U) | ((px >> 16) & 0xFFU) | ((px & 0xFFU) << 16);
  // Lanes with alpha 0 are cleared completely, matching what `straightRGBA` returns for them.
  return swapped & ~std::bit_cast<Words>(a == 0);
}

inline bool anyLane(Words mask) {
#ifdef __SSE2__
  return _mm_movemask_epi8(std::bit_cast<__m128i>(mask)) != 0;
#else
  return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// One row as a PNG scanline: the filter byte (1, "sub": each byte less the same byte of the pixel
// to its left, which turns flat interface colours into runs of zeros), then the pixels. The row
// is converted into `straight` (4 * `width` bytes) first, so `dst` may overlap `src` (in-place
// use).
void filterRow(const std::uint8_t* src, int width, std::uint8_t* dst, const std::uint8_t* table,
               std::uint8_t* straight) {
  int x = 0;
  // Eight pixels are converted as if none were translucent. If one is, all eight are redone from
  // `src` through the table, which is still possible because `dst` has not been written yet. The
  // loop after this one takes the up to seven pixels left over.
  for (; x + 8 <= width; x += 8) {
    Words first, second, translucent{};
    std::memcpy(&first, src + static_cast<std::size_t>(x) * 4, 16);
    std::memcpy(&second, src + static_cast<std::size_t>(x) * 4 + 16, 16);
    first = opaqueRGBA(first, translucent);
    second = opaqueRGBA(second, translucent);
    std::memcpy(straight + static_cast<std::size_t>(x) * 4, &first, 16);
    std::memcpy(straight + static_cast<std::size_t>(x) * 4 + 16, &second, 16);
    if (anyLane(translucent)) {
      for (int k = x; k < x + 8; ++k) {
        std::uint32_t one = 0;
        std::memcpy(&one, src + static_cast<std::size_t>(k) * 4, 4);
        one = straightRGBA(one, table);
        std::memcpy(straight + static_cast<std::size_t>(k) * 4, &one, 4);
      }
    }
  }
  for (; x < width; ++x) {
    std::uint32_t px = 0;
    std::memcpy(&px, src + static_cast<std::size_t>(x) * 4, 4);
    px = straightRGBA(px, table);
    std::memcpy(straight + static_cast<std::size_t>(x) * 4, &px, 4);
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * 4;
  dst[0] = 1;
  // The first pixel has no left neighbour, and the filter counts missing bytes as 0, so it is
  // stored unchanged.
  for (std::size_t i = 0; i < std::min<std::size_t>(4, bytes); ++i) dst[1 + i] = straight[i];
  std::size_t i = 4;
  for (; i + 16 <= bytes; i += 16) {
    Bytes here, left;
    std::memcpy(&here, straight + i, 16);
    // The left neighbour is read from the unfiltered copy, since the filter is defined on original
    // bytes, not on differences. Subtraction wraps modulo 256: 5 after 10 gives 251, which a
    // decoder adds back to 5.
    std::memcpy(&left, straight + i - 4, 16);
    const Bytes difference = here - left;
    std::memcpy(dst + 1 + i, &difference, 16);
  }
  for (; i < bytes; ++i) dst[1 + i] = static_cast<std::uint8_t>(straight[i] - straight[i - 4]);
}

// The `height` rows of `width` pixels `stride` bytes apart from `src` as scanlines packed from
// `dst`, which may be `src` itself: scanlines longer than the rows are filtered bottom up, so that
// each reaches past its own row only into rows already converted; others top down.
void filterRows(const std::uint8_t* src, std::size_t stride, int width, int height, std::uint8_t* dst) {
  const std::uint8_t* table = unpremultiplyTable();
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> straight(rowBytes);
  auto row = [&](int y) {
    filterRow(src + static_cast<std::size_t>(y) * stride, width, dst + static_cast<std::size_t>(y) * rowBytes, table,
              straight.data());
  };
  // At width 100 a row of pixels takes 400 bytes and a scanline 401. Working in place, row 2 is
  // written to bytes 802 to 1202 while the unread rows 0 and 1 still lie in 0 to 799. Going top
  // down would overwrite the start of row 1 with the end of row 0.
  if (rowBytes > stride) {
    for (int y = height - 1; y >= 0; --y) row(y);
  } else {
    for (int y = 0; y < height; ++y) row(y);
  }
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // PNG stores integers with the most significant byte first: 300 is written as 00 00 01 2C.
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// A chunk's length and type; its data follows, then `closeChunk`.
void openChunk(std::vector<std::uint8_t>& out, const char (&type)[5]) {
  // The length is not known yet, so zeros hold its place until `closeChunk`. Only four characters
  // of `type` are copied, leaving out the terminating zero.
  putU32(out, 0);
  out.insert(out.end(), type, type + 4);
}

// Fills in the length of the chunk opened at `start` and appends the CRC of its type and data.
void closeChunk(std::vector<std::uint8_t>& out, std::size_t start) {
  // `start` is an offset and not a pointer, because the vector may have been reallocated since.
  // The 8 bytes of length and type are not counted in the length, while the CRC takes in the type
  // but not the length field, hence the 4.
  auto length = static_cast<std::uint32_t>(out.size() - start - 8);
  for (int k = 0; k < 4; ++k) out[start + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  putU32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + start + 4, out.size() - start - 4)));
}

// DEFLATE writes Huffman codes from their last bit.
constexpr std::uint32_t reversed(std::uint32_t code, int bits) {
  std::uint32_t r = 0;
  // For instance the 8-bit code 00110000 of literal 0 becomes 00001100, whose lowest bit `put`
  // sends first.
  for (int k = 0; k < bits; ++k) r |= ((code >> k) & 1U) << (bits - 1 - k);
  return r;
}

// Fixed literal/length codes: 0-143 in 8 bits, 144-255 in 9, 256-279 in 7, 280-287 in 8.
struct LiteralCode {
  // Already reversed, so that `put` can use it as it is.
  std::uint16_t bits;
  std::uint8_t length;
};
constexpr std::array<LiteralCode, 288> kLiteralCodes = [] {
  std::array<LiteralCode, 288> t{};
  for (std::uint32_t s = 0; s < 288; ++s) {
    std::uint32_t code = 0;
    int length = 0;
    // Each range continues from its own first code: literal 144 is 0x190 in 9 bits, and symbol
    // 256, the end of the block, is seven zero bits.
    if (s < 144) code = 0x30 + s, length = 8;
    else if (s < 256) code = 0x190 + (s - 144), length = 9;
    else if (s < 280) code = s - 256, length = 7;
    else code = 0xC0 + (s - 280), length = 8;
    t[s] = {static_cast<std::uint16_t>(reversed(code, length)), static_cast<std::uint8_t>(length)};
  }
  return t;
}();

// Renders are mostly flat colour: after the "sub" filter, long runs of zeros and of repeated
// pixel steps, and rows that repeat the row above. A general-purpose compressor spends its time
// hashing every byte of those runs; this encoder looks only for them (a match with the pixel to
// the left or with the row above) and writes one DEFLATE block with the fixed Huffman codes.
// Lossless and standard; a little larger than a searching compressor, several times faster.
class RunDeflater {
 public:
  // Writes the stream's header at once and keeps a reference to `out`, which must outlive the
  // encoder. Matches with the row above are switched off by `above_` = 0 when a row is too long:
  // width 8191 gives 32765 bytes and still fits, 8192 gives 32769 and does not.
  RunDeflater(std::vector<std::uint8_t>& out, std::size_t rowBytes)
      : out_(out),
        above_(rowBytes <= 32768 ? rowBytes : 0),  // the row above is usable only within the 32 KiB window
        left_(distanceCode(4)),
        up_(above_ ? distanceCode(above_) : DistanceCode{}) {
    put(0x78, 8);  // zlib: deflate, 32 KiB window
    put(0x01, 8);
    // Sent lowest bit first: a 1 for the last block, then the type 01 for fixed codes.
    put(0b011, 3);  // the last block, fixed codes
  }

  // All the scanlines at once.
  void compress(const std::uint8_t* data, std::size_t size) {
    // Encodes straight from the caller's memory and leaves the window empty, so `finish` finds
    // nothing left to encode and only closes the stream. It is meant for a fresh encoder, in place
    // of `next` and `write`.
    adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, data, size));
    encode(data, 0, size, size);
    finish();
  }

  // Room for the next `size` bytes of the stream, for a rendering that arrives in bands: the
  // caller writes them there, then calls `write`. Only the bytes a match may still reach back to
  // are kept ahead of them.
  std::uint8_t* next(std::size_t size) {
    // Keeps one row, or at least the 4 bytes of the pixel to the left, before the next byte to
    // encode; the inner `min` stops the subtraction at the stream's start. With rows of 401 bytes
    // and `position_` 1000, bytes from 599 on are moved to the front, including those not encoded
    // yet.
    const std::size_t keepFrom = position_ - std::min(position_, std::max<std::size_t>(above_, 4));
    const std::size_t kept = windowStart_ + windowLength_ - keepFrom;
    if (kept > 0) std::memmove(window_.data(), window_.data() + (keepFrom - windowStart_), kept);
    windowStart_ = keepFrom;
    windowLength_ = kept;
    // Growing may move the window, so a pointer from an earlier call must not be used any more.
    // The buffer does not shrink, so equal bands reuse it.
    if (window_.size() < kept + size) window_.resize(kept + size);
    return window_.data() + kept;
  }

  // The `size` bytes written at `next`: what needs no byte beyond them is encoded now. The
  // stream is the same as `compress` of all the bands at once.
  void write(std::size_t size) {
    adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, window_.data() + windowLength_, size));
    windowLength_ += size;
    const std::size_t end = windowStart_ + windowLength_;
    // Stops where fewer than 258 bytes remain, so that no match is cut short by the end of a band.
    // With 3208 bytes so far, encoding may start a match up to position 2950, whose longest match
    // ends exactly at the last byte; the rest waits for the next band or `finish`.
    if (end >= kMaxMatch) encode(window_.data(), windowStart_, end - kMaxMatch + 1, end);
  }

  // After the last `write`.
  void finish() {
    const std::size_t end = windowStart_ + windowLength_;
    // No more bytes will come, so the tail that `write` held back is encoded now with matches
    // limited by the real end.
    if (position_ < end) encode(window_.data(), windowStart_, end, end);
    putLiteral(256);  // end of block
    // The block may end inside a byte; zero bits fill it up, since the checksum has to start at a
    // byte boundary. With 13 bits held, 3 more are added.
    if (count_ > 0) put(0, (8 - count_ % 8) % 8);
    flushBytes();
    // The zlib format ends with the Adler-32 of the uncompressed bytes, most significant byte
    // first.
    for (int k = 3; k >= 0; --k) out_.push_back(static_cast<std::uint8_t>(adler_ >> (8 * k)));
  }

 private:
  static constexpr std::size_t kMaxMatch = 258;

  // Encodes from `position_` up to `stop` (a match may run past it, never past `size`); `data`
  // holds the stream's bytes from position `start`, back to a row before `position_`.
  void encode(const std::uint8_t* data, std::size_t start, std::size_t stop, std::size_t size) {
    std::size_t i = position_;
    while (i < stop) {
      // Most bytes that match neither neighbour for three bytes are literals: told from four
      // bytes at a time, without measuring either match.
      if (i >= 4 && i + 4 <= size) {
        const std::uint8_t* here = data + (i - start);
        const std::uint32_t next = load32(here);
        // A match needs at least three bytes, so if one of the first three differs from both the
        // pixel to the left and the row above, this byte can only be a literal.
        if (((next ^ load32(here - 4)) & kFirstThree) != 0 &&
            (!above_ || i < above_ || ((next ^ load32(here - above_)) & kFirstThree) != 0)) {
          putLiteral(*here);
          ++i;
          continue;
        }
      }
      std::size_t run = 0;
      const DistanceCode* distance = &left_;
      if (i >= 4) run = matchLength(data, i - start, 4, size - start);
      if (above_ && i >= above_ && run < kMaxMatch) {
        std::size_t fromAbove = matchLength(data, i - start, above_, size - start);
        // On a tie the left neighbour wins because its distance is cheaper: 4 takes 5 bits, while
        // a row of 401 bytes takes 12.
        if (fromAbove > run) run = fromAbove, distance = &up_;
      }
      // Three bytes is the shortest match DEFLATE can express; anything shorter goes out as a
      // literal.
      if (run >= 3) {
        putLength(run);
        put(distance->bits, distance->length);
        i += run;
      } else {
        putLiteral(data[i - start]);
        ++i;
      }
    }
    // May lie beyond `stop` when the last match ran past it; the next call continues from there.
    position_ = i;
  }

  static std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
  }
  // The bits of a `load32` word that hold its first three bytes.
  static constexpr std::uint32_t kFirstThree = std::endian::native == std::endian::little ? 0x00FFFFFFU : 0xFFFFFF00U;

  static std::size_t matchLength(const std::uint8_t* data, std::size_t i, std::size_t distance, std::size_t size) {
    // The compared ranges may overlap, which DEFLATE allows: at distance 4, a long stretch of one
    // repeated pixel step is a single match of up to 258 bytes. Callers check that at least
    // `distance` bytes precede `i`.
    const std::size_t limit = std::min<std::size_t>(258, size - i);
    std::size_t n = 0;
#ifdef __SSE2__
    while (n + 16 <= limit) {
      __m128i a, b;
      std::memcpy(&a, data + i + n, 16);
      std::memcpy(&b, data + i + n - distance, 16);
      // Each equal byte gives a 1 bit; inverted, the lowest set bit marks the first difference. If
      // bytes 0 to 4 agree and byte 5 does not, the count of trailing zeros is 5.
      const auto differing = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFU;
      if (differing != 0) return n + static_cast<std::size_t>(__builtin_ctz(differing));
      n += 16;
    }
#endif
    while (n + 8 <= limit) {
      std::uint64_t a = 0, b = 0;
      std::memcpy(&a, data + i + n, 8);
      std::memcpy(&b, data + i + n - distance, 8);
      if (a != b) return n + static_cast<std::size_t>(__builtin_ctzll(a ^ b) / 8);
      n += 8;
    }
    while (n < limit && data[i + n] == data[i + n - distance]) ++n;
    return n;
  }

  void putLiteral(std::uint32_t symbol) { put(kLiteralCodes[symbol].bits, kLiteralCodes[symbol].length); }

  // A length (3 to 258) as its code and extra bits.
  void putLength(std::size_t length) {
    static const std::uint16_t base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const std::uint8_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Maps each length to the last entry of `base` not above it, worked out once. Length 258 gets
    // its own entry without extra bits.
    static const std::array<std::uint8_t, 259> codeOf = [] {
      std::array<std::uint8_t, 259> t{};
      int k = 0;
      for (std::size_t n = 3; n <= 258; ++n) {
        while (k < 28 && base[k + 1] <= n) ++k;
        t[n] = static_cast<std::uint8_t>(k);
      }
      return t;
    }();
    const int k = codeOf[length];
    // Length symbols start at 257, after the literals and the end of block. Length 20 falls under
    // base 19, entry 12, so symbol 269 is sent, followed by the value 1 in 2 extra bits. Extra
    // bits, unlike the codes, are not reversed.
    putLiteral(257 + static_cast<std::uint32_t>(k));
    if (extra[k]) put(static_cast<std::uint32_t>(length - base[k]), extra[k]);
  }

  // A distance (1 to 32768) as its fixed 5-bit code and extra bits, ready to put.
  struct DistanceCode {
    // The reversed code lies in the low 5 bits with the extra bits above, so one `put` sends both.
    std::uint32_t bits = 0;
    int length = 0;
  };
  static DistanceCode distanceCode(std::size_t distance) {
    static const std::uint16_t base[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const std::uint8_t extra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // The search ends at the latest at entry 0, whose base is 1, so the distance must be at least
    // 1.
    int k = 29;
    while (base[k] > distance) --k;
    // Distance 401 falls under base 385, entry 17: the code 10001 reads the same reversed, and the
    // remainder 16 goes above it in 7 extra bits, 12 bits in all.
    return {reversed(static_cast<std::uint32_t>(k), 5) | static_cast<std::uint32_t>(distance - base[k]) << 5, 5 + extra[k]};
  }

  // Codes are at most 18 bits: the buffer never holds more than 49.
  void put(std::uint32_t bits, int length) {
    // New bits go above those already held, so `bits` must have nothing set beyond `length`. At
    // most 31 bits are held before a call.
    buffer_ |= static_cast<std::uint64_t>(bits) << count_;
    count_ += length;
    if (count_ >= 32) {
      // Four whole bytes move at a time, lowest first, into a fixed array that is appended to
      // `out_` only when full. This spares the vector a growth check for each byte.
      if (pendingSize_ + 4 > pending_.size()) flushPending();
      for (int k = 0; k < 4; ++k) pending_[pendingSize_ + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(buffer_ >> (8 * k));
      pendingSize_ += 4;
      buffer_ >>= 32;
      count_ -= 32;
    }
  }

  // Every whole byte of the bit buffer, then the bytes kept back, into `out_`.
  void flushBytes() {
    // The kept-back bytes are older than those in the bit buffer and have to be written first.
    flushPending();
    while (count_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }

  void flushPending() {
    out_.insert(out_.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
    pendingSize_ = 0;
  }

  std::vector<std::uint8_t>& out_;
  // The lowest `count_` bits are waiting to be written; the next to go out is bit 0.
  std::uint64_t buffer_ = 0;
  int count_ = 0;
  std::array<std::uint8_t, 4096> pending_;  // coded bytes not yet appended to `out_`
  std::size_t pendingSize_ = 0;
  // Length of a scanline, which is the distance to the row above, or 0 when that is out of reach.
  // It must be declared before `up_`, whose initialiser reads it.
  std::size_t above_;
  DistanceCode left_, up_;
  // Adler-32 starts from 1 by definition, not from 0.
  std::uint32_t adler_ = 1;
  std::size_t position_ = 0;       // the next stream position to encode
  std::vector<std::uint8_t> window_;  // `windowLength_` bytes from `windowStart_` on, when written in bands
  std::size_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

// Starts a PNG of `width` x `height` pixels, 8-bit RGBA, in `out`: the signature, the header and
// the opening of the image data chunk, whose start it returns for `endPNG`.
std::size_t beginPNG(std::vector<std::uint8_t>& out, int width, int height) {
  out.clear();
  const std::size_t size = static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * 4);
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
  std::size_t chunk = out.size();
  openChunk(out, "IHDR");
  putU32(out, static_cast<std::uint32_t>(width));
  putU32(out, static_cast<std::uint32_t>(height));
  const std::uint8_t header[] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, per-row filters, no interlace
  out.insert(out.end(), std::begin(header), std::end(header));
  closeChunk(out, chunk);
  chunk = out.size();
  openChunk(out, "IDAT");
  // Only an estimate to avoid repeated growth; a picture that compresses less well makes the
  // vector grow as usual.
  out.reserve(out.size() + size / 8 + 64);
  return chunk;
}

// Closes the image data chunk that `beginPNG` opened at `chunk`, once its stream is complete.
Status endPNG(std::vector<std::uint8_t>& out, std::size_t chunk) {
  // PNG limits a chunk's length to 2^31 - 1 bytes. On failure `out` is emptied, so no
  // half-finished picture is left in it.
  if (out.size() - chunk - 8 > 0x7FFFFFFF) {
    out.clear();
    return Error{"PNG encoding failed"};
  }
  closeChunk(out, chunk);
  chunk = out.size();
  openChunk(out, "IEND");
  closeChunk(out, chunk);
  out.shrink_to_fit();
  return Status{};
}

// The PNG of `height` scanlines already filtered (1 + 4 * `width` bytes each), 8-bit RGBA.
Status writePNGStream(const std::uint8_t* rows, int width, int height, std::vector<std::uint8_t>& out) {
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
  const std::size_t chunk = beginPNG(out, width, height);
  RunDeflater(out, rowBytes).compress(rows, static_cast<std::size_t>(height) * rowBytes);
  return endPNG(out, chunk);
}

// Whether a node draws from pixels beyond the part being drawn (a shadow or blur blurs its
// neighbours in, a backdrop reads what lies beneath): such a tree is drawn whole, never in bands.
bool readsNeighbouringPixels(const Node& node) {
  if (std::strcmp(node.kind(), "Backdrop") == 0) return true;
  for (const Effect& e : node.effects) {
    if (e.kind == Effect::Kind::shadow || e.kind == Effect::Kind::blur) return true;
  }
  // Walks `children` rather than the shown ones, so an effect in a child that is not shown also
  // rules out bands; that costs memory but does not change the picture.
  for (const auto& child : node.children) {
    if (child && readsNeighbouringPixels(*child)) return true;
  }
  return false;
}

bool isWellFormed(const Bitmap& bitmap) {
  // The row filter reads `width` * 4 bytes from each of `height` rows, so both the stride and the
  // data must cover that.
  return bitmap.width > 0 && bitmap.height > 0 && bitmap.stride >= bitmap.width * 4 &&
         bitmap.data.size() >= static_cast<size_t>(bitmap.stride) * static_cast<size_t>(bitmap.height);
}

}  // namespace

Status encodePNG(const Bitmap& bitmap, std::vector<std::uint8_t>& out) {
  // Emptied before the check, so a failed call does not leave an earlier picture in `out`.
  out.clear();
  if (!isWellFormed(bitmap)) return Error{"empty bitmap"};
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(bitmap.width) * 4;
  std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(bitmap.height));
  filterRows(bitmap.data.data(), static_cast<std::size_t>(bitmap.stride), bitmap.width, bitmap.height, rows.data());
  return writePNGStream(rows.data(), bitmap.width, bitmap.height, out);
}

Status ViewHost::pngData(std::vector<std::uint8_t>& out, double scale) const {
  int w = 0, h = 0;
  if (Status s = checkScale(scale, size_, w, h); !s) return s;
  // The rendering is filtered where it lies, each scanline one byte longer than its row of
  // pixels: no second picture-sized buffer.
  Bitmap bitmap;
  const auto stride = static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w));
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(w) * 4;
  // Reserves for the larger of the two layouts, so neither the rendering nor the later `resize`
  // reallocates. For 100 x 50 pixels the rows take 20000 bytes and the scanlines 20050.
  bitmap.data.reserve(std::max(stride, rowBytes) * static_cast<std::size_t>(h));
  if (Status s = render(scale, bitmap); !s) return s;
  if (!isWellFormed(bitmap) || bitmap.width != w || static_cast<std::size_t>(bitmap.stride) != stride) {
    return Error{"empty bitmap"};
  }
  bitmap.data.resize(std::max(bitmap.data.size(), rowBytes * static_cast<std::size_t>(h)));
  filterRows(bitmap.data.data(), stride, w, h, bitmap.data.data());
  return writePNGStream(bitmap.data.data(), w, h, out);
}

Status ViewHost::pngDataInBands(std::vector<std::uint8_t>& out, double scale, int bandRows) const {
  int w = 0, h = 0;
  if (Status s = checkScale(scale, size_, w, h); !s) return s;
  // One band would cover the whole picture, or some node needs pixels outside its band: then the
  // picture is rendered in one piece. A band height below 1 takes this way too.
  if (bandRows < 1 || bandRows >= h || (root_ && readsNeighbouringPixels(*root_))) return pngData(out, scale);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(w) * 4;
  // A band is a few hundred kilobytes: kept from picture to picture (taken, so that a picture
  // drawn while drawing one gets its own), instead of fresh memory that faults its pages in.
  thread_local std::vector<std::uint8_t> keptBand;
  std::vector<std::uint8_t> pixels = std::move(keptBand);
  pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bandRows));
  constexpr int kRowsAtOnce = 8;
  const std::size_t chunk = beginPNG(out, w, h);
  RunDeflater deflater(out, rowBytes);
  for (int top = 0; top < h; top += bandRows) {
    // The last band may be shorter: 100 rows in bands of 32 are drawn as 32, 32, 32 and 4.
    const int rows = std::min(bandRows, h - top);
    // The buffer still holds the previous band or picture, and views draw over what is there, so
    // it has to be cleared each time.
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    if (Status s = drawRows(*this, scale, top, w, rows, stride, pixels.data()); !s) {
      out.clear();
      return s;
    }
    // A few rows at a time: the encoder's window stays small enough for the allocator to reuse
    // its memory, instead of fresh pages faulted in for every picture.
    for (int row = 0; row < rows; row += kRowsAtOnce) {
      const int n = std::min(kRowsAtOnce, rows - row);
      const std::size_t bytes = rowBytes * static_cast<std::size_t>(n);
      filterRows(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride),
                 static_cast<std::size_t>(stride), w, n, deflater.next(bytes));
      deflater.write(bytes);
    }
  }
  // Writes the held-back tail and the checksum, which belong to the image data chunk, so it must
  // come before `endPNG` closes that chunk.
  deflater.finish();
  keptBand = std::move(pixels);
  return endPNG(out, chunk);
}

Status ViewHost::writePNG(const std::string& path, double scale) const {
  std::vector<std::uint8_t> bytes;
  // The picture is encoded before the file is opened, so a rendering error leaves an existing file
  // untouched.
  if (Status s = pngData(bytes, scale); !s) return s;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Error{"cannot write " + path};
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Buffered bytes may reach the disk only on closing, so the result of `fclose` counts as part of
  // the writing.
  bool closed = std::fclose(f) == 0;
  if (written != bytes.size() || !closed) return Error{"cannot write " + path};
  return Status{};
}

Status ViewHost::pixel(double scale, int x, int y, Color& out) const {
  Bitmap bitmap;
  // Renders the whole picture for one pixel; to read many, render once and use `Bitmap::pixel`.
  if (Status s = render(scale, bitmap); !s) return s;
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return Error{"pixel outside the rendering"};
  out = bitmap.pixel(x, y);
  return Status{};
}

Status ViewHost::writeSVG(const std::string& path) const {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), size_.width, size_.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Error{"cannot write " + path};
  }
  cairo_t* cr = cairo_create(surface);
  Status s = draw(cr);
  cairo_destroy(cr);
  // Finishing writes the remaining output, so write errors can show up only afterwards; the status
  // is checked then and replaces `s` only if drawing itself succeeded.
  cairo_surface_finish(surface);
  if (s && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) s = Error{"cannot write " + path};
  cairo_surface_destroy(surface);
  return s;
}

Status ViewHost::writePDF(const std::string& path) const {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), size_.width, size_.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Error{"cannot write " + path};
  }
  cairo_t* cr = cairo_create(surface);
  Status s = draw(cr);
  // Emits the drawn content as the document's single page before the surface is finished.
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (s && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) s = Error{"cannot write " + path};
  cairo_surface_destroy(surface);
  return s;
}

namespace {
std::unique_ptr<Node> buildDetached(const View& view, const EnvironmentValues& environment) {
  if (!view.node()) return nullptr;
  // Only the environment is set: there is no host state, so nothing is remembered from one call to
  // the next, and no safe area. A view without a node gives null, which the callers treat as
  // empty.
  BuildContext ctx;
  ctx.env = std::make_shared<EnvironmentValues>(environment);
  return view.node()->build(ctx);
}
}  // namespace

Size measureView(const View& view, ProposedSize proposal, const EnvironmentValues& environment) {
  std::unique_ptr<Node> n = buildDetached(view, environment);
  return n ? n->sizeThatFits(proposal) : Size{};
}

Size measureText(const Text& text, ProposedSize proposal, const EnvironmentValues& environment) {
  return measureView(text, proposal, environment);
}

Status drawView(const View& view, const Rect& rect, void* cairoContext, const EnvironmentValues& environment) {
  auto* cr = static_cast<cairo_t*>(cairoContext);
  if (!cr) return Error{"no drawing context"};
  std::unique_ptr<Node> n = buildDetached(view, environment);
  if (!n) return Status{};
  // The view is offered the rectangle's size but keeps the size it chooses, and is centred with
  // that. No clip is set here, so a larger view can draw beyond `rect`.
  Size s = n->sizeThatFits(ProposedSize::of(rect.size));
  n->place(Rect(alignedOrigin(rect, s, Alignment::center(), environment.layoutDirection), s));
  DrawContext dc{cr};
  n->draw(dc);
  cairo_status_t st = cairo_status(cr);
  if (st != CAIRO_STATUS_SUCCESS) return Error{std::string("drawing failed: ") + cairo_status_to_string(st)};
  return Status{};
}

std::string dumpLayout(const View& view, Size size, EnvironmentValues environment) {
  // Uses a host of its own for the one call, so view state starts from its initial values, and
  // appear and change callbacks run as in any update.
  ViewHost host(view, std::move(environment));
  host.update(size);
  return host.dump();
}

Status renderPNG(const View& view, Size size, double scale, const std::string& path, EnvironmentValues environment) {
  ViewHost host(view, std::move(environment));
  host.update(size);
  return host.writePNG(path, scale);
}

}  // namespace platform::ui
