// The theme provider: start-up, setting and its order, following the system, and `Themed`.
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/TovrelKit/support/FakeThemeServices.h"
#include "TovrelKit/SystemAppearance.h"
#include "TovrelKit/Themed.h"
#include "platform/defaults/Defaults.h"
#include "platform/dispatch/Dispatch.h"
#include "TovrelKit/ThemeProvider.h"

namespace tovrel {
namespace {

using test::FakeWorld;
// Runs the provider against a fake world whose stored values, appearance and signals are set by
// hand and whose log records writes in order. `OrderProbe` adds notifications to the same log, so
// a single list shows the order of both. The stored name decides the behaviour: the system name
// and "Auto" follow the appearance, a chosen theme does not. The world has to be prepared before
// `make`, which reads it at once. Later tests use the platform's notifications on a simulated
// queue, and then its defaults suite on disk.
constexpr const char* kSystem = "general.theme.system.selectedName";
constexpr const char* kClassic = "general.theme.classic";
constexpr const char* kDark = "general.theme.dark";

// `none` leaves the key absent, while `number` stores something that is not a string. Both read as
// no name, but they are different states of the store.
enum class Stored { none, classic, dark, system, autoName, unknown, number };

// `expectedTheme` is what runs after the start, and `storedAfter` is what the next start would
// find; the two differ whenever the system is followed.
struct StartCase {
  bool suiteOpens;
  Stored stored;
  UserInterfaceStyle appearance;
  const char* expectedTheme;
  std::optional<std::string> storedAfter;  // nothing: no string stored
  bool writes;
};

// The chosen themes are paired with the opposite appearance, classic with dark and dark with
// light, so the right result can only come from the stored name.
const StartCase kStartCases[] = {
    // No suite: the appearance decides, nothing is written.
    {false, Stored::none, UserInterfaceStyle::light, kClassic, std::nullopt, false},
    {false, Stored::none, UserInterfaceStyle::dark, kDark, std::nullopt, false},
    // No stored name: the appearance decides and the system name is stored.
    {true, Stored::none, UserInterfaceStyle::dark, kDark, kSystem, true},
    {true, Stored::none, UserInterfaceStyle::light, kClassic, kSystem, true},
    {true, Stored::none, UserInterfaceStyle::unspecified, kClassic, kSystem, true},
    {true, Stored::classic, UserInterfaceStyle::dark, kClassic, kClassic, false},
    {true, Stored::dark, UserInterfaceStyle::light, kDark, kDark, false},
    {true, Stored::system, UserInterfaceStyle::dark, kDark, kSystem, false},
    {true, Stored::system, UserInterfaceStyle::light, kClassic, kSystem, false},
    {true, Stored::autoName, UserInterfaceStyle::dark, kDark, "Auto", false},
    {true, Stored::autoName, UserInterfaceStyle::light, kClassic, "Auto", false},
    // An unknown name is replaced by the system name; classic for this run.
    {true, Stored::unknown, UserInterfaceStyle::dark, kClassic, kSystem, true},
    // A value that is not a string reads as no name.
    {true, Stored::number, UserInterfaceStyle::dark, kDark, kSystem, true},
};

// Puts the value straight into the fake's map, past the provider, so the log stays empty and
// whatever it holds later came from the start itself. Call it before `make`.
void plant(FakeWorld& world, Stored stored) {
  switch (stored) {
    case Stored::none: break;
    case Stored::classic: world.values["TovrelTheme"] = std::string(kClassic); break;
    case Stored::dark: world.values["TovrelTheme"] = std::string(kDark); break;
    case Stored::system: world.values["TovrelTheme"] = std::string(kSystem); break;
    case Stored::autoName: world.values["TovrelTheme"] = std::string("Auto"); break;
    case Stored::unknown: world.values["TovrelTheme"] = std::string("general.theme.sepia"); break;
    case Stored::number: world.values["TovrelTheme"] = FakeWorld::NotAString{}; break;
  }
}

TEST(ThemeProviderStart, Matrix) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(testing::Message() << "suite " << c.suiteOpens << " stored " << static_cast<int>(c.stored)
                                    << " appearance " << static_cast<int>(c.appearance));
    FakeWorld world;
    world.suiteOpens = c.suiteOpens;
    world.appearance = c.appearance;
    plant(world, c.stored);
    auto provider = ThemeProvider::make(world.services());
    EXPECT_EQ(provider->currentTheme().name, c.expectedTheme);
    // Opened so that the store can be inspected, also for the cases that started without a suite.
    world.suiteOpens = true;
    if (c.storedAfter) {
      EXPECT_EQ(world.stored(), c.storedAfter);
    } else {
      // The fake reports a value that is not a string by this marker, which counts as no stored
      // string.
      EXPECT_TRUE(!world.stored() || world.stored() == "<not a string>");
    }
    // No probe is attached in this test, so notifications cannot fill the log.
    EXPECT_EQ(!world.log.empty(), c.writes);
    // Every start path observes the foreground (so a followed appearance is read again).
    EXPECT_TRUE(provider->hasForegroundSubscription());
    EXPECT_FALSE(provider->onboardingTheme);
    EXPECT_EQ(provider->themeSubscriberCount(), 0u);
  }
}

