/*
 * Ties an object to a provider by storing its theme subscription under a key made from the
 * object's address, so teardown must be given the same provider as setup to find the entry.
 */
#include "TovrelKit/Themed.h"

#include <cstdint>
#include <functional>

namespace tovrel {

std::string Themed::themingKey() const {
  return std::to_string(std::hash<const void*>{}(static_cast<const void*>(this)));
}

void Themed::setupTheming(ThemeProvider& provider) {
  applyTheme(provider.currentTheme());
  std::weak_ptr<Themed*> weakSelf = self_;
  Cancellable subscription = provider.subscribeCurrentTheme([weakSelf](const TovrelTheme& theme) {
    if (auto self = weakSelf.lock()) (*self)->applyTheme(theme);
  });
  provider.storeThemeSubscriber(themingKey(), std::move(subscription));
}

void Themed::teardownTheming(ThemeProvider& provider) { provider.removeThemeSubscriber(themingKey()); }

}  // namespace tovrel
