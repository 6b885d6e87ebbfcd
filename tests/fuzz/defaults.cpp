// A shared-defaults suite file, read through the defaults and the widget data's records.
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "platform/defaults/Defaults.h"
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Set up on the first input and kept for the process; the process id keeps parallel runs in
  // separate folders.
  static const std::string directory = [] {
    const std::string path = "/tmp/ntfuzz-defaults-" + std::to_string(::getpid());
    std::filesystem::create_directories(path);
    platform::UserDefaults::setStorageDirectory(path);
    return path;
  }();
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the suite is opened; trunc drops the previous input.
  std::ofstream(directory + "/group.fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto suite = platform::UserDefaults::suite("group.fuzz");
  // Each key is read as several kinds in turn, so mismatched conversions run too.
  for (const std::string& key : suite->keys()) {
    (void)suite->object(key);
    (void)suite->string(key);
    (void)suite->integer(key);
    (void)suite->date(key);
    (void)suite->data(key);
  }
  glanceboard::WidgetSharedStoreManager store(suite);
  (void)store.widgetSleepSessions();
  (void)store.weeklyStatistics();
  (void)store.sleepGoal();
  (void)store.timeZone();
  (void)suite->set("written", 1);  // a write merges into whatever the file holds
  return 0;
}
