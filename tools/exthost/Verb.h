// The `exthost` command-line host: loads an extension module and drives it as the system would.
//
// Each verb (`widgets`, and those later issues add: `activity`, `notify`, ...) lives in its own
// cmd_<verb>.cpp and registers itself with a static `VerbRegistration`, so adding a verb never
// edits a shared list:
//
//   static exthost::VerbRegistration registration("activity", [](CLI::App& parent) {
//     auto* verb = parent.add_subcommand("activity", "Live activities of an extension");
//     auto options = std::make_shared<exthost::HostOptions>();
//     options->addTo(*verb);
//     return exthost::VerbAction([options] { ...; return 0; });
//   });
//
// Standard output carries JSON only (or nothing when a verb writes a file); everything the
// extension prints on its console, and every error, goes to standard error.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/extension/Extension.h"
#include "platform/json/Json.h"
#include "platform/base/Result.h"
#include "platform/widgets/Widgets.h"

namespace exthost {

// A verb's set-up adds its subcommand (named as registered) to `parent` with its options and
// returns the action to run when it is chosen; the action returns the exit status.
using VerbAction = std::function<int()>;
using VerbSetup = std::function<VerbAction(CLI::App& parent)>;

struct VerbRegistration {
  VerbRegistration(std::string name, VerbSetup setup);
};

struct RegisteredVerb {
  std::string name;
  VerbSetup setup;
};

// Every registered verb, sorted by name when read after start-up.
std::vector<RegisteredVerb>& registeredVerbs();

// Writes "exthost: message" to standard error and returns exit status 1.
int fail(const std::string& message);

// Writes one JSON document (indented) and a line feed to standard output.
int printJSON(const platform::json::Value& document);

// The options every verb shares: which module to load and the system it runs in. Applied before
// the module is loaded, so the extension sees them from its first line.
struct HostOptions {
  std::string extension;               // module path; empty: the built module of the verb's extension
  std::optional<std::string> now;      // "2026-12-31T08:30[:00]" in the zone, or seconds since 2001
  std::optional<std::string> timeZone;  // IANA identifier
  std::optional<std::string> locale;   // "en_US", "de_DE"
  std::optional<std::string> release;  // "17.5", "18.0", "26.1"

  void addTo(CLI::App& command);
  // Sets the process's zone, locale, release and clock; an error names the bad option.
  platform::Result<void> apply() const;
  // Loads `extension`, or the module named `defaultName` in the build's extension directory
  // ($NT_EXTENSIONS_DIR when set).
  platform::Result<std::shared_ptr<platform::extension::ExtensionModule>> load(const std::string& defaultName) const;
};

// The first widget bundle an extension registered, and the module's path.
struct LoadedBundle {
  platform::widgets::WidgetBundleFactory factory;
  std::string modulePath;
};
// Loads the extension as `HostOptions::load` does and takes its first widget bundle; an error
// naming the module when it registered none.
platform::Result<LoadedBundle> loadWidgetBundle(const HostOptions& options, const std::string& defaultName);

// Where the build puts extension modules: $NT_EXTENSIONS_DIR, else the build's own directory.
std::string extensionsDirectory();

}  // namespace exthost
