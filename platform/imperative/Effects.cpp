/*
 * Builds an effect view from two stacked subviews and draws the effect in the rear one. That
 * subview keeps no drawing state: when asked for its content it calls the owner's virtual
 * `backdrop`, so a replaced effect or an override is picked up the next time the content is
 * described.
 */
#include "platform/imperative/Effects.h"

namespace platform::imperative {

class VisualEffectView::Backdrop final : public View {
 public:
  explicit Backdrop(const VisualEffectView* owner) : owner_(owner) {}

 protected:
  ui::View content() const override { return owner_->backdrop(); }

 private:
  // Not owning: the owner holds this view as a subview, so a shared pointer back would keep both
  // alive.
  const VisualEffectView* owner_;
};

VisualEffectView::VisualEffectView(std::optional<VisualEffect> effect) : effect_(std::move(effect)) {
  auto backdrop = std::make_shared<Backdrop>(this);
  // Added before the content view, so the effect lies behind it; pinning comes after because it
  // needs the superview.
  addSubview(backdrop);
  backdrop->pinEdgesToSuperview();
  content_ = std::make_shared<View>();
  addSubview(content_);
  content_->pinEdgesToSuperview();
}

ui::View VisualEffectView::backdrop() const {
  // Without an effect nothing is drawn here, but the content view still shows.
  if (!effect_) return ui::View();
  if (effect_->kind == VisualEffect::Kind::glass) {
    // A tinted pane reads mostly as its tint; an untinted one as a faint sheen.
    Color fill = effect_->tintColor ? effect_->tintColor->opacity(0.8) : Color::white().opacity(0.22);
    return ui::ZStack({ui::View(fill).backdropBlur(effect_->blurRadius()),
                       ui::Rectangle().strokeBorder(Color::white().opacity(0.45), 1)});
  }
  Color material = effect_->style == VisualEffect::BlurStyle::dark    ? Color::black().opacity(0.35)
                   : effect_->style == VisualEffect::BlurStyle::light ? Color::white().opacity(0.45)
                                                                      : Color::dynamic(Color::white().opacity(0.3), Color::black().opacity(0.3));
  return ui::View(material).backdropBlur(effect_->blurRadius());
}

}  // namespace platform::imperative
