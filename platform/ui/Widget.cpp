/*
 * Implements the widget modifiers, links and intent buttons, and the container that a host wraps
 * around a widget's content. The modifiers mostly record wishes on the nodes they wrap;
 * WidgetContainer builds the content, walks the finished tree to collect them, and turns them into
 * margins and a background. An inline family first has its tree cut down to one image and one
 * text, so the walk sees only what survives. The environment carries family, rendering mode and
 * background visibility from host to container, and the rendering mode decides the treatment
 * applied at draw time.
 */
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/ui/Internal.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::ui {

const char* familyName(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::systemSmall: return "systemSmall";
    case WidgetFamily::systemMedium: return "systemMedium";
    case WidgetFamily::accessoryCircular: return "accessoryCircular";
    case WidgetFamily::accessoryRectangular: return "accessoryRectangular";
    case WidgetFamily::accessoryInline: return "accessoryInline";
  }
  // Reached only by a value outside the enumerators. With no default label, compilers that check
  // switches can point out an enumerator added later.
  return "?";
}

const char* renderingModeName(WidgetRenderingMode mode) {
  switch (mode) {
    case WidgetRenderingMode::fullColor: return "fullColor";
    case WidgetRenderingMode::accented: return "accented";
    case WidgetRenderingMode::vibrant: return "vibrant";
  }
  return "?";
}

const char* activityFamilyName(ActivityFamily family) {
  // Any value other than small reads as "medium".
  return family == ActivityFamily::small ? "small" : "medium";
}

std::string PlatformRelease::toString() const { return std::to_string(major) + "." + std::to_string(minor); }

// The system families get 16 on each edge, the accessory families none. Unknown values also fall
// back to zero.
EdgeInsets defaultContentMargins(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::systemSmall:
    case WidgetFamily::systemMedium: return EdgeInsets::all(16);
    case WidgetFamily::accessoryCircular:
    case WidgetFamily::accessoryRectangular:
    case WidgetFamily::accessoryInline: return {};
  }
  return {};
}

// ---- Modifiers ---------------------------------------------------------------------------------

View View::containerBackground(const View& background, ContainerBackgroundPlacement) const {
  auto bg = background.node();
  return merge(*this, [bg](Node& n) {
    n.containerBackground = bg;
    // Keeps the environment of the node that asked, because the background is built later by
    // WidgetContainer, higher up the tree, and should still see the values in force here.
    n.containerBackgroundEnv = n.env;
  });
}

View View::widgetURL(std::string url) const {
  return merge(*this, [url](Node& n) { n.widgetURL = url; });
}

// WidgetContainer combines these flags with a logical or across the shown tree, so one true is
// enough and a false elsewhere can't bring the margins back.
View View::contentMarginsDisabled(bool disabled) const {
  return merge(*this, [disabled](Node& n) { n.contentMarginsDisabled = disabled; });
}

View View::widgetAccentable(bool accentable) const {
  return merge(*this, [accentable](Node& n) { n.accentable = accentable; });
}

View View::widgetAccentedRenderingMode(WidgetAccentedRenderingMode mode) const {
  return merge(*this, [mode](Node& n) { n.accentedRendering = mode; });
}

// ---- Links and intent buttons ------------------------------------------------------------------

View Link(std::string url, View label) {
  auto child = label.node();
  return makeView([child, url](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = buildControl(ctx, child, "Link", AccessibilityTrait::link);
    // A disabled link still builds its label and keeps the link trait, but carries no URL.
    if (ctx.env->isEnabled) node->linkURL = url;
    return node;
  });
}

// Reuses the plain button with an empty action, then attaches the intent to the resulting node.
// The notEnabled trait bit is tested on that node, so a disabled button ends up without an intent.
View Button(std::shared_ptr<const Intent> intent, View label) {
  return merge(Button(std::function<void()>(), std::move(label)), [intent](Node& n) {
    if ((n.accessibility.traits & static_cast<AccessibilityTraits>(AccessibilityTrait::notEnabled)) == 0) {
      n.intent = intent;
    }
  });
}

// ---- The host's container ----------------------------------------------------------------------

namespace {

// Visits a parent before its children and follows shown children only. WidgetContainer relies on
// this order to prefer the outermost background.
void visitTree(const Node* n, const std::function<void(const Node&)>& f) {
  if (!n) return;
  f(*n);
  for (const Node* c : n->shownChildren()) visitTree(c, f);
}

// One line: an image, then a text that truncates in what is left.
class InlineNode final : public Node {
 public:
  InlineNode(const BuildContext& ctx, std::unique_ptr<Node> image, std::unique_ptr<Node> text)
      : Node(ctx), hasImage_(image != nullptr), hasText_(text != nullptr) {
    if (image) children.push_back(std::move(image));
    if (text) children.push_back(std::move(text));
  }
  const char* kind() const override { return "InlineWidget"; }

