#include "platform/extension/Extension.h"

#include <dlfcn.h>

#include <iostream>
#include <stdexcept>

namespace platform::extension {

namespace {

std::mutex& currentMutex() {
  static std::mutex mutex;
  return mutex;
}
ExtensionContext*& currentSlot() {
  static ExtensionContext* current = nullptr;
  return current;
}
// Serialises extension mains: the current context is process-wide, as the system's is.
std::recursive_mutex& runMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

class CurrentScope {
 public:
  explicit CurrentScope(ExtensionContext& context) {
    std::lock_guard lock(currentMutex());
    previous_ = currentSlot();
    currentSlot() = &context;
  }
  ~CurrentScope() {
    std::lock_guard lock(currentMutex());
    currentSlot() = previous_;
  }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  ExtensionContext* previous_ = nullptr;
};

std::mutex& releaseMutex() {
  static std::mutex mutex;
  return mutex;
}
ui::PlatformRelease& releaseSlot() {
  static ui::PlatformRelease release{17, 0};
  return release;
}

}  // namespace

ui::PlatformRelease runningRelease() {
  std::lock_guard lock(releaseMutex());
  return releaseSlot();
}

void setRunningRelease(ui::PlatformRelease release) {
  std::lock_guard lock(releaseMutex());
  releaseSlot() = release;
}

std::optional<ui::PlatformRelease> releaseFromString(std::string_view text) {
  auto number = [](std::string_view part) -> std::optional<int> {
    if (part.empty() || part.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const auto dot = text.find('.');
  auto major = number(text.substr(0, dot));
  if (!major) return std::nullopt;
  int minor = 0;
  if (dot != std::string_view::npos) {
    auto rest = text.substr(dot + 1);
    // A patch number ("17.5.1") is accepted and does not count.
    auto second = rest.find('.');
    if (second != std::string_view::npos && !number(rest.substr(second + 1))) return std::nullopt;
    auto parsed = number(rest.substr(0, second));
    if (!parsed) return std::nullopt;
    minor = *parsed;
  }
  return ui::PlatformRelease{*major, minor};
}

ExtensionContext::ExtensionContext(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

ExtensionContext& ExtensionContext::current() {
  std::lock_guard lock(currentMutex());
  if (!currentSlot()) throw std::logic_error("no extension main is running");
  return *currentSlot();
}

bool ExtensionContext::hasCurrent() {
  std::lock_guard lock(currentMutex());
  return currentSlot() != nullptr;
}

void ExtensionContext::add(std::string_view kind, std::type_index type, std::shared_ptr<const void> value) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (entry.kind == kind && entry.type != type) {
      throw std::logic_error("registration kind '" + std::string(kind) + "' used with two value types");
    }
  }
  entries_.push_back({std::string(kind), type, std::move(value)});
}

std::vector<std::shared_ptr<const void>> ExtensionContext::find(std::string_view kind, std::type_index type) const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<const void>> values;
  for (const auto& entry : entries_) {
    if (entry.kind != kind) continue;
    if (entry.type != type) {
      throw std::logic_error("registration kind '" + std::string(kind) + "' read with another value type");
    }
    values.push_back(entry.value);
  }
  return values;
}

std::vector<std::string> ExtensionContext::kinds() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& entry : entries_) {
    bool seen = false;
    for (const auto& name : names) seen = seen || name == entry.kind;
    if (!seen) names.push_back(entry.kind);
  }
  return names;
}

int extensionMain(int /*argc*/, char** /*argv*/, PrincipalEntry principal) {
  if (!ExtensionContext::hasCurrent()) {
    std::cerr << "extension: started without a host\n";
    return 1;
  }
  return principal();
}

int runExtension(ExtensionContext& context, PrincipalEntry principal) {
  std::lock_guard run(runMutex());
  CurrentScope scope(context);
  return principal();
}

Result<std::shared_ptr<ExtensionModule>> ExtensionModule::load(const std::string& path,
                                                               std::vector<std::string> arguments) {
  // Never closed: what the module registers runs its code for the rest of the process.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return Error{std::string("cannot load extension: ") + (reason ? reason : "unknown error"), path};
  }
  using Entry = int (*)(int, char**);
  auto entry = reinterpret_cast<Entry>(dlsym(handle, kEntrySymbol));
  if (!entry) return Error{std::string("not an extension: no ") + kEntrySymbol, path};

  arguments.insert(arguments.begin(), path);
  auto context = std::make_unique<ExtensionContext>(arguments);
  std::vector<std::string> storage = arguments;
  std::vector<char*> argv;
  for (auto& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int status = 0;
  {
    std::lock_guard run(runMutex());
    CurrentScope scope(*context);
    status = entry(static_cast<int>(storage.size()), argv.data());
  }
  if (status != 0) return Error{"extension entry failed with status " + std::to_string(status), path};
  return std::make_shared<ExtensionModule>(path, std::move(context));
}

}  // namespace platform::extension
