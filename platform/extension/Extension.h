// The plug-in contract of every extension: what a loadable module provides, the extension main
// that collects it, and the loader a host drives it through.
//
// Stands in for the platform's extension point. The system starts an extension, whose process
// entry hands its arguments to the extension main, which runs the extension's principal code; that
// code registers what the extension offers (widget bundles, live-activity configurations, controls,
// intents, notification content extensions) with the services, and from then on the system drives
// them. Here an extension is a loadable module (one CMake MODULE target per deliverable) exporting
// one entry, written with NT_EXTENSION_MAIN:
//
//   // Glanceboard/main.cpp
//   NT_EXTENSION_MAIN(glanceboard::WidgetLauncher::main)
//
// A host (tools/exthost, a test) loads the module with `ExtensionModule::load(path)`, which calls
// the entry with a fresh `ExtensionContext` current, and reads the registrations back from that
// context. A test that links the extension's code directly runs the principal with
// `runExtension(context, principal)` instead: the same road without the loader.
//
// Registration kinds. A service that accepts registrations declares a tag type in its own header,
// with the stored value type and a stable name; nothing in this library changes for a new kind:
//
//   struct WidgetBundleRegistration {                 // platform/widgets/Widgets.h
//     using Value = std::function<WidgetBundle()>;
//     static constexpr std::string_view name = "widget-bundle";
//   };
//   ExtensionContext::current().provide<WidgetBundleRegistration>(factory);   // extension side
//   for (auto& f : context.provided<WidgetBundleRegistration>()) ...          // host side
//
// Kinds are matched by name and checked by type (a kind whose value type differs between host and
// module fails loudly). A value crosses between the module and the host, so its type must come
// from a shared library or a header both see, never from code only one side compiles.
//
// Modules stay loaded for the life of the process: registered values (functions, providers)
// hold the module's code. Registration is thread-safe; a context is usually filled once, at load.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/base/Result.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::extension {

// The release of the platform the process runs on, which extensions test at run time (release
// gates: "from release 18"). Process-wide; a host sets it before it loads a module. Default 17.0,
// the oldest release the extensions support. Thread-safe.
ui::PlatformRelease runningRelease();
void setRunningRelease(ui::PlatformRelease release);
// "17.5", "18", "26.1" (a patch number is accepted and ignored); absent for anything else.
std::optional<ui::PlatformRelease> releaseFromString(std::string_view text);
inline bool isRunningReleaseAtLeast(int major, int minor = 0) {
  return runningRelease() >= ui::PlatformRelease{major, minor};
}

// What an extension registered while its principal ran, and the arguments it was started with.
class ExtensionContext {
 public:
  explicit ExtensionContext(std::vector<std::string> arguments = {});
  ExtensionContext(const ExtensionContext&) = delete;
  ExtensionContext& operator=(const ExtensionContext&) = delete;

  const std::vector<std::string>& arguments() const { return arguments_; }

  // The context the running extension main fills; throws std::logic_error outside one.
  static ExtensionContext& current();
  static bool hasCurrent();

  template <class Kind>
  void provide(typename Kind::Value value) {
    add(Kind::name, typeid(typename Kind::Value),
        std::make_shared<const typename Kind::Value>(std::move(value)));
  }

  // Every value registered under the kind, in registration order.
  template <class Kind>
  std::vector<typename Kind::Value> provided() const {
    std::vector<typename Kind::Value> values;
    for (const auto& value : find(Kind::name, typeid(typename Kind::Value))) {
      values.push_back(*static_cast<const typename Kind::Value*>(value.get()));
    }
    return values;
  }

  // The names of the kinds registered at least once, in first-registration order.
  std::vector<std::string> kinds() const;

 private:
  struct Entry {
    std::string kind;
    std::type_index type;
    std::shared_ptr<const void> value;
  };
  void add(std::string_view kind, std::type_index type, std::shared_ptr<const void> value);
  std::vector<std::shared_ptr<const void>> find(std::string_view kind, std::type_index type) const;

  std::vector<std::string> arguments_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// The extension's principal: registers what the extension offers and returns its exit status.
using PrincipalEntry = int (*)();

// The extension main: runs `principal` with the context the host made current and returns its
// status. Without a current context (the module's entry called by no host) it fails with status 1
// and a line on standard error.
int extensionMain(int argc, char** argv, PrincipalEntry principal);

// The in-process road: makes `context` current, runs `principal` as the extension main would, and
// puts the previous context back. One extension main runs at a time per process.
int runExtension(ExtensionContext& context, PrincipalEntry principal);

// A loaded module and what its entry registered.
class ExtensionModule {
 public:
  // The symbol every module exports (NT_EXTENSION_MAIN).
  static constexpr const char* kEntrySymbol = "NTExtensionEntry";

  // Loads the module at `path`, calls its entry with `arguments` (argv[0] is the path) under a new
  // current context. Fails when the file cannot be loaded, lacks the entry, or the entry returns a
  // status other than 0.
  static Result<std::shared_ptr<ExtensionModule>> load(const std::string& path,
                                                       std::vector<std::string> arguments = {});

  const std::string& path() const { return path_; }
  ExtensionContext& context() { return *context_; }
  const ExtensionContext& context() const { return *context_; }

  ExtensionModule(std::string path, std::unique_ptr<ExtensionContext> context)
      : path_(std::move(path)), context_(std::move(context)) {}

 private:
  std::string path_;
  std::unique_ptr<ExtensionContext> context_;
};

}  // namespace platform::extension

// The one exported entry of an extension module: hands the process arguments to the extension
// main with the extension's principal.
#define NT_EXTENSION_MAIN(principal)                                                   \
  extern "C" __attribute__((visibility("default"))) int NTExtensionEntry(int argc, char** argv) { \
    return ::platform::extension::extensionMain(argc, argv, &(principal));            \
  }
