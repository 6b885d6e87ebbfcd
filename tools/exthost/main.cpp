/*
 * Collects verbs, hands each one to the command-line parser and runs the one the user chose.
 * Constructing a VerbRegistration appends to a shared list; main copies and sorts it, lets each
 * setup return an action, parses, then calls the matching action for the exit code. The options
 * helpers turn shared flags into process-wide time zone, locale, release and clock, and then load
 * the module. JSON results go to standard output and messages to standard error, so the two can be
 * piped apart.
 */
#include "tools/exthost/Verb.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/time/Date.h"

#ifndef NT_EXTENSIONS_DIR
#define NT_EXTENSIONS_DIR "."
#endif

namespace exthost {

namespace {

// The extension's console lines, kept off standard output (which carries JSON only).
class StandardErrorSink final : public platform::console::Sink {
 public:
  void writeLine(std::string_view line) override { std::cerr << line << '\n'; }
};

}  // namespace

// The list is a function-local static, built on first use, so a registration made during static
// initialisation finds it ready whatever order the source files are initialised in.
std::vector<RegisteredVerb>& registeredVerbs() {
  static std::vector<RegisteredVerb> verbs;
  return verbs;
}

VerbRegistration::VerbRegistration(std::string name, VerbSetup setup) {
  registeredVerbs().push_back({std::move(name), std::move(setup)});
}

int fail(const std::string& message) {
  std::cerr << "exthost: " << message << '\n';
  return 1;
}

// The text is serialized completely before anything is written, so a failure leaves standard
// output empty and returns 1.
int printJSON(const platform::json::Value& document) {
  auto text = platform::json::serialize(document, true);
  if (!text) return fail(text.error().describe());
  std::cout << text.value() << '\n';
  return 0;
}

std::string extensionsDirectory() {
  // A variable that is set but empty counts as unset and falls through to the build-time default.
  if (const char* dir = std::getenv("NT_EXTENSIONS_DIR"); dir && *dir) return dir;
  return NT_EXTENSIONS_DIR;
}

// The parser stores references to these fields, so this object must stay alive and in place until
// parsing is over.
void HostOptions::addTo(CLI::App& command) {
  command.add_option("--extension", extension, "Path of the extension module to load (default: the built one)");
  command.add_option("--now", now,
                     "The present moment: local time 2026-12-31T08:30[:00] in --tz, or seconds since 2001-01-01 UTC "
                     "(default: the clock)");
  command.add_option("--tz", timeZone, "Time zone, e.g. Europe/Berlin (default: the machine's)");
  command.add_option("--locale", locale, "Locale, e.g. en_US or de_DE (default: the machine's)");
  command.add_option("--release", release, "Platform release the extension runs on, e.g. 17.5, 18.0, 26.1 (default: 26.1)");
}

// Stops at the first bad option; settings applied before it stay in force. The zone comes before
// --now because a written moment is local time in --tz.
platform::Result<void> HostOptions::apply() const {
  if (timeZone) {
    auto zone = platform::TimeZone::named(*timeZone);
    if (!zone) return platform::Error{"unknown time zone \"" + *timeZone + "\"", "--tz"};
    platform::TimeZone::setCurrent(*zone);
  }
  if (locale) {
    // Checks only for emptiness and forbidden characters: "en_US" passes, "en_US.UTF-8" is refused
    // for its dot.
    if (locale->empty() || locale->find_first_of("/\\. ") != std::string::npos) {
      return platform::Error{"not a locale identifier: \"" + *locale + "\"", "--locale"};
    }
    platform::Locale::setCurrent(platform::Locale(*locale));
  }
  auto parsed = platform::extension::releaseFromString(release.value_or("26.1"));
  if (!parsed) return platform::Error{"not a release: \"" + release.value_or("") + "\"", "--release"};
  platform::extension::setRunningRelease(*parsed);
  if (now) {
    std::optional<platform::Date> moment;
    char* end = nullptr;
    const double seconds = std::strtod(now->c_str(), &end);
    // The whole text must be a number: "2026-12-31T08:30" stops at the first dash and goes on to
    // the patterns. The empty check matters because strtod would otherwise read "" as 0.
    if (!now->empty() && end && *end == '\0') {
      moment = platform::Date(seconds);
    } else {
      for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm"}) {
        if (!moment) moment = platform::DateFormatter::withFormat(pattern).date(*now);
      }
    }
    if (!moment) return platform::Error{"not a moment: \"" + *now + "\"", "--now"};
    platform::installClock(std::make_shared<platform::VirtualClock>(*moment));
  }
  return {};
}

platform::Result<std::shared_ptr<platform::extension::ExtensionModule>> HostOptions::load(
    const std::string& defaultName) const {
  // With directory "/ext" and name "sleep" this gives "/ext/sleep.so"; an explicit --extension is
  // used as given.
  const std::string path = extension.empty() ? extensionsDirectory() + "/" + defaultName + ".so" : extension;
  return platform::extension::ExtensionModule::load(path);
}

platform::Result<LoadedBundle> loadWidgetBundle(const HostOptions& options, const std::string& defaultName) {
  auto module = options.load(defaultName);
  if (!module) return module.error();
  auto factories = module.value()->context().provided<platform::widgets::WidgetBundleRegistration>();
  if (factories.empty()) return platform::Error{"the extension registered no widget bundle", module.value()->path()};
  // When a module registers several bundles, the first one is taken.
  return LoadedBundle{factories.front(), module.value()->path()};
}

}  // namespace exthost

int main(int argc, char** argv) {
  using namespace exthost;
  // An extension's host runs under the extension's memory limit. Pictures, bands and decoded
  // images are large and short-lived: they get mappings of their own that go back to the system
  // when freed (by default the allocator raises that threshold to the largest block freed, and
  // later ones stay in the heap). The dispatch workers share two arenas rather than one each.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_ARENA_MAX, 2);
  platform::console::setSink(std::make_shared<StandardErrorSink>());
  CLI::App app{"exthost: loads an extension module and drives it as the system would"};
  app.require_subcommand(1);

  auto verbs = registeredVerbs();
  std::sort(verbs.begin(), verbs.end(), [](const RegisteredVerb& a, const RegisteredVerb& b) { return a.name < b.name; });
  std::vector<VerbAction> actions;
  // Setups must run before parsing because they declare the subcommands. Pushing in the sorted
  // order keeps actions[i] paired with verbs[i], which the loop below relies on.
  for (auto& verb : verbs) actions.push_back(verb.setup(app));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives here as an exception; exit prints the text and picks the
    // code.
    return app.exit(e);
  }
  for (std::size_t i = 0; i < verbs.size(); ++i) {
    if (app.got_subcommand(verbs[i].name)) {
      try {
        return actions[i]();
      } catch (const std::exception& e) {
        return fail(e.what());
      }
    }
  }
  return fail("no verb given; see --help");
}
