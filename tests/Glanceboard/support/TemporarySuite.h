// Test support: a private defaults directory for the duration of a test, with the app group's suite.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/defaults/Defaults.h"

namespace glanceboard::test {

// Create it before anything that opens the shared suite. The destructor resets the storage
// directory to none, not to an earlier one, so two of these must not overlap.
class TemporarySuite {
 public:
  TemporarySuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glanceboard-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets a writable string.
    directory_ = mkdtemp(pattern.data());
    platform::UserDefaults::setStorageDirectory(directory_);
  }
  ~TemporarySuite() {
    platform::UserDefaults::setStorageDirectory(std::nullopt);
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    std::filesystem::remove_all(directory_, ignored);
  }
  // A copy would delete the same directory a second time.
  TemporarySuite(const TemporarySuite&) = delete;
  TemporarySuite& operator=(const TemporarySuite&) = delete;

  std::shared_ptr<platform::UserDefaults> suite() const { return AppGroupUtils::sharedUserDefaults(); }
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

}  // namespace glanceboard::test
