/*
 * Turns the stored state of labels, images, stacks, buttons and a refresh control into declarative
 * `ui` views, and works out how large those controls want to be. Setters that can change a size
 * also invalidate the intrinsic size, and text is drawn and measured from the same built view so
 * that the two agree. A stack asks its visible arranged views for their sizes through
 * `arrangedSize`, both to report its own size and to hand out frames. A tap goes through
 * `simulateTap`, which changes the highlight and sends events to weakly held targets and to
 * closures. A button runs its configuration handler after each change of its enabled, selected or
 * highlighted state.
 */
#include "platform/imperative/Controls.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::imperative {

namespace {

bool finite(double v) { return std::isfinite(v); }

ui::HorizontalAlignment horizontalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::center: return ui::HorizontalAlignment::center;
    case TextAlignment::right: return ui::HorizontalAlignment::trailing;
    default: return ui::HorizontalAlignment::leading;
  }
}

ui::TextAlignment multilineOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::center: return ui::TextAlignment::center;
    case TextAlignment::right: return ui::TextAlignment::trailing;
    default: return ui::TextAlignment::leading;
  }
}

// An infinite or NaN length becomes no proposal at all, so the text is measured unbounded on that
// axis.
std::optional<double> finiteOrNone(double v) {
  if (!finite(v)) return std::nullopt;
  return v;
}

}  // namespace

// ---- Label --------------------------------------------------------------------------------------

void Label::setText(std::optional<std::string> text) {
  // The comparison tells a missing text from an empty one, so going from none to "" still
  // invalidates the size, although both draw nothing.
  if (text == text_) return;
  text_ = std::move(text);
  invalidateIntrinsicContentSize();
}

ui::View Label::textView() const {
  // The colour goes on the view, not the run, so that a dynamic colour follows the appearance.
  ui::View v = ui::Text(text_.value_or("")).font(font);
  v = v.foregroundColor(textColor);
  // Zero or a negative `numberOfLines` means no limit.
  v = v.lineLimit(numberOfLines > 0 ? std::optional<int>(numberOfLines) : std::nullopt)
          .multilineTextAlignment(multilineOf(textAlignment));
  // A factor of zero or less would put no usable floor under the shrinking, so 0.05 takes its
  // place.
  if (adjustsFontSizeToFitWidth) v = v.minimumScaleFactor(minimumScaleFactor > 0 ? minimumScaleFactor : 0.05);
  return v;
}

ui::View Label::content() const {
  if (!text_ || text_->empty()) return ui::View();
  ui::Alignment alignment{horizontalOf(textAlignment), ui::VerticalAlignment::center};
  // Both maxima are infinite so that the text view grows to the label's whole frame. The alignment
  // then places the text in it: by `textAlignment` across, centred vertically.
  return textView().frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, ui::kInfinity, std::nullopt,
                                                  std::nullopt, ui::kInfinity, alignment});
}

Size Label::intrinsicContentSize() const {
  if (!text_ || text_->empty()) return {0, 0};
  std::optional<double> width;
  // The preferred width matters only to labels that may wrap. With `numberOfLines` 1 and a
  // preferred width of 200 the text is still measured unbounded; with 0 or 3 lines it wraps at
  // 200.
  if (numberOfLines != 1 && preferredMaxLayoutWidth > 0) width = preferredMaxLayoutWidth;
  ui::View v = textView();
  // Shrinking applies only against a width; unbounded, the label takes its full size.
  return measure(v.minimumScaleFactor(1), ui::ProposedSize{width, std::nullopt}, environment());
}

Size Label::sizeThatFits(Size size) const {
  if (!text_ || text_->empty()) return {0, 0};
  // Only the width is proposed, so the result may be taller than `size`. Unlike the intrinsic
  // size, this measurement keeps the minimum scale factor, because here there can be a width to
  // shrink against.
  Size s = measure(textView(), ui::ProposedSize{finiteOrNone(size.width), std::nullopt}, environment());
  // The constant of an active width or height constraint wins over both the measured value and the
  // size passed in.
  if (widthConstraint && widthConstraint->isActive()) s.width = widthConstraint->constant();
  if (heightConstraint && heightConstraint->isActive()) s.height = heightConstraint->constant();
  return s;
}

// ---- Images -------------------------------------------------------------------------------------

Image Image::named(std::string name) {
  Image i;
  i.name_ = std::move(name);
  return i;
}

