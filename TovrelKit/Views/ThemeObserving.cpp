/*
 * Turns the theme provider's will-change callback into one process-wide observable object and
 * attaches it to views, so that a wrapped view redraws with the new theme.
 */
#include "TovrelKit/Views/ThemeObserving.h"

#include "TovrelKit/ThemeProvider.h"

namespace tovrel {

namespace {
class ThemeObservable final : public platform::ui::ObservableObject {
 public:
  ThemeObservable() {
    // The captured `this` stays valid because the one instance is never destroyed.
    subscription_ = ThemeProvider::shared().subscribeWillChange([this] { sendWillChange(); });
  }

 private:
  Cancellable subscription_;
};
}  // namespace

const std::shared_ptr<platform::ui::ObservableObject>& sharedThemeObservable() {
  // Created once and never released, like the provider it follows.
  static const auto* observable = new std::shared_ptr<platform::ui::ObservableObject>(std::make_shared<ThemeObservable>());
  return *observable;
}

platform::ui::View observingTheme(const platform::ui::View& view) { return view.observing(sharedThemeObservable()); }

}  // namespace tovrel
