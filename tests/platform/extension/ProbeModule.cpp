// A minimal extension: registers a view and a theme probe, and fails on demand.
#include <string>

#include "TovrelKit/Kit.h"
#include "TovrelKit/ThemeProvider.h"
#include "platform/extension/Extension.h"
#include "platform/ui/WidgetEnvironment.h"
#include "tests/platform/extension/Probe.h"

namespace {

// Checks the arguments before registering anything, so a run with --fail returns 3 and leaves the
// context empty. Otherwise the view is registered before the theme, which is the order the loading
// test expects from kinds().
int principal() {
  auto& context = platform::extension::ExtensionContext::current();
  for (const auto& argument : context.arguments()) {
    if (argument == "--fail") return 3;
  }
  context.provide<probe::ProbeViewRegistration>([](std::shared_ptr<platform::ui::ObservableObject> object) {
    using namespace platform::ui;
    // The family and release are read when the reader builds its content, not at registration, so
    // they come from the environment the host sets up later.
    return EnvironmentReader([](const EnvironmentValues& env) {
             const std::string family = familyName(env.get<WidgetFamilyKey>());
             const std::string release = env.get<PlatformReleaseKey>().toString();
             return View(Text(family + " " + release)).accessibilityIdentifier("probe");
           })
        .foregroundColor(tovrel::Kit::color(tovrel::Kit::Color::white))
        .observing(std::move(object));
  });
  context.provide<probe::ProbeThemeRegistration>([] { return static_cast<const void*>(&tovrel::ThemeProvider::shared()); });
  return 0;
}

}  // namespace

NT_EXTENSION_MAIN(principal)