// Symbols start in template mode, so they take the tint or title colour of the control that shows
// them. `withRenderingMode` gives a copy that behaves otherwise.
Image Image::systemName(std::string symbol) {
  Image i;
  i.name_ = std::move(symbol);
  i.symbol_ = true;
  i.mode_ = RenderingMode::alwaysTemplate;
  return i;
}

Image Image::fromData(const std::vector<std::uint8_t>& bytes, double scale) {
  Image i;
  // The bytes are copied once into a shared constant buffer; copies of the image, such as those of
  // `withRenderingMode`, share it.
  i.data_ = std::make_shared<const std::vector<std::uint8_t>>(bytes);
  i.scale_ = scale;
  return i;
}

// The size is only reported by `size()`. The view made from a filled image is the bare colour,
// which takes whatever frame its user gives it.
Image Image::filled(Color color, Size size) {
  Image i;
  i.fill_ = color;
  i.fillSize_ = size;
  return i;
}

Image Image::withRenderingMode(RenderingMode mode) const {
  Image i = *this;
  i.mode_ = mode;
  return i;
}

namespace {
// Data takes precedence over a symbol, and a symbol over a plain name. `scale` counts only for
// data.
ui::Image baseImage(const std::string& name, bool symbol, const std::shared_ptr<const std::vector<std::uint8_t>>& data,
                    double scale) {
  if (data) return ui::Image::fromData(*data, scale);
  if (symbol) return ui::Image::systemName(name);
  return ui::Image(name);
}
}  // namespace

ui::View Image::view() const {
  if (fill_) return ui::View(*fill_);
  // Resizable, so the image follows the frame put on it; a caller that wants the natural size has
  // to frame the view with `size()`. `size()` itself measures the base image before it is made
  // resizable.
  ui::Image img = baseImage(name_, symbol_, data_, scale_).resizable();
  if (mode_ == RenderingMode::alwaysTemplate) img = img.renderingMode(ui::ImageRenderingMode::templated);
  return img;
}

Size Image::size() const {
  if (fill_) return fillSize_;
  return measure(baseImage(name_, symbol_, data_, scale_), ui::ProposedSize::unspecified());
}

void ImageView::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
  // No image means no size of its own, which is different from a size of zero: layout is free to
  // choose one.
  if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  return image_->size();
}

ui::View ImageView::content() const {
  if (!image_) return ui::View();
  ui::View v = image_->view();
  // Only template images take the tint; the others keep their own colours.
  if (image_->renderingMode() == Image::RenderingMode::alwaysTemplate) v = v.foregroundColor(effectiveTintColor());
  switch (contentMode) {
    case ContentMode::scaleToFill: return v;
    case ContentMode::scaleAspectFit: return v.scaledToFit();
    case ContentMode::scaleAspectFill: return v.scaledToFill();
    case ContentMode::center: {
      // The view is resizable, so centring without scaling needs a frame of the natural size.
      Size s = image_->size();
      return v.frame(s.width, s.height);
    }
  }
  return v;
}

// ---- Stack view ---------------------------------------------------------------------------------

StackView::StackView(std::vector<std::shared_ptr<View>> arranged) {
  for (auto& v : arranged) addArrangedSubview(std::move(v));
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) { insertArrangedSubview(std::move(view), arranged_.size()); }

// Adds a view or moves one that is already arranged; null is ignored. The view is erased first so
// that it can't appear twice, which means `index` counts in the list without it. Inserting A at 2
// into A, B, C gives B, C, A.
void StackView::insertArrangedSubview(std::shared_ptr<View> view, size_t index) {
  if (!view) return;
  std::erase(arranged_, view);
  // Needed for appending too: `addArrangedSubview` passes the count from before the erase, which
  // is one too many when the view was already arranged.
  index = std::min(index, arranged_.size());
  arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
  if (view->superview() != this) addSubview(view);
  setNeedsLayout();
  invalidateIntrinsicContentSize();
}

// Takes the view out of the arrangement only; it remains a subview and keeps its last frame until
// something else sets it.
void StackView::removeArrangedSubview(const View& view) {
  std::erase_if(arranged_, [&](const auto& v) { return v.get() == &view; });
  setNeedsLayout();
}

// Keeps `arranged_` in step with the subviews, so that a view leaving the stack isn't laid out or
// measured by it any more.
void StackView::willRemoveSubview(View& view) { removeArrangedSubview(view); }

