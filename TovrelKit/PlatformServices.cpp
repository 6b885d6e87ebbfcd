// The theme provider's services on the platform layer: the shared defaults suite, the system
// appearance, and the notifications on the default centre delivered through the main queue.
#include <atomic>

#include "TovrelKit/SystemAppearance.h"
#include "TovrelKit/ThemeProvider.h"
#include "platform/defaults/Defaults.h"
#include "platform/dispatch/Dispatch.h"

namespace tovrel {
namespace {

namespace dispatch = platform::dispatch;

std::atomic<UserInterfaceStyle> gSystemAppearance{UserInterfaceStyle::unspecified};

// The application group's suite of the platform's defaults; opened anew for every use.
class DefaultsThemeSuite final : public ThemeSuite {
 public:
  explicit DefaultsThemeSuite(std::shared_ptr<platform::UserDefaults> defaults) : defaults_(std::move(defaults)) {}

  std::optional<std::string> string(std::string_view key) override {
    std::optional<platform::json::Value> value = defaults_->object(std::string(key));
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
  }

  void setString(std::string_view key, std::string_view value) override {
    // A failed write leaves the provider working in memory; nothing is reported.
    (void)defaults_->set(std::string(key), std::string(value));
  }

 private:
  std::shared_ptr<platform::UserDefaults> defaults_;
};

// Observes `name` from any sender and calls `handler` on the main queue `delay` seconds later.
Cancellable observeOnMain(std::string_view name, double delay, std::function<void()> handler) {
  dispatch::NotificationCenter& center = dispatch::NotificationCenter::defaultCenter();
  dispatch::ObserverToken token =
      center.addObserver(std::string(name), nullptr, nullptr, [handler, delay](const dispatch::Notification&) {
        if (delay > 0) {
          dispatch::DispatchQueue::main()->asyncAfter(delay, handler);
        } else {
          dispatch::DispatchQueue::main()->async(handler);
        }
      });
  return Cancellable([token] { dispatch::NotificationCenter::defaultCenter().removeObserver(token); });
}

}  // namespace

UserInterfaceStyle systemAppearance() { return gSystemAppearance.load(); }

void setSystemAppearance(UserInterfaceStyle style) {
  if (gSystemAppearance.exchange(style) == style) return;
  dispatch::NotificationCenter::defaultCenter().post(std::string(kSystemAppearanceDidChangeNotification), nullptr);
}

ThemeProviderServices ThemeProviderServices::platformDefault() {
  ThemeProviderServices services;
  services.openSuite = []() -> std::unique_ptr<ThemeSuite> {
    std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::suite(std::string(appGroupIdentifier()));
    if (!defaults) return nullptr;
    return std::make_unique<DefaultsThemeSuite>(std::move(defaults));
  };
  services.systemAppearance = [] { return tovrel::systemAppearance(); };
  services.observeWillEnterForeground = [](std::function<void()> handler) {
    return observeOnMain(kApplicationWillEnterForegroundNotification, 0.01, std::move(handler));
  };
  services.observeAppearanceChange = [](std::function<void()> handler) {
    return observeOnMain(kSystemAppearanceDidChangeNotification, 0, std::move(handler));
  };
  return services;
}

}  // namespace tovrel