TEST(ThemeProviderNames, NameAndSystemFlag) {
  struct Case {
    Stored stored;
    std::optional<std::string> name;
    bool systemEnabled;
  } cases[] = {
      {Stored::classic, kClassic, false},
      {Stored::system, kSystem, true},
      {Stored::autoName, "Auto", true},  // "Auto" is the system name written by others
      {Stored::number, std::nullopt, false},
  };
  for (const Case& c : cases) {
    FakeWorld world;
    plant(world, c.stored);
    auto provider = ThemeProvider::make(world.services());
    // The start has already replaced the number by the system name, so it is planted again to see
    // how a running provider reads it.
    if (c.stored == Stored::number) world.values["TovrelTheme"] = FakeWorld::NotAString{};
    EXPECT_EQ(provider->currentThemeName(), c.name);
    EXPECT_EQ(provider->isSystemThemeEnabled(), c.systemEnabled);
    world.suiteOpens = false;
    // The name is read from the suite on each call and not remembered: closing the suite after the
    // start makes both answers change.
    EXPECT_FALSE(provider->currentThemeName());
    EXPECT_FALSE(provider->isSystemThemeEnabled());
  }
}

// Logs the will-change notification and each published theme with what `currentTheme()` read then.
struct OrderProbe {
  FakeWorld& world;
  ThemeProvider& provider;
  // The callbacks capture `this`, so a probe has to stay where it was built; a copy would leave
  // them writing through the original.
  Cancellable willChange = provider.subscribeWillChange([this] { world.log.push_back("will change"); });
  // Subscribing delivers the current theme at once, while the probe is still being built. `world`
  // and `provider` are declared first and are therefore already set. Tests clear the log
  // afterwards to drop this first entry.
  Cancellable published = provider.subscribeCurrentTheme([this](const TovrelTheme& theme) {
    world.log.push_back("publish " + theme.name + " while " + provider.currentTheme().name);
  });
};

TEST(ThemeProviderSet, NotifiesThenStoresThenWrites) {
  FakeWorld world;
  plant(world, Stored::classic);
  auto provider = ThemeProvider::make(world.services());
  OrderProbe probe{world, *provider};
  EXPECT_EQ(world.log, (std::vector<std::string>{"publish general.theme.classic while general.theme.classic"}));
  world.log.clear();

  provider->setCurrentTheme(TovrelTheme::dark());
  // During publication `currentTheme()` still returns the old theme, so a subscriber has to use
  // the theme it is passed. The write comes last.
  EXPECT_EQ(world.log, (std::vector<std::string>{
                           "will change",
                           "publish general.theme.dark while general.theme.classic",
                           "write TovrelTheme=general.theme.dark",
                       }));
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
  EXPECT_FALSE(provider->isCurrentThemeClassic());

  world.log.clear();
  // Setting an equal theme is not filtered out. The write matters even then, because the stored
  // name may be the system's while the theme is the same.
  provider->setCurrentTheme(TovrelTheme::dark());  // unchanged, still written
  EXPECT_EQ(world.log.back(), "write TovrelTheme=general.theme.dark");

  world.log.clear();
  provider->modifyCurrentTheme([](TovrelTheme& theme) { theme.alarmDragIndicatorAlpha = 0.7; });
  // A modification runs the same three steps as setting: will change, publish, write.
  EXPECT_EQ(world.log.size(), 3u);
  EXPECT_EQ(provider->currentTheme().alarmDragIndicatorAlpha, 0.7);

  world.log.clear();
  // The closure runs before any step, so an exception leaves no notification and no write behind.
  EXPECT_THROW(provider->modifyCurrentTheme([](TovrelTheme&) { throw std::runtime_error("abandoned"); }),
               std::runtime_error);
  EXPECT_TRUE(world.log.empty());

  world.suiteOpens = false;  // without a suite the provider still works in memory
  provider->setCurrentTheme(TovrelTheme::classic());
  EXPECT_TRUE(provider->isCurrentThemeClassic());
  // Will change and publish remain; the write is the entry that is missing.
  EXPECT_EQ(world.log.size(), 2u);
}