// Gives the width and height a child wants when the stack offers `across` on its cross axis. A
// negative length along the axis marks the child as flexible. In a vertical stack 300 wide, a
// child with a layout width of 120 gets 300 under `fill` and 120 under the other alignments,
// unless an active width constraint fixes it.
Size StackView::arrangedSize(const View& v, double across) const {
  Size ls = v.layoutSize();
  const bool fixedW = v.widthConstraint && v.widthConstraint->isActive();
  const bool fixedH = v.heightConstraint && v.heightConstraint->isActive();
  if (axis == StackAxis::vertical) {
    // Filling an unbounded width, a view takes its own.
    double w = fixedW ? ls.width : (alignment == StackAlignment::fill || ls.width < 0 ? across : ls.width);
    if (!finite(w)) w = ls.width >= 0 ? ls.width : ui::kInfinity;
    double h = fixedH ? ls.height : v.sizeThatFits({w, ui::kInfinity}).height;
    // Keeps a child within the stack's width unless a constraint fixes it: a layout width of 400
    // becomes 300 in a stack 300 wide.
    if (!fixedW && alignment != StackAlignment::fill && finite(across) && ls.width >= 0) w = std::min(w, across);
    // A view that answers an unbounded proposal with an infinite height has no height of its own.
    // It is reported as such, and `layoutSubviews` lets it share the room left over.
    return {w, finite(h) ? h : kNoIntrinsicMetric};
  }
  // The width stays negative when the view has none of its own, which makes it flexible along a
  // horizontal stack.
  double w = ls.width;
  double h = fixedH ? ls.height
                    : (alignment == StackAlignment::fill && finite(across)
                           ? across
                           : v.sizeThatFits({w >= 0 ? w : ui::kInfinity, across}).height);
  // An endless height falls back to the height on offer. That may be infinite as well, so callers
  // test the cross length before using it.
  if (!finite(h)) h = across;
  return {w, h};
}

namespace {
struct Slot {
  View* view;
  double along;  // negative: flexible
  double across;
};
}  // namespace

void StackView::layoutSubviews() {
  // The base class goes first because it solves the anchor constraints and sets frames; the frames
  // set below then have the last word for arranged views.
  View::layoutSubviews();
  Rect area = bounds();
  if (isLayoutMarginsRelativeArrangement) {
    area = Rect(area.minX() + layoutMargins.leading, area.minY() + layoutMargins.top,
                std::max(0.0, area.width() - layoutMargins.leading - layoutMargins.trailing),
                std::max(0.0, area.height() - layoutMargins.top - layoutMargins.bottom));
  }
  const bool vertical = axis == StackAxis::vertical;
  const double alongAvail = vertical ? area.height() : area.width();
  const double acrossAvail = vertical ? area.width() : area.height();
  std::vector<Slot> slots;
  for (const auto& v : arranged_) {
    // A hidden view takes neither room nor a gap.
    if (v->isHidden()) continue;
    Size s = arrangedSize(*v, acrossAvail);
    slots.push_back({v.get(), vertical ? s.height : s.width, vertical ? s.width : s.height});
  }
  if (slots.empty()) return;
  const double n = static_cast<double>(slots.size());
  double gap = spacing;
  if (distribution == StackDistribution::fillEqually) {
    // Each view gets the same length whatever it asked for. With 320 available, a spacing of 10
    // and three views, that is (320 - 20) / 3 = 100.
    const double each = std::max(0.0, (alongAvail - spacing * (n - 1)) / n);
    for (Slot& s : slots) s.along = each;
  } else {
    double fixed = 0;
    int flexible = 0;
    for (const Slot& s : slots) {
      if (s.along < 0) {
        ++flexible;
      } else {
        fixed += s.along;
      }
    }
    // What remains after the sized views and the gaps; negative when they don't fit.
    double extra = alongAvail - fixed - spacing * (n - 1);
    if (distribution == StackDistribution::fill) {
      if (flexible > 0) {
        for (Slot& s : slots) {
          // Flexible views share the remainder equally. With 300 available, one view of 100, two
          // flexible ones and a spacing of 10, the remainder is 180 and each gets 90. Without a
          // remainder they get zero, and the sized views keep their lengths.
          if (s.along < 0) s.along = std::max(0.0, extra / flexible);
        }
      } else if (extra < 0) {
        // A shortfall is taken from the last view; left-over room stays at the end.
        slots.back().along = std::max(0.0, slots.back().along + extra);
      }
    } else {
      // The remaining distributions widen the gaps instead of the views, so a flexible view ends
      // up with no length here.
      for (Slot& s : slots) s.along = std::max(0.0, s.along);
      // The spacing is a minimum. Views adding up to 200 in 300, three of them with a spacing of
      // 10, get gaps of 100 / 2 = 50. A single view has no gap, and the test avoids dividing by
      // zero.
      if (n > 1) gap = std::max(spacing, (alongAvail - fixed) / (n - 1));
    }
  }
  double pos = vertical ? area.minY() : area.minX();
  for (const Slot& s : slots) {
    // An infinite cross length takes the whole cross extent, and a negative one, meaning no size
    // of its own, becomes zero. Under `fill` the value is replaced anyway.
    double c = std::max(0.0, finite(s.across) ? s.across : acrossAvail);
    double off = 0;
    switch (alignment) {
      case StackAlignment::fill: c = acrossAvail; break;
      case StackAlignment::leading: break;
      case StackAlignment::center: off = (acrossAvail - c) / 2; break;
      case StackAlignment::trailing: off = acrossAvail - c; break;
    }
    if (vertical) {
      s.view->setFrame(Rect(area.minX() + off, pos, c, s.along));
    } else {
      s.view->setFrame(Rect(pos, area.minY() + off, s.along, c));
    }
    pos += s.along + gap;
  }
}

