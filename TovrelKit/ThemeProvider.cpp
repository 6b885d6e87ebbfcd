/*
 * Holds the current theme in memory under a mutex and its name in a suite that is reopened for
 * each access. start() chooses the first theme from the stored name and registers the observers.
 * Later changes by the host enter through setCurrentTheme, those of the system through
 * systemAppearanceMayHaveChanged, and both pass through publish, which signals first and stores
 * second. followsSystem_ decides whether an appearance change counts.
 */
#include "TovrelKit/ThemeProvider.h"

#include <atomic>
#include <cassert>

#include "TovrelKit/Kit.h"

#ifndef TOVREL_APP_GROUP_IDENTIFIER
#define TOVREL_APP_GROUP_IDENTIFIER "group.tovrel.shared"
#endif

namespace tovrel {
namespace {

constexpr std::string_view kAutoThemeName = "Auto";

std::mutex gSharedMutex;
std::optional<ThemeProviderServices> gSharedServices;
std::atomic<bool> gSharedCreated{false};

bool namesSystem(std::string_view stored) {
  return stored == Kit::systemThemeName || stored == kAutoThemeName;
}

}  // namespace

std::string_view appGroupIdentifier() { return TOVREL_APP_GROUP_IDENTIFIER; }

ThemeProvider& ThemeProvider::shared() {
  // A pointer that is never deleted keeps the provider usable while other statics are destroyed at
  // exit.
  static ThemeProvider* const provider = [] {
    ThemeProviderServices services;
    {
      // Setting the flag and taking the services under one lock means prepareShared either lands
      // before this or returns false. start() runs after the lock is released.
      std::lock_guard lock(gSharedMutex);
      gSharedCreated = true;
      services = gSharedServices ? std::move(*gSharedServices) : ThemeProviderServices::platformDefault();
    }
    auto* created = new ThemeProvider(std::move(services));
    created->start();
    return created;
  }();
  return *provider;
}

bool ThemeProvider::prepareShared(ThemeProviderServices services) {
  // Until the first use of shared(), a later call replaces the services of an earlier one.
  std::lock_guard lock(gSharedMutex);
  if (gSharedCreated) return false;
  gSharedServices = std::move(services);
  return true;
}

std::unique_ptr<ThemeProvider> ThemeProvider::make(ThemeProviderServices services) {
  std::unique_ptr<ThemeProvider> provider(new ThemeProvider(std::move(services)));
  provider->start();
  return provider;
}

ThemeProvider::ThemeProvider(ThemeProviderServices services)
    : services_(std::move(services)), self_(std::make_shared<ThemeProvider*>(this)) {}

ThemeProvider::~ThemeProvider() = default;

TovrelTheme ThemeProvider::themeForAppearance() const {
  // Light, unspecified and a missing service all give classic.
  UserInterfaceStyle style = services_.systemAppearance ? services_.systemAppearance() : UserInterfaceStyle::unspecified;
  return style == UserInterfaceStyle::dark ? TovrelTheme::dark() : TovrelTheme::classic();
}

void ThemeProvider::start() {
  std::unique_ptr<ThemeSuite> suite = services_.openSuite ? services_.openSuite() : nullptr;
  // An unopened suite and a missing string both arrive here as no value; both follow the system,
  // but only an open suite gets the name written.
  std::optional<std::string> stored = suite ? suite->string(Kit::selectedTheme) : std::nullopt;
  if (!stored) {
    // No lock is needed in these branches: the provider has not been handed out and no observer is
    // registered yet.
    currentTheme_ = themeForAppearance();
    followsSystem_ = true;
    if (suite) suite->setString(Kit::selectedTheme, Kit::systemThemeName);
  } else if (*stored == TovrelTheme::classic().name) {
    currentTheme_ = TovrelTheme::classic();
  } else if (*stored == TovrelTheme::dark().name) {
    currentTheme_ = TovrelTheme::dark();
  } else if (namesSystem(*stored)) {
    currentTheme_ = themeForAppearance();
    followsSystem_ = true;
  } else {
    writeName(Kit::systemThemeName);
    currentTheme_ = TovrelTheme::classic();
  }

  // Every start path observes the foreground and the appearance, so a theme that follows the system
  // does not keep the appearance of the moment the provider was made.
  std::weak_ptr<ThemeProvider*> weakSelf = self_;
  if (services_.observeWillEnterForeground) {
    // Will-change is sent here even if the theme stays the same; when it does change, publish
    // sends it again.
    foreground_ = services_.observeWillEnterForeground([weakSelf] {
      if (auto self = weakSelf.lock()) {
        (*self)->willChange_.send();
        (*self)->systemAppearanceMayHaveChanged();
      }
    });
  }
  if (services_.observeAppearanceChange) {
    appearanceChange_ = services_.observeAppearanceChange([weakSelf] {
      if (auto self = weakSelf.lock()) (*self)->systemAppearanceMayHaveChanged();
    });
  }
}

void ThemeProvider::systemAppearanceMayHaveChanged() {
  if (!followsSystemAppearance()) return;
  TovrelTheme wanted = themeForAppearance();
  // With dark already current and the appearance still dark, this returns without a signal.
  if (wanted == currentTheme()) return;
  publish(wanted, /*writeName=*/false);
  std::lock_guard lock(themeMutex_);
  followsSystem_ = true;  // publishing keeps following; only a set by the host ends it
}

TovrelTheme ThemeProvider::currentTheme() const {
  std::lock_guard lock(themeMutex_);
  return currentTheme_;
}

bool ThemeProvider::followsSystemAppearance() const {
  std::lock_guard lock(themeMutex_);
  return followsSystem_;
}

void ThemeProvider::publish(const TovrelTheme& theme, bool writeThemeName) {
  // Both signals go out without the mutex held, so a handler may call currentTheme() without
  // deadlock; it reads the old theme there and must use its argument for the new one.
  willChange_.send();
  themeSignal_.send(theme);
  {
    std::lock_guard lock(themeMutex_);
    currentTheme_ = theme;
  }
  // Only the name persists: a copy of dark() with one colour changed but its name kept comes back
  // as plain dark at the next start.
  if (writeThemeName) writeName(theme.name);
}

void ThemeProvider::setCurrentTheme(const TovrelTheme& theme) {
  {
    std::lock_guard lock(themeMutex_);
    followsSystem_ = false;
  }
  publish(theme, /*writeName=*/true);
}

void ThemeProvider::modifyCurrentTheme(const std::function<void(TovrelTheme&)>& change) {
  // Works on a copy and ends in setCurrentTheme, so even a change that alters nothing notifies,
  // writes the name and stops following the system.
  TovrelTheme theme = currentTheme();
  change(theme);
  setCurrentTheme(theme);
}

Cancellable ThemeProvider::subscribeCurrentTheme(std::function<void(const TovrelTheme&)> handler) {
  // The handler must not be empty, and it is not connected yet, so a theme set from inside this
  // first call does not reach it.
  handler(currentTheme());
  return themeSignal_.connect(std::move(handler));
}

Cancellable ThemeProvider::subscribeWillChange(std::function<void()> handler) {
  return willChange_.connect(std::move(handler));
}

void ThemeProvider::writeName(std::string_view name) {
  if (!services_.openSuite) return;
  if (std::unique_ptr<ThemeSuite> suite = services_.openSuite()) suite->setString(Kit::selectedTheme, name);
}

std::optional<std::string> ThemeProvider::currentThemeName() const {
  // Reads the suite rather than memory, so it can differ from currentTheme().name, for example
  // when the system name is stored.
  std::unique_ptr<ThemeSuite> suite = services_.openSuite ? services_.openSuite() : nullptr;
  if (!suite) return std::nullopt;
  return suite->string(Kit::selectedTheme);
}

bool ThemeProvider::isCurrentThemeClassic() const { return isCurrentTheme(TovrelTheme::classic()); }

bool ThemeProvider::isCurrentTheme(const TovrelTheme& theme) const {
  std::lock_guard lock(themeMutex_);
  return currentTheme_ == theme;
}

bool ThemeProvider::isSystemThemeEnabled() const {
  // Without a suite this is false even while followsSystemAppearance() is true.
  std::optional<std::string> stored = currentThemeName();
  return stored && namesSystem(*stored);
}

void ThemeProvider::setupSystemTheme() {
  // This call writes the concrete theme's name and clears followsSystem_, so the two steps below
  // must come after it: under a dark appearance the suite first gets the dark name, then the
  // system name.
  setCurrentTheme(themeForAppearance());
  writeName(Kit::systemThemeName);
  std::lock_guard lock(themeMutex_);
  followsSystem_ = true;
}

void ThemeProvider::storeThemeSubscriber(const std::string& key, Cancellable subscription) {
  // themeMutex_ does not guard this map, so storing, removing and counting belong on one thread.
  themeChangeSubscribers_[key] = std::move(subscription);
}

void ThemeProvider::removeThemeSubscriber(const std::string& key) { themeChangeSubscribers_.erase(key); }

size_t ThemeProvider::themeSubscriberCount() const { return themeChangeSubscribers_.size(); }

}  // namespace tovrel