TEST(ThemeProviderSystem, SetupSystemThemeStoresTheSystemName) {
  FakeWorld world;
  plant(world, Stored::dark);
  world.appearance = UserInterfaceStyle::light;
  auto provider = ThemeProvider::make(world.services());
  OrderProbe probe{world, *provider};
  world.log.clear();
  provider->setupSystemTheme();
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::classic());
  // The theme is set in the ordinary way first, which writes its own name, and then the system
  // name replaces it. In the other order the store would end with a chosen theme, and the system
  // would no longer be followed.
  EXPECT_EQ(world.log, (std::vector<std::string>{
                           "will change",
                           "publish general.theme.classic while general.theme.dark",
                           "write TovrelTheme=general.theme.classic",
                           "write TovrelTheme=general.theme.system.selectedName",
                       }));
  EXPECT_TRUE(provider->isSystemThemeEnabled());
}

TEST(ThemeProviderSystem, FollowedAppearanceIsReadAgainOnForegroundAndOnChange) {
  for (Stored stored : {Stored::none, Stored::system, Stored::autoName}) {
    SCOPED_TRACE(static_cast<int>(stored));
    FakeWorld world;
    plant(world, stored);
    world.appearance = UserInterfaceStyle::light;
    auto provider = ThemeProvider::make(world.services());
    // Taken after the start, because with nothing stored the start itself writes the system name.
    const std::optional<std::string> storedName = world.stored();
    OrderProbe probe{world, *provider};
    world.log.clear();

    world.appearance = UserInterfaceStyle::dark;
    world.foreground.send();
    EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
    EXPECT_EQ(world.log.front(), "will change");
    // Following changes the theme but must leave the name alone. If "general.theme.dark" stayed
    // stored here, the next change of appearance would be ignored.
    EXPECT_EQ(world.stored(), storedName);  // the system or "Auto" name stays stored

    world.appearance = UserInterfaceStyle::light;
    world.appearanceChange.send();
    EXPECT_EQ(provider->currentTheme(), TovrelTheme::classic());
    EXPECT_EQ(world.stored(), storedName);

    // Choosing a theme ends following the system.
    provider->setCurrentTheme(TovrelTheme::classic());
    world.appearance = UserInterfaceStyle::dark;
    world.appearanceChange.send();
    world.foreground.send();
    EXPECT_EQ(provider->currentTheme(), TovrelTheme::classic());

    // And setting up the system theme starts it again.
    provider->setupSystemTheme();
    // The appearance turned dark while it was not being followed, so the setup has to read it now
    // and not wait for the next signal.
    EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
    world.appearance = UserInterfaceStyle::light;
    world.appearanceChange.send();
    EXPECT_EQ(provider->currentTheme(), TovrelTheme::classic());
  }
}

TEST(ThemeProviderSystem, ForegroundKeepsAChosenTheme) {
  FakeWorld world;
  plant(world, Stored::dark);
  auto provider = ThemeProvider::make(world.services());
  OrderProbe probe{world, *provider};
  world.log.clear();
  world.appearance = UserInterfaceStyle::light;
  world.foreground.send();
  // Coming to the foreground announces a change even for a chosen theme, but nothing is published
  // or written.
  EXPECT_EQ(world.log, (std::vector<std::string>{"will change"}));
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
}