// Uses only the cross-axis part of `size`; the length along the axis is the sum of what the
// children want, even if it exceeds `size`. Flexible children count as zero.
Size StackView::sizeThatFits(Size size) const {
  const bool vertical = axis == StackAxis::vertical;
  double mh = isLayoutMarginsRelativeArrangement ? layoutMargins.leading + layoutMargins.trailing : 0;
  double mv = isLayoutMarginsRelativeArrangement ? layoutMargins.top + layoutMargins.bottom : 0;
  double across = vertical ? size.width - mh : size.height - mv;
  double along = 0, extent = 0;
  int count = 0;
  for (const auto& v : arranged_) {
    if (v->isHidden()) continue;
    Size s = arrangedSize(*v, across);
    double a = vertical ? s.height : s.width;
    double c = vertical ? s.width : s.height;
    along += std::max(0.0, a);
    // Children without a finite cross length have no say in the extent; one infinite value would
    // otherwise make the whole stack infinite.
    if (finite(c)) extent = std::max(extent, c);
    ++count;
  }
  if (count > 1) along += spacing * (count - 1);
  if (distribution == StackDistribution::fillEqually && count > 0) {
    double widest = 0;
    for (const auto& v : arranged_) {
      if (v->isHidden()) continue;
      Size s = arrangedSize(*v, across);
      widest = std::max(widest, std::max(0.0, vertical ? s.height : s.width));
    }
    // With equal lengths every slot has to fit the largest view. Heights of 20, 50 and 30 with a
    // spacing of 10 need 3 * 50 + 20 = 170, not the 120 summed above.
    along = widest * count + spacing * (count - 1);
  }
  Size out = vertical ? Size{extent + mh, along + mv} : Size{along + mh, extent + mv};
  // Applied last, so the constants stand for the whole stack, margins included.
  if (widthConstraint && widthConstraint->isActive()) out.width = widthConstraint->constant();
  if (heightConstraint && heightConstraint->isActive()) out.height = heightConstraint->constant();
  return out;
}

Size StackView::intrinsicContentSize() const {
  // With both lengths unbounded, `arrangedSize` falls back to each child's own width even under
  // `fill`.
  return sizeThatFits({ui::kInfinity, ui::kInfinity});
}

// ---- Control ------------------------------------------------------------------------------------

void Control::setEnabled(bool enabled) { enabled_ = enabled; }
void Control::setSelected(bool selected) { selected_ = selected; }
void Control::setHighlighted(bool highlighted) { highlighted_ = highlighted; }

// The flags combine, so a control that is selected and highlighted has a state that equals neither
// value alone.
ControlState Control::state() const {
  int s = 0;
  if (highlighted_) s |= static_cast<int>(ControlState::highlighted);
  if (!enabled_) s |= static_cast<int>(ControlState::disabled);
  if (selected_) s |= static_cast<int>(ControlState::selected);
  return static_cast<ControlState>(s);
}

