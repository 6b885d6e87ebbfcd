/*
 * Turns a FakeWorld into theme provider services whose closures read and change that world
 * directly. The world must therefore outlive the services made from it. Writes through a suite
 * land in its map and log, while the shared world is handed to the provider once, before main.
 */
#include "tests/TovrelKit/support/FakeThemeServices.h"

namespace tovrel::test {
namespace {

class FakeSuite final : public ThemeSuite {
 public:
  explicit FakeSuite(FakeWorld& world) : world_(world) {}
  std::optional<std::string> string(std::string_view key) override {
    auto it = world_.values.find(std::string(key));
    if (it == world_.values.end()) return std::nullopt;
    // An entry of another type reads like a missing key.
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
  }
  void setString(std::string_view key, std::string_view value) override {
    world_.values[std::string(key)] = std::string(value);
    world_.log.push_back("write " + std::string(key) + "=" + std::string(value));
  }

 private:
  FakeWorld& world_;
};

}  // namespace

ThemeProviderServices FakeWorld::services() {
  ThemeProviderServices services;
  services.openSuite = [this]() -> std::unique_ptr<ThemeSuite> {
    // Checked on each opening, so a test can flip the flag after the services were made.
    if (!suiteOpens) return nullptr;
    return std::make_unique<FakeSuite>(*this);
  };
  services.systemAppearance = [this] { return appearance; };
  services.observeWillEnterForeground = [this](std::function<void()> handler) {
    return foreground.connect([handler](/*no args*/) { handler(); });
  };
  services.observeAppearanceChange = [this](std::function<void()> handler) {
    return appearanceChange.connect([handler] { handler(); });
  };
  return services;
}

std::optional<std::string> FakeWorld::stored() const {
  auto it = values.find("TovrelTheme");
  if (it == values.end()) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  return std::string("<not a string>");
}

FakeWorld& sharedWorld() {
  // Built once on first use and never deleted, so it stays valid during program exit.
  static FakeWorld* world = [] {
    auto* created = new FakeWorld();
    ThemeProvider::prepareShared(created->services());
    return created;
  }();
  return *world;
}

namespace {
const bool kSharedPrepared = (sharedWorld(), true);
}  // namespace

}  // namespace tovrel::test