// One thread reads while this one sets. A read that mixed two themes would equal neither of them
// and be counted in `torn`.
TEST(ThemeProviderThreads, CurrentThemeReadsWhileTheHostSetsIt) {
  FakeWorld world;
  auto provider = ThemeProvider::make(world.services());
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      TovrelTheme theme = provider->currentTheme();
      if (theme != TovrelTheme::classic() && theme != TovrelTheme::dark()) ++torn;
    }
  });
  for (int i = 0; i < 500; ++i) provider->setCurrentTheme(i % 2 ? TovrelTheme::dark() : TovrelTheme::classic());
  // The reader leaves its loop on this flag and is joined before `torn` is checked and before the
  // locals it refers to are destroyed.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

// Keeps each applied name in order of arrival, so repeated applications show up as well.
class Screen final : public Themed {
 public:
  void applyTheme(const TovrelTheme& theme) override { applied.push_back(theme.name); }
  std::vector<std::string> applied;
};

TEST(ThemedObjects, SetupAppliesTwiceThenFollowsUntilTeardown) {
  FakeWorld world;
  plant(world, Stored::classic);
  auto provider = ThemeProvider::make(world.services());
  Screen screen;
  screen.setupTheming(*provider);
  EXPECT_EQ(screen.applied, (std::vector<std::string>{kClassic, kClassic}));
  provider->setCurrentTheme(TovrelTheme::dark());
  // Two applications from the setup and one from the change.
  EXPECT_EQ(screen.applied.size(), 3u);
  EXPECT_EQ(screen.applied.back(), kDark);

  // The entry is kept per object, so a second setup takes the place of the first. Two entries
  // would apply each later change twice.
  screen.setupTheming(*provider);  // replaces the first subscription
  EXPECT_EQ(provider->themeSubscriberCount(), 1u);
  screen.applied.clear();
  provider->setCurrentTheme(TovrelTheme::classic());
  EXPECT_EQ(screen.applied, (std::vector<std::string>{kClassic}));

  screen.teardownTheming(*provider);
  EXPECT_EQ(provider->themeSubscriberCount(), 0u);
  provider->setCurrentTheme(TovrelTheme::dark());
  EXPECT_EQ(screen.applied.size(), 1u);
  screen.teardownTheming(*provider);  // without an entry nothing happens
}

TEST(ThemedObjects, AGoneObjectIsNotCalled) {
  FakeWorld world;
  auto provider = ThemeProvider::make(world.services());
  {
    Screen screen;
    screen.setupTheming(*provider);
  }
  // Destroying the screen does not remove its entry, so the provider has to find out that the
  // object is gone before it calls it.
  EXPECT_EQ(provider->themeSubscriberCount(), 1u);
  provider->setCurrentTheme(TovrelTheme::dark());  // must not reach the destroyed screen
  Screen other;
  EXPECT_NE(other.themingKey(), "");
}

TEST(ThemedObjects, SharedProviderByDefault) {
  Screen screen;
  screen.setupTheming();
  EXPECT_EQ(screen.applied.size(), 2u);
  // Both sides are compared as base pointers, since `themeProvider()` hands out the interface.
  EXPECT_EQ(&screen.themeProvider(), static_cast<const ThemeProviderType*>(&ThemeProvider::shared()));
  // The shared provider outlives this screen, so the entry is taken out here instead of being left
  // for later tests.
  screen.teardownTheming();
}

}  // namespace
}  // namespace tovrel

