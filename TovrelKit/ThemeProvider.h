// The theme provider: the current theme of the process, kept in sync with the shared defaults.
//
// One shared provider holds the current theme and stores its name under "TovrelTheme" in the
// application group's shared defaults suite, so every process of the system sees the same choice. It
// can follow the system's light or dark appearance and tells its observers of every change. It talks
// to the outside through `ThemeProviderServices` (the suite, the system appearance, the foreground and
// appearance notifications), so tests and hosts can run it on stand-ins.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "TovrelKit/KitColor.h"
#include "TovrelKit/Observation.h"
#include "TovrelKit/Theme.h"

namespace tovrel {

// The application group identifier that names the shared suite (a build setting).
std::string_view appGroupIdentifier();

// One opened shared-defaults suite, as the provider uses it. Opened anew for every read and write.
class ThemeSuite {
 public:
  virtual ~ThemeSuite() = default;
  // The string under `key`; nothing when the key is missing or holds a value of another type.
  virtual std::optional<std::string> string(std::string_view key) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
};

struct ThemeProviderServices {
  // Opens the shared suite; a null result means it cannot be opened.
  std::function<std::unique_ptr<ThemeSuite>()> openSuite;
  // The current system appearance.
  std::function<UserInterfaceStyle()> systemAppearance;
  // Calls the handler on the main queue shortly after each notification that the application will
  // enter the foreground, until the returned subscription ends.
  std::function<Cancellable(std::function<void()>)> observeWillEnterForeground;
  // Calls the handler on the main queue after each change of the system appearance.
  std::function<Cancellable(std::function<void()>)> observeAppearanceChange;

  // The platform's: the shared defaults suite of `appGroupIdentifier()`, the main queue and the
  // default notification centre.
  static ThemeProviderServices platformDefault();
};

// What the host reads of a theme provider.
class ThemeProviderType {
 public:
  virtual ~ThemeProviderType() = default;
  virtual std::optional<std::string> currentThemeName() const = 0;
  virtual TovrelTheme currentTheme() const = 0;
};

// The provider. Setting the theme and the notifications belong to the main thread; `currentTheme()`
// may be read from any thread. Setting goes in this order: the will-change notification, every
// subscriber of the theme publisher receives the new theme while `currentTheme()` still reads the old
// one, the new theme is stored, its name is written to the suite (also when unchanged). A suite that
// cannot be opened means nothing is read or written; the provider then works in memory.
//
// While the theme follows the system appearance (the stored name is the system name or "Auto", or
// nothing was stored at start), the appearance is read again when the application returns to the
// foreground and when the appearance changes; the stored name is then left as it is.
class ThemeProvider final : public ThemeProviderType {
 public:
  // The one provider of the process, created on first use (from any thread) and never released.
  static ThemeProvider& shared();
  // Services for the shared provider; takes effect only before its first use (for tests and hosts
  // with their own suite). Returns whether it took effect.
  static bool prepareShared(ThemeProviderServices services);
  // A provider of its own, for tests.
  static std::unique_ptr<ThemeProvider> make(ThemeProviderServices services);

  ThemeProvider(const ThemeProvider&) = delete;
  ThemeProvider& operator=(const ThemeProvider&) = delete;
  ~ThemeProvider() override;

  TovrelTheme currentTheme() const override;
  void setCurrentTheme(const TovrelTheme& theme);
  // Changes the theme in place; ends like a set. An abandoned change (the function throws) changes
  // nothing and notifies nobody.
  void modifyCurrentTheme(const std::function<void(TovrelTheme&)>& change);
  // The theme publisher: sends the current theme to the handler at once, then every theme set.
  [[nodiscard]] Cancellable subscribeCurrentTheme(std::function<void(const TovrelTheme&)> handler);
  // The provider's will-change notification.
  [[nodiscard]] Cancellable subscribeWillChange(std::function<void()> handler);

  // The string under "TovrelTheme" in the suite; nothing without a suite or a string.
  std::optional<std::string> currentThemeName() const override;
  bool isCurrentThemeClassic() const;
  // Whether the current theme equals `theme`, without copying it; safe from any thread.
  bool isCurrentTheme(const TovrelTheme& theme) const;
  // Whether the stored name says to follow the system ("general.theme.system.selectedName" or "Auto").
  bool isSystemThemeEnabled() const;
  // Follows the system appearance from now on: sets the theme it gives and stores the system name.
  void setupSystemTheme();

  std::optional<TovrelTheme> onboardingTheme;

  // The subscriptions of `Themed` objects, by key; storing under a used key ends the earlier one.
  void storeThemeSubscriber(const std::string& key, Cancellable subscription);
  void removeThemeSubscriber(const std::string& key);
  size_t themeSubscriberCount() const;
  bool hasForegroundSubscription() const { return foreground_.isActive(); }
  bool followsSystemAppearance() const;

 private:
  explicit ThemeProvider(ThemeProviderServices services);
  void start();
  TovrelTheme themeForAppearance() const;
  void publish(const TovrelTheme& theme, bool writeName);
  void writeName(std::string_view name);
  void systemAppearanceMayHaveChanged();

  ThemeProviderServices services_;
  mutable std::mutex themeMutex_;
  TovrelTheme currentTheme_;
  bool followsSystem_ = false;
  Signal<TovrelTheme> themeSignal_;
  Signal<> willChange_;
  std::map<std::string, Cancellable> themeChangeSubscribers_;
  Cancellable foreground_;
  Cancellable appearanceChange_;
  std::shared_ptr<ThemeProvider*> self_;  // held weakly by the notification handlers
};

}  // namespace tovrel
