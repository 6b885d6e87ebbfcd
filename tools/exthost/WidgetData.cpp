/*
 * Redirects the process's shared defaults to a chosen directory and installs a default health
 * store, so widget code reads prepared data through its usual access points. `apply` takes the
 * paths given on the command line or writes the sample week itself, while `useFixtureSuite` gives
 * each fixture its own subdirectory. Both draw on one temporary directory per process. In either
 * path the storage directory is set before the shared suite is opened and filled.
 */
#include "tools/exthost/WidgetData.h"

#include <cstdlib>
#include <filesystem>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/defaults/Defaults.h"
#include "platform/health/HealthStore.h"
#include "tools/widget-fixture/WidgetFixture.h"

namespace exthost {

namespace fs = std::filesystem;

namespace {

// The private suite's directory, removed when the process ends.
class PrivateDirectory {
 public:
  // Made on the first call, so a run given its own suite creates no temporary directory. An empty
  // result means creation failed, which callers check.
  static const std::string& path() {
    static PrivateDirectory directory;
    return directory.path_;
  }
  ~PrivateDirectory() {
    std::error_code ignored;
    // The `error_code` overload keeps a failed removal from throwing out of a destructor at exit.
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }

 private:
  PrivateDirectory() {
    std::string pattern = (fs::temp_directory_path() / "exthost-suite-XXXXXX").string();
    // `mkdtemp` fills in the X's in place, hence the writable copy; `path_` stays empty on
    // failure.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  std::string path_;
};

}  // namespace

platform::Result<void> useFixtureSuite(const std::string& name) {
  const auto& root = PrivateDirectory::path();
  if (root.empty()) return platform::Error{"cannot make a private defaults directory", name};
  const fs::path directory = fs::path(root) / ("fixture-" + name);
  std::error_code error;
  // Cleared first, so a fixture used twice in one process does not inherit the earlier values.
  fs::remove_all(directory, error);
  fs::create_directories(directory, error);
  if (error) return platform::Error{error.message(), directory.string()};
  platform::UserDefaults::setStorageDirectory(directory.string());
  if (name == "noData") return {};
  const auto now = platform::currentClock().now();
  glanceboard::WidgetSharedStoreManager store(glanceboard::AppGroupUtils::sharedUserDefaults());
  glanceboard::fixture::writeSampleSuite(store, now);
  // Other names keep the plain week. At 10:00 the preset gets a start of 08:00 and an alarm at
  // 15:30.
  if (name == "runningPreset" || name == "pausedPreset") {
    auto preset = store.checkAndGetAlarmPreset();
    preset.startedDate = now - 2 * 3600;
    preset.alarmTime = now + 5.5 * 3600;
    preset.isSleepTrackingPaused = name == "pausedPreset";
    store.setAlarmPresetEntry(preset);
    store.setActiveAlarmID(preset.id);
  }
  return {};
}

void WidgetDataOptions::addTo(CLI::App& command) {
  command.add_option("--defaults", defaults,
                     "Shared-defaults directory holding the application group's suite, or that suite's file "
                     "(default: a private suite with a sample week)");
  command.add_option("--health", health, "Health database file (default: an in-memory store with the sample week's heart rate)");
}

platform::Result<void> WidgetDataOptions::apply() {
  const std::string suiteFile = glanceboard::AppGroupUtils::suiteName() + ".json";
  if (defaults) {
    fs::path path(*defaults);
    std::error_code error;
    if (fs::is_directory(path, error)) {
      platform::UserDefaults::setStorageDirectory(path.string());
    } else if (path.filename() == suiteFile && fs::is_regular_file(path, error)) {
      // A bare file name has an empty parent path, which here means the working directory.
      platform::UserDefaults::setStorageDirectory(path.parent_path().empty() ? "." : path.parent_path().string());
    } else {
      return platform::Error{"not a defaults directory nor a file named " + suiteFile, *defaults};
    }
  } else {
    const auto& directory = PrivateDirectory::path();
    if (directory.empty()) return platform::Error{"cannot make a private defaults directory", "--defaults"};
    platform::UserDefaults::setStorageDirectory(directory);
    glanceboard::WidgetSharedStoreManager store(glanceboard::AppGroupUtils::sharedUserDefaults());
    glanceboard::fixture::writeSampleSuite(store, platform::currentClock().now());
  }

  if (health) {
    std::error_code error;
    if (!fs::is_regular_file(*health, error)) return platform::Error{"no such health database", *health};
    auto store = platform::health::HealthStore::open(*health);
    if (!store.ok()) return store.error();
    platform::health::installDefaultStore(store.value());
  } else {
    auto store = platform::health::HealthStore::open(":memory:");
    if (!store.ok()) return store.error();
    // The sample is written before the store is installed, so a failed write leaves the default
    // store unchanged.
    auto saved = glanceboard::fixture::writeSampleHeartRate(*store.value(), platform::currentClock().now());
    if (!saved.ok()) return saved.error();
    platform::health::installDefaultStore(store.value());
  }
  return {};
}

}  // namespace exthost
