// The fixed world of a session test: virtual time from 2026-03-10 23:00:00 UTC, the UTC zone and
// the en_US locale, a scratch temporary directory for the night's logs, a silenced console, and a
// fresh configuration (sensitivity 0, medium microphone).
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/time/Date.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace nocterra::testing {

class SessionTestEnvironment {
 public:
  static constexpr double kStart = 794876400.0;  // 2026-03-10 23:00:00 UTC

  SessionTestEnvironment() : sim_(platform::Date(kStart)) {
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    platform::Locale::setCurrent(platform::Locale("en_US"));
    platform::Calendar::setCurrent(std::nullopt);
    char pattern[] = "/tmp/nocterra-session-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    scratch_ = made ? made : "/tmp";
    platform::files::setTemporaryDirectoryBase(scratch_);
    configuration_ = std::make_shared<NTConfiguration>(0.0, 1);
  }
  ~SessionTestEnvironment() {
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    platform::TimeZone::setCurrent(std::nullopt);
    platform::Locale::setCurrent(std::nullopt);
  }
  SessionTestEnvironment(const SessionTestEnvironment&) = delete;
  SessionTestEnvironment& operator=(const SessionTestEnvironment&) = delete;

  platform::Date start() const { return platform::Date(kStart); }
  const std::shared_ptr<NTConfiguration>& configuration() const { return configuration_; }
  platform::dispatch::SimulatedDispatch& dispatch() { return sim_; }
  // Runs everything due in the next `seconds` of virtual time.
  void run(double seconds) { sim_.fastForwardBy(seconds); }
  // Runs what is due now (main-queue completions).
  void runUntilIdle() { sim_.runUntilIdle(); }
  const std::string& scratchDirectory() const { return scratch_; }

  // The scripted night of the session tests: asleep after 20 min, deep and REM sleep, and light
  // sleep from 06:00 (seven hours after the start).
  std::map<platform::Date, NocterraSleepStage> scriptedNight() const {
    constexpr double hour = 3600.0;
    const platform::Date begin = start();
    return {{begin, NocterraSleepStage::awake},
            {begin + 1200, NocterraSleepStage::light},
            {begin + 2 * hour, NocterraSleepStage::deep},
            {begin + 4 * hour, NocterraSleepStage::rem},
            {begin + 5 * hour, NocterraSleepStage::deep},
            {begin + 7 * hour, NocterraSleepStage::light}};
  }

 private:
  platform::console::ScopedSink console_{std::make_shared<platform::console::SilentSink>()};
  platform::dispatch::SimulatedDispatch sim_;
  std::string scratch_;
  std::shared_ptr<NTConfiguration> configuration_;
};

}  // namespace nocterra::testing
