// Pins what the engine reads from its surroundings: the clock, the time zone, the locale, the
// standard defaults and the temporary directory, each test getting fresh ones.
#pragma once

#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/defaults/Defaults.h"
#include "platform/files/Files.h"
#include "platform/time/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace nocterra::testing {

class EngineFixture : public ::testing::Test {
 protected:
  // A derived fixture that overrides this has to call it, or nothing is pinned.
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array. The unique
    // root keeps tests that run side by side out of each other's files.
    char pattern[] = "/tmp/nt-engine-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    platform::files::setTemporaryDirectoryBase(root_ + "/tmp");
    ASSERT_TRUE(platform::files::createDirectory(root_ + "/tmp"));
    platform::UserDefaults::setStorageDirectory(root_ + "/defaults");
    clock_ = std::make_shared<platform::VirtualClock>(platform::Date(805809600));  // 2026-07-15 12:00 UTC
    // The former clock, like the former sink below, is kept so that TearDown can put it back.
    previousClock_ = platform::installClock(clock_);
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    platform::Locale::setCurrent(platform::Locale("en_US"));
    console_ = std::make_shared<platform::console::CapturingSink>();
    previousSink_ = platform::console::setSink(console_);
  }
  void TearDown() override {
    platform::console::setSink(previousSink_);
    platform::installClock(previousClock_);
    platform::TimeZone::setCurrent(std::nullopt);
    platform::Locale::setCurrent(std::nullopt);
    // Reset although SetUp does not set it, so a calendar chosen by a test does not leak into the
    // next.
    platform::Calendar::setCurrent(std::nullopt);
    platform::UserDefaults::setStorageDirectory(std::nullopt);
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    // Comes last, when the defaults and temporary paths no longer point into the directory.
    std::filesystem::remove_all(root_);
  }
  // Call it after SetUp, which sets GMT; the zone then holds until TearDown.
  static void inZone(const char* identifier) { platform::TimeZone::setCurrent(platform::TimeZone::named(identifier)); }

  std::string root_;
  std::shared_ptr<platform::VirtualClock> clock_;
  std::shared_ptr<platform::Clock> previousClock_;
  std::shared_ptr<platform::console::CapturingSink> console_;
  std::shared_ptr<platform::console::Sink> previousSink_;
};

}  // namespace nocterra::testing