void Control::addTarget(const std::shared_ptr<ActionTarget>& target, std::string selector, ControlEvent event) {
  for (const TargetAction& a : actions_) {
    // The same target, selector and event is registered once. The `expired` test is needed because
    // a new object can get the address of a dead one; without it the new target would be taken for
    // a duplicate and never called.
    if (!a.closure && a.identity == target.get() && a.selector == selector && a.event == event && !a.target.expired()) return;
  }
  actions_.push_back({target, target.get(), std::move(selector), event, nullptr});
}

void Control::removeTarget(const ActionTarget* target, std::string_view selector, ControlEvent event) {
  // Matches by address without locking the weak pointer, so it works for a target that is already
  // being destroyed. An empty selector removes all of the target's selectors for the event.
  // Closures are left alone, even when `target` is null.
  std::erase_if(actions_, [&](const TargetAction& a) {
    return !a.closure && a.identity == target && a.event == event && (selector.empty() || a.selector == selector);
  });
}

void Control::addAction(std::function<void()> action, ControlEvent event) {
  actions_.push_back({{}, nullptr, {}, event, std::move(action)});
}

size_t Control::actionCount(ControlEvent event) const {
  return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(), [&](const TargetAction& a) {
    // Entries whose target has died stay in the list but aren't counted.
    return a.event == event && (a.closure || !a.target.expired());
  }));
}

void Control::sendActions(ControlEvent event) {
  // Works on a copy because a handler may add or remove actions, which would invalidate the
  // iteration. A handler removed during the pass is therefore still called in it, and one that is
  // added waits for the next event.
  std::vector<TargetAction> actions = actions_;
  for (const TargetAction& a : actions) {
    if (a.event != event) continue;
    if (a.closure) {
      a.closure();
    } else if (auto t = a.target.lock()) {
      // The locked pointer keeps the target alive until its action returns.
      t->performAction(a.selector, *this);
    }
  }
}

void Control::simulateTap() {
  if (!enabled_ || !isUserInteractionEnabled) return;
  // An action may release the last owner of the control, for instance by removing it from its
  // superview; this keeps it alive until the last event is sent. `shared_from_this` throws if no
  // shared pointer owns the control.
  std::shared_ptr<View> keep = shared_from_this();
  // Handlers of `touchDown` see the highlighted state, those of the two later events don't. The
  // setters are virtual, so a button's configuration handler runs at both changes.
  setHighlighted(true);
  sendActions(ControlEvent::touchDown);
  setHighlighted(false);
  sendActions(ControlEvent::touchUpInside);
  sendActions(ControlEvent::primaryActionTriggered);
}

ui::View Control::decorate(ui::View v) const {
  // The gesture holds the control weakly, so the drawn view doesn't keep it alive, and a tap that
  // arrives after it is gone does nothing.
  std::weak_ptr<const View> weak = weak_from_this();
  return v.onTapGesture([weak] {
    if (auto self = std::const_pointer_cast<View>(weak.lock())) static_cast<Control&>(*self).simulateTap();
  });
}

// ---- Button -------------------------------------------------------------------------------------

ButtonConfiguration ButtonConfiguration::plain() { return {}; }

ButtonConfiguration ButtonConfiguration::tinted() {
  ButtonConfiguration c;
  c.style = Style::tinted;
  return c;
}

ButtonConfiguration ButtonConfiguration::gray() {
  ButtonConfiguration c;
  c.style = Style::gray;
  return c;
}

ButtonConfiguration ButtonConfiguration::filled() {
  ButtonConfiguration c;
  c.style = Style::filled;
  return c;
}

Color ButtonConfiguration::resolvedForeground(Color tint) const {
  if (baseForegroundColor) return *baseForegroundColor;
  return style == Style::filled ? Color::white() : tint;
}

// No value means that no background is drawn, as for the plain style without a colour of its own.
std::optional<Color> ButtonConfiguration::resolvedBackground(Color tint) const {
  if (baseBackgroundColor) return *baseBackgroundColor;
  switch (style) {
    case Style::filled: return tint;
    case Style::tinted: return tint.opacity(0.15);
    case Style::gray: return Color::gray().opacity(0.16);
    case Style::plain: return std::nullopt;
  }
  return std::nullopt;
}

TextAttributes ButtonConfiguration::resolvedTitleAttributes() const {
  // Starts from default attributes, whereas `titleView` hands the transformer the label's font
  // first.
  TextAttributes a;
  if (titleTextAttributesTransformer) titleTextAttributesTransformer(a);
  return a;
}