 protected:
  // The image is pushed first and the text last, so front and back find them. With a single child
  // both ends are the same node, which is why the flags decide.
  Node* image() const { return hasImage_ ? children.front().get() : nullptr; }
  Node* text() const { return hasText_ ? children.back().get() : nullptr; }
  // Measures the image at its own size, then offers the text the remaining width. With 100
  // proposed and an image 20 wide, the text is offered 100 - 20 - 4 = 76; an image wider than the
  // line leaves 0, not a negative width. An unset width stays unset.
  std::pair<Size, Size> sizes(const ProposedSize& p) const {
    Size i = image() ? image()->sizeThatFits(ProposedSize{}) : Size{};
    double gap = image() && text() ? kGap : 0;
    ProposedSize rest = p;
    if (rest.width) rest.width = std::max(0.0, *rest.width - i.width - gap);
    Size t = text() ? text()->sizeThatFits(rest) : Size{};
    return {i, t};
  }
  Size computeSize(const ProposedSize& p) override {
    auto [i, t] = sizes(p);
    return {i.width + t.width + (image() && text() ? kGap : 0), std::max(i.height, t.height)};
  }
  void placeChildren(const Rect& f) override {
    auto [i, t] = sizes(ProposedSize::of(f.size));
    double x = f.minX();
    if (Node* im = image()) {
      im->place(Rect(x, f.minY() + (f.height() - i.height) / 2, i.width, i.height));
      x += i.width + (text() ? kGap : 0);
    }
    if (Node* tx = text()) tx->place(Rect(x, f.minY() + (f.height() - t.height) / 2, t.width, t.height));
  }

 private:
  static constexpr double kGap = 4;
  bool hasImage_, hasText_;
};

// Takes the first shown node of `kind` out of the tree.
std::unique_ptr<Node> takeFirst(Node& n, std::string_view kind) {
  std::vector<Node*> shown = n.shownChildren();
  for (auto& c : n.children) {
    if (std::find(shown.begin(), shown.end(), c.get()) == shown.end()) continue;
    if (c->kind() == kind) return std::move(c);
    if (auto found = takeFirst(*c, kind)) return found;
  }
  return nullptr;
}

// Consumes the built content. Only the string of the first text is kept and built afresh, so its
// old styling is lost, while the image node itself is reused.
std::unique_ptr<Node> inlineContent(BuildContext& ctx, std::unique_ptr<Node> built) {
  std::string text;
  if (built->kind() == std::string_view("Text")) {
    text = built->accessibilityText();
  } else if (auto t = takeFirst(*built, "Text")) {
    text = t->accessibilityText();
  }
  // The text has to be read before this line, since a root that is an image is moved away here.
  std::unique_ptr<Node> image = built->kind() == std::string_view("Image") ? std::move(built) : takeFirst(*built, "Image");
  auto env = std::make_shared<EnvironmentValues>(*ctx.env);
  env->font = Font::body();
  env->foreground.reset();
  env->lineLimit = 1;
  if (image) {
    // Sized and coloured by the line, not by where it stood.
    auto imageEnv = std::make_shared<EnvironmentValues>(*image->env);
    imageEnv->font = env->font;
    imageEnv->foreground.reset();
    image->env = imageEnv;
    image->effects.clear();
  }
  std::unique_ptr<Node> textNode;
  // An empty string gives no text node, so InlineNode adds no gap for it.
  if (!text.empty()) {
    BuildContext inner = ctx;
    inner.env = env;
    textNode = inner.buildChild(Text(text).node(), "inlineText");
  }
  return std::make_unique<InlineNode>(ctx, std::move(image), std::move(textNode));
}

class WidgetContainerNode final : public Node {
 public:
  WidgetContainerNode(const BuildContext& ctx, EdgeInsets margins, bool removed)
      : Node(ctx), margins_(margins), removed_(removed) {}
  const char* kind() const override { return "WidgetContainer"; }
  void describe(std::string& out) const override {
    out += std::string(" family=") + familyName(env->get<WidgetFamilyKey>());
    out += std::string(" mode=") + renderingModeName(env->get<WidgetRenderingModeKey>());
    out += " margins=(" + formatNumber(margins_.top) + ", " + formatNumber(margins_.leading) + ", " +
           formatNumber(margins_.bottom) + ", " + formatNumber(margins_.trailing) + ")";
    if (removed_) out += " background=removed";
  }
  // The content is the last child, with or without a background before it. WidgetContainer must
  // therefore push it last, and must always push one.
  Node* content() const { return children.back().get(); }
  bool hasBackground = false;
  std::optional<WidgetTreatment> treatment;

