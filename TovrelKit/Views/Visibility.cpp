/*
 * Implements an observable visibility flag and two view modifiers, one running an action when the
 * flag turns true, the other animating opacity and scale.
 */
#include "TovrelKit/Views/Visibility.h"

namespace tovrel {

namespace ui = platform::ui;

void Visibility::setDidBecomeVisible(bool value) {
  sendWillChange();
  // A handler that calls `didBecomeVisible()` here still gets the old value; only its argument is
  // new.
  published_.send(value);
  didBecomeVisible_ = value;
}

Cancellable Visibility::subscribeDidBecomeVisible(std::function<void(const bool&)> handler) {
  handler(didBecomeVisible_);
  return published_.connect(std::move(handler));
}

ui::View VisibilityChangeModifier::body(const ui::View& content) const {
  std::shared_ptr<Visibility> observed = visibility;
  std::function<void()> action = onVisibilityChange;
  return ui::EnvironmentReader([content, observed, action](const ui::EnvironmentValues&) {
           return content.onChange<bool>(observed->didBecomeVisible(), [observed, action](const bool&, const bool&) {
             if (observed->didBecomeVisible() && action) action();
           });
         })
      .observing(observed);
}

ui::View IconVisibilityModifier::body(const ui::View& content) const {
  // Half way, `shown` = 0.5 gives opacity 0.5 and scale 0.75.
  return ui::Animatable(
      isVisible ? 1.0 : 0.0,
      [content](double shown) { return content.opacity(shown).scaleEffect(0.5 + 0.5 * shown); },
      ui::Animation::spring(0.3));
}

}  // namespace tovrel