double ButtonConfiguration::cornerRadius(Size size) const {
  switch (cornerStyle) {
    case CornerStyle::fixed: return backgroundCornerRadius;
    case CornerStyle::small: return 6;
    case CornerStyle::dynamic:
    case CornerStyle::medium: return 8;
    case CornerStyle::large: return 12;
    // Half the shorter side: 20 for a button of 120 by 40.
    case CornerStyle::capsule: return std::min(size.width, size.height) / 2;
  }
  return 0;
}

Button::Button(Type type) : type_(type) {
  titleLabel_.font = Font::system(15);
  titleLabel_.textAlignment = TextAlignment::center;
}

void Button::setConfiguration(std::optional<ButtonConfiguration> configuration) {
  configuration_ = std::move(configuration);
  invalidateIntrinsicContentSize();
}

void Button::updateConfiguration() {
  // The handler must not set the enabled, selected or highlighted state unconditionally: each of
  // those setters calls back into this method, without a check that the value changed.
  if (configurationUpdateHandler) configurationUpdateHandler(*this);
}

// Passing no title removes the entry, so that state falls back to the normal title.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
  if (title) {
    titles_[state] = *title;
  } else {
    titles_.erase(state);
  }
  invalidateIntrinsicContentSize();
}

std::optional<std::string> Button::title(ControlState state) const {
  // Looks for the exact state first, combinations included, then goes straight to normal. A button
  // both selected and highlighted doesn't pick up a title set for selected alone.
  if (auto it = titles_.find(state); it != titles_.end()) return it->second;
  if (auto it = titles_.find(ControlState::normal); it != titles_.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> Button::currentTitle() const {
  // A title in the configuration hides the titles set per state.
  if (configuration_ && configuration_->title) return configuration_->title;
  return title(state());
}

void Button::setTitleColor(Color color, ControlState state) { titleColors_[state] = color; }

std::optional<Color> Button::titleColor(ControlState state) const {
  if (auto it = titleColors_.find(state); it != titleColors_.end()) return it->second;
  if (auto it = titleColors_.find(ControlState::normal); it != titleColors_.end()) return it->second;
  return std::nullopt;
}

void Button::setImage(std::optional<Image> image, ControlState state) {
  if (image) {
    images_.insert_or_assign(state, *image);
  } else {
    images_.erase(state);
  }
  invalidateIntrinsicContentSize();
}

void Button::setEnabled(bool enabled) {
  // The state is stored before the handler runs, so the handler reads the new value.
  Control::setEnabled(enabled);
  updateConfiguration();
}

void Button::setSelected(bool selected) {
  Control::setSelected(selected);
  updateConfiguration();
}

void Button::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  updateConfiguration();
}

DirectionalEdgeInsets Button::insets() const { return configuration_ ? configuration_->contentInsets : EdgeInsets{}; }

ui::View Button::titleView(double availableWidth) const {
  std::optional<std::string> t = currentTitle();
  std::optional<Image> image = configuration_ && configuration_->image ? configuration_->image : std::nullopt;
  if (!image) {
    if (auto it = images_.find(ControlState::normal); it != images_.end()) image = it->second;
  }
  Color tint = effectiveTintColor();
  Font font = titleLabel_.font;
  // Without a configuration, a button with no title colour uses the tint if it is a system button
  // and white otherwise.
  Color color = titleColor(state()).value_or(type_ == Type::system ? tint : Color::white());
  if (configuration_) {
    // A title colour or label font set on the button itself still counts where the configuration
    // says nothing of its own.
    TextAttributes a;
    // The label's font goes in first, so a transformer that doesn't touch the font leaves it in
    // force.
    a.font = font;
    if (configuration_->titleTextAttributesTransformer) configuration_->titleTextAttributesTransformer(a);
    font = a.font;
    std::optional<Color> own = titleColor(state());
    // The first one set wins: the transformer's colour, the configuration's base colour, the
    // button's title colour, then the style's default. A filled button with only a red title
    // colour set shows red; with nothing set it shows white.
    color = a.foregroundColor.value_or(configuration_->baseForegroundColor.value_or(
        own.value_or(configuration_->resolvedForeground(tint))));
  }
  ui::Views parts;
  if (image) {
    Size s = image->size();
    ui::View iv = image->view();
    if (image->renderingMode() == Image::RenderingMode::alwaysTemplate) iv = iv.foregroundColor(color);
    // The image view is resizable and would stretch with the button, so it is held at its natural
    // size.
    parts.push_back(iv.frame(s.width, s.height));
  }
  if (t && !t->empty()) {
    ui::View text = ui::Text(*t).font(font);
    text = text.foregroundColor(color);
    text = text.lineLimit(titleLabel_.numberOfLines > 0 ? std::optional<int>(titleLabel_.numberOfLines) : std::nullopt)
               .multilineTextAlignment(ui::TextAlignment::center);
    if (titleLabel_.adjustsFontSizeToFitWidth) {
      text = text.minimumScaleFactor(titleLabel_.minimumScaleFactor > 0 ? titleLabel_.minimumScaleFactor : 0.05);
    }
    parts.push_back(text);
  }
  (void)availableWidth;
  if (parts.empty()) return ui::View();
  double padding = configuration_ ? configuration_->imagePadding : 0;
  // The padding has an effect only between an image and a title; a single part is returned as it
  // is.
  return parts.size() == 1 ? parts.front() : ui::HStack(ui::VerticalAlignment::center, padding, parts);
}

Size Button::intrinsicContentSize() const {
  DirectionalEdgeInsets in = insets();
  ui::View t = titleView(ui::kInfinity);
  // A scale factor of 1 switches shrinking off, so the full title is measured. Without title and
  // image the insets alone make up the size.
  Size s = t.isEmpty() ? Size{0, 0} : measure(t.minimumScaleFactor(1), ui::ProposedSize::unspecified(), environment());
  return {s.width + in.leading + in.trailing, s.height + in.top + in.bottom};
}

Size Button::sizeThatFits(Size size) const {
  Size s = layoutSize();
  // A negative layout length means the button has none of its own, and it takes what is offered.
  // If that is infinite, a vertical stack treats the button as flexible.
  return {s.width >= 0 ? s.width : size.width, s.height >= 0 ? s.height : size.height};
}

ui::View Button::content() const {
  ui::View title = titleView(bounds().width());
  DirectionalEdgeInsets in = insets();
  // Clear colour stands in for a missing title, so that there is still a body for the background
  // to lie behind.
  ui::View body = title.isEmpty() ? ui::View(Color::clear()) : title.padding(in).maxSize();
  if (configuration_) {
    if (auto bg = configuration_->resolvedBackground(effectiveTintColor())) {
      if (configuration_->cornerStyle == ButtonConfiguration::CornerStyle::capsule) {
        body = body.background(ui::Capsule().fill(*bg));
      } else {
        double r = configuration_->cornerRadius(bounds().size);
        body = body.background(ui::RoundedRectangle(r, ui::CornerStyle::continuous).fill(*bg));
      }
    }
  }
  if (!isEnabled()) body = body.opacity(0.5);
  // The two factors multiply: disabled and highlighted together give 0.35.
  if (isHighlighted()) body = body.opacity(0.7);
  return body;
}

AccessibilityTraits Button::defaultAccessibilityTraits() const {
  auto t = static_cast<AccessibilityTraits>(ui::AccessibilityTrait::button);
  if (isSelected()) t |= static_cast<AccessibilityTraits>(ui::AccessibilityTrait::selected);
  if (!isEnabled()) t |= static_cast<AccessibilityTraits>(ui::AccessibilityTrait::notEnabled);
  return t;
}

// ---- Refresh control ----------------------------------------------------------------------------

void RefreshControl::simulatePull(double distance, int steps) {
  // A negative, infinite or NaN distance counts as zero, which pulls the height back to nothing.
  if (!std::isfinite(distance) || distance < 0) distance = 0;
  // At least one step, so the division below is defined and the final height is reached.
  steps = std::max(1, steps);
  const double start = bounds().height();
  for (int i = 1; i <= steps; ++i) {
    // Moves evenly from the current height to `distance`, the last step landing on it. From 0 to
    // 90 in three steps the heights are 30, 60 and 90, each set through `setBounds` as a change of
    // its own.
    const double h = start + (distance - start) * i / steps;
    setBounds(Rect(bounds().minX(), bounds().minY(), bounds().width(), h));
  }
}

// Drops the height to zero in one step and leaves origin and width as they are.
void RefreshControl::simulateRelease() { setBounds(Rect(bounds().minX(), bounds().minY(), bounds().width(), 0)); }

}  // namespace platform::imperative