 protected:
  ProposedSize inner(const ProposedSize& p) const { return insetProposal(p, margins_); }
  Size computeSize(const ProposedSize& p) override {
    // The widget is the size the host gives it; its content sits inside the margins.
    Size c = content()->sizeThatFits(inner(p));
    // A proposed dimension is taken as it is, whatever the content needs. Without one, content 50
    // wide with margins of 16 gives 82.
    return {p.width.value_or(c.width + margins_.leading + margins_.trailing),
            p.height.value_or(c.height + margins_.top + margins_.bottom)};
  }
  void placeChildren(const Rect& f) override {
    // The background gets the full frame, while the content is centred in the inset one: a frame
    // 158 wide with margins of 16 leaves 126. Clamping at zero covers frames smaller than their
    // margins.
    if (hasBackground) children.front()->place(f);
    Rect in(f.minX() + margins_.leading, f.minY() + margins_.top,
            std::max(0.0, f.width() - margins_.leading - margins_.trailing),
            std::max(0.0, f.height() - margins_.top - margins_.bottom));
    Size c = content()->sizeThatFits(ProposedSize::of(in.size));
    content()->place(Rect(alignedOrigin(in, c, Alignment::center(), env->layoutDirection), c));
  }
  void drawContent(DrawContext& dc) override {
    const WidgetTreatment* outer = dc.treatment;
    if (treatment && treatment->vibrant) {
      // Vibrancy reads the luminance of what is finally seen, so it maps the composite.
      dc.treatment = nullptr;
      drawVibrant(dc, [&] { Node::drawContent(dc); });
    } else {
      // Points into this node's own treatment, so the previous pointer is put back before
      // returning.
      if (treatment) dc.treatment = &*treatment;
      Node::drawContent(dc);
    }
    dc.treatment = outer;
  }

 private:
  EdgeInsets margins_;
  bool removed_;
};

}  // namespace

// The work happens when the view is built, not when this function is called. Content has to be
// built before the background, because only its finished nodes tell whether there is one.
View WidgetContainer(View content, bool marginsDisabled) {
  auto child = content.node();
  return makeView([child, marginsDisabled](BuildContext& ctx) -> std::unique_ptr<Node> {
    WidgetFamily family = ctx.env->get<WidgetFamilyKey>();
    EdgeInsets margins = defaultContentMargins(family);
    // The environment always carries the family's margins, so a view that disables them can
    // still apply them where it wants.
    auto env = std::make_shared<EnvironmentValues>(*ctx.env);
    env->set<WidgetContentMarginsKey>(margins);
    // The vibrant lock screen draws light on dark: its primary colour is the dark scheme's.
    if (env->get<WidgetRenderingModeKey>() == WidgetRenderingMode::vibrant) env->colorScheme = ColorScheme::dark;
    BuildContext inner = ctx;
    inner.env = env;
    std::unique_ptr<Node> built = inner.buildChild(child, "content");
    if (!built) built = makeEmptyNode(inner);
    if (family == WidgetFamily::accessoryInline) built = inlineContent(inner, std::move(built));

    bool disabled = marginsDisabled;
    const Node* background = nullptr;
    // The first background met wins, but the margin flag is gathered from all visited nodes.
    visitTree(built.get(), [&](const Node& n) {
      disabled = disabled || n.contentMarginsDisabled;
      if (!background && n.containerBackground) background = &n;
    });
    bool shows = ctx.env->get<ShowsWidgetContainerBackgroundKey>();
    // The removed mark is set only when a background was asked for and the host hides it.
    auto node = std::make_unique<WidgetContainerNode>(inner, disabled ? EdgeInsets{} : margins,
                                                      background != nullptr && !shows);
    // The raw pointer refers to a node inside built. Moving built into the container later
    // transfers ownership without relocating that node.
    if (background && shows) {
      BuildContext bg = inner;
      bg.env = background->containerBackgroundEnv ? background->containerBackgroundEnv : env;
      bg.path = ctx.path + "/containerBackground";
      if (auto b = background->containerBackground->build(bg)) {
        b->notes.emplace_back("containerBackground");
        // Must come before the content, as front() is taken for the background. If the background
        // builds nothing, hasBackground stays false and the content is the only child.
        node->children.push_back(std::move(b));
        node->hasBackground = true;
      }
    }
    node->children.push_back(std::move(built));
    WidgetRenderingMode mode = ctx.env->get<WidgetRenderingModeKey>();
    // Full colour leaves the treatment empty, so drawContent passes on whatever treatment was
    // already active.
    if (mode != WidgetRenderingMode::fullColor) {
      node->treatment = WidgetTreatment{mode == WidgetRenderingMode::vibrant, Color::white(),
                                        ctx.env->get<WidgetAccentColorKey>()};
    }
    return node;
  });
}

}  // namespace platform::ui
