/*
 * Exercises how an extension registers typed values with a context, both in process through
 * runExtension and by loading real shared objects. A registration type pairs a Value type with a
 * string name; the context groups values by that name and checks the Value type on reading and
 * writing. A current context is there only while an entry runs, so registerSome finds it through a
 * static lookup instead of a parameter. The module tests load the probe, read back what it
 * registered and use it from the host side.
 */
#include "platform/extension/Extension.h"

#include <gtest/gtest.h>

#include "TovrelKit/ThemeProvider.h"
#include "platform/ui/Host.h"
#include "platform/ui/WidgetEnvironment.h"
#include "tests/platform/extension/Probe.h"

namespace {

using platform::extension::ExtensionContext;
using platform::extension::ExtensionModule;

struct Numbers {
  using Value = int;
  static constexpr std::string_view name = "numbers";
};
struct Words {
  using Value = std::string;
  static constexpr std::string_view name = "words";
};
// Has the name of Numbers but another Value type, so the two collide on the name and the mismatch
// can only be caught at run time.
struct NumbersAsText {
  using Value = std::string;
  static constexpr std::string_view name = "numbers";
};

// Registers numbers on both sides of a word, so the result shows that values group by kind, [1,
// 2], while kinds are listed once each by first registration.
int registerSome() {
  auto& context = ExtensionContext::current();
  context.provide<Numbers>(1);
  context.provide<Words>("one");
  context.provide<Numbers>(2);
  return 0;
}

TEST(ExtensionContextTest, RegistrationsKeepTheirKindAndOrder) {
  ExtensionContext context({"--flag"});
  EXPECT_FALSE(ExtensionContext::hasCurrent());
  ASSERT_EQ(platform::extension::runExtension(context, &registerSome), 0);
  EXPECT_FALSE(ExtensionContext::hasCurrent());
  EXPECT_EQ(context.provided<Numbers>(), (std::vector<int>{1, 2}));
  EXPECT_EQ(context.provided<Words>(), (std::vector<std::string>{"one"}));
  EXPECT_EQ(context.kinds(), (std::vector<std::string>{"numbers", "words"}));
  // A kind read with another value type is a programming error, not a silent reinterpretation.
  EXPECT_THROW((void)context.provided<NumbersAsText>(), std::logic_error);
  EXPECT_THROW(context.provide<NumbersAsText>("3"), std::logic_error);
  EXPECT_THROW(ExtensionContext::current(), std::logic_error);
}

TEST(ExtensionContextTest, ReleasesParseAndCompare) {
  using platform::extension::releaseFromString;
  ASSERT_TRUE(releaseFromString("26.1"));
  EXPECT_EQ(releaseFromString("26.1")->toString(), "26.1");
  EXPECT_EQ(releaseFromString("18")->toString(), "18.0");
  EXPECT_EQ(releaseFromString("17.5.1")->toString(), "17.5");
  // No part may be empty or hold anything but digits. A bad third part fails the parse even though
  // toString drops a good one.
  for (const char* bad : {"", "x", "18.", ".1", "18.a", "1e3", "-1", "17.5.x"}) EXPECT_FALSE(releaseFromString(bad)) << bad;
  // The running release is process-wide, so it is kept here and put back at the end for the tests
  // that follow.
  const auto before = platform::extension::runningRelease();
  platform::extension::setRunningRelease({18, 0});
  EXPECT_TRUE(platform::extension::isRunningReleaseAtLeast(18));
  EXPECT_FALSE(platform::extension::isRunningReleaseAtLeast(26, 1));
  platform::extension::setRunningRelease(before);
}

TEST(ExtensionModuleTest, LoadsAModuleAndReadsWhatItRegistered) {
  auto module = ExtensionModule::load(PROBE_MODULE);
  ASSERT_TRUE(module.ok()) << module.error().describe();
  EXPECT_EQ(module.value()->context().arguments().front(), PROBE_MODULE);
  EXPECT_EQ(module.value()->context().kinds(), (std::vector<std::string>{"probe-view", "probe-theme"}));

  // The module and the test share one kit: one theme provider.
  auto theme = module.value()->context().provided<probe::ProbeThemeRegistration>();
  ASSERT_EQ(theme.size(), 1u);
  // Equal addresses show a single instance; a module with its own copy of the kit would return a
  // different one.
  EXPECT_EQ(theme.front()(), static_cast<const void*>(&tovrel::ThemeProvider::shared()));

  // Environment keys set here are read there, and an object made here is observed there.
  auto views = module.value()->context().provided<probe::ProbeViewRegistration>();
  ASSERT_EQ(views.size(), 1u);
  auto observed = std::make_shared<platform::ui::ObservableObject>();
  platform::ui::EnvironmentValues environment;
  environment.set<platform::ui::WidgetFamilyKey>(platform::ui::WidgetFamily::accessoryCircular);
  environment.set<platform::ui::PlatformReleaseKey>({26, 1});
  platform::ui::ViewHost host(views.front()(observed), environment);
  host.update({200, 40});
  EXPECT_NE(host.dump().find("accessoryCircular 26.1"), std::string::npos) << host.dump();
  // The update has cleared the need for another one, so the need seen after sendWillChange can
  // come only from the observed object.
  EXPECT_FALSE(host.needsUpdate());
  observed->sendWillChange();
  EXPECT_TRUE(host.needsUpdate());
}

TEST(ExtensionModuleTest, ReportsWhatCannotBeLoaded) {
  auto missing = ExtensionModule::load("/nonexistent/Nothing.so");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().describe().find("cannot load extension"), std::string::npos);

  // A shared object without the entry is not an extension.
  auto notExtension = ExtensionModule::load(PLAIN_LIBRARY);
  ASSERT_FALSE(notExtension.ok());
  EXPECT_NE(notExtension.error().describe().find("NTExtensionEntry"), std::string::npos);

  // The probe's entry returns 3 on this argument, and a nonzero status fails the load itself.
  auto failing = ExtensionModule::load(PROBE_MODULE, {"--fail"});
  ASSERT_FALSE(failing.ok());
  EXPECT_NE(failing.error().describe().find("status 3"), std::string::npos);
}

TEST(ExtensionModuleTest, AnEntryCalledWithoutAHostFails) {
  // registerSome returns 0, so the 1 comes from extensionMain and not from the entry.
  EXPECT_EQ(platform::extension::extensionMain(0, nullptr, &registerSome), 1);
}

}  // namespace