namespace tovrel {
namespace {

namespace dispatch = platform::dispatch;

TEST(ThemeProviderPlatform, ForegroundWillChangeArrivesAHundredthOfASecondLaterOnTheMainQueue) {
  // Declared first and so destroyed last, after the provider and the probe that use its queue.
  dispatch::SimulatedDispatch sim(platform::Date(1000));
  FakeWorld world;
  plant(world, Stored::dark);
  ThemeProviderServices services = ThemeProviderServices::platformDefault();
  // Only the storage is replaced by the fake; notifications, timing and appearance stay those of
  // the platform.
  services.openSuite = world.services().openSuite;
  auto provider = ThemeProvider::make(services);
  std::vector<double> willChangeAt;
  Cancellable probe = provider->subscribeWillChange([&] { willChangeAt.push_back(sim.now().timeIntervalSinceReferenceDate()); });

  dispatch::NotificationCenter::defaultCenter().post(std::string(kApplicationWillEnterForegroundNotification), &world);
  // Runs what is due now without moving the clock on, so the delayed announcement is still
  // waiting.
  sim.runUntilIdle();
  EXPECT_TRUE(willChangeAt.empty());
  // 0.02 seconds goes past the delay of 0.01. The callback notes the simulated time at which it
  // ran, hence 1000.01 and not 1000.02.
  sim.fastForwardBy(0.02);
  ASSERT_EQ(willChangeAt.size(), 1u);
  EXPECT_NEAR(willChangeAt[0], 1000.01, 1e-9);
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());  // a chosen theme stays
}

TEST(ThemeProviderPlatform, FollowsTheSystemAppearanceThroughItsNotification) {
  dispatch::SimulatedDispatch sim(platform::Date(0));
  // The appearance is global to the process, so it is set before the provider reads it in `make`.
  setSystemAppearance(UserInterfaceStyle::light);
  FakeWorld world;
  plant(world, Stored::system);
  ThemeProviderServices services = ThemeProviderServices::platformDefault();
  services.openSuite = world.services().openSuite;
  auto provider = ThemeProvider::make(services);
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::classic());
  setSystemAppearance(UserInterfaceStyle::dark);
  // The change arrives through the queue; until the queue runs, the provider keeps the old theme.
  sim.runUntilIdle();
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
  EXPECT_EQ(world.stored(), kSystem);
  provider.reset();
  setSystemAppearance(UserInterfaceStyle::light);  // the provider is gone: nothing is delivered
  sim.fastForwardUntilIdle();
  // Puts the global value back to unspecified, so that later tests do not inherit light.
  setSystemAppearance(UserInterfaceStyle::unspecified);
}

}  // namespace
}  // namespace tovrel

namespace tovrel {
namespace {

// The provider on the platform's defaults suite, in a directory of the test's own.
class ThemeProviderOnDefaults : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs going on at the same time out of each other's
    // files.
    directory_ = testing::TempDir() + "tovrel-defaults-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    // Process ids are reused, so an earlier run may have left a directory of the same name.
    std::filesystem::remove_all(directory_);
    // Set before the suite is opened, so that the suite works in this directory.
    platform::UserDefaults::setStorageDirectory(directory_);
    suite_ = platform::UserDefaults::suite(std::string(appGroupIdentifier()));
    ASSERT_TRUE(suite_);
  }
  void TearDown() override {
    // The defaults are turned away from the directory before it is deleted.
    platform::UserDefaults::setStorageDirectory(std::nullopt);
    std::filesystem::remove_all(directory_);
  }
  std::string directory_;
  std::shared_ptr<platform::UserDefaults> suite_;
};

TEST_F(ThemeProviderOnDefaults, ReadsAndWritesTheThemeNameInTheSharedSuite) {
  ASSERT_TRUE(suite_->set("TovrelTheme", std::string(kDark)).ok());
  auto provider = ThemeProvider::make(ThemeProviderServices::platformDefault());
  EXPECT_EQ(provider->currentTheme(), TovrelTheme::dark());
  EXPECT_EQ(provider->currentThemeName(), kDark);
  provider->setCurrentTheme(TovrelTheme::classic());
  // Looks the suite up again by its identifier instead of using `suite_`, as another user of the
  // shared suite would.
  EXPECT_EQ(platform::UserDefaults::suite(std::string(appGroupIdentifier()))->string("TovrelTheme"), kClassic);

  ASSERT_TRUE(suite_->set("TovrelTheme", std::int64_t{7}).ok());  // a number is no name
  EXPECT_FALSE(provider->currentThemeName());
  auto restarted = ThemeProvider::make(ThemeProviderServices::platformDefault());
  // A number counts as no name, so a new start replaces it with the system name, whichever theme
  // the appearance gives.
  EXPECT_EQ(suite_->string("TovrelTheme"), kSystem);
}

}  // namespace
}  // namespace tovrel
