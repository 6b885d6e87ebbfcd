// A scripted night sensor: stages come from a table of (time, stage), and every call the session
// makes is counted, so the session's timers and end of night can be checked in virtual time.
#pragma once

#include "engine/core/session/NTTrackingSensor.h"
#include "platform/time/Date.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nocterra::testing {

struct FakeSensorLog {
  int starts = 0;
  int stops = 0;
  int pauses = 0;
  int closedPauses = 0;
  int stagings = 0;
  int persists = 0;
  int questions = 0;
  NTTrackingSensorSetup setup;
};

class FakeTrackingSensor final : public NTTrackingSensor {
 public:
  FakeTrackingSensor(NTTrackingKind kind, std::shared_ptr<FakeSensorLog> log,
                     std::map<platform::Date, NocterraSleepStage> script, bool startSucceeds)
      : kind_(kind), log_(std::move(log)), script_(std::move(script)), startSucceeds_(startSucceeds) {}

  NTTrackingKind kind() const override { return kind_; }
  bool start() override {
    ++log_->starts;
    return startSucceeds_;
  }
  void stop() override { ++log_->stops; }
  void pauseTracking() override { ++log_->pauses; }
  void closeCurrentPause() override { ++log_->closedPauses; }
  void persistSignalLog() override { ++log_->persists; }

  // The script's stage at `at`: the last row at or before it.
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) override {
    ++log_->questions;
    auto row = script_.upper_bound(at);
    if (row == script_.begin()) return std::nullopt;
    --row;
    return NocterraSleepStageEntry(at, row->second, 0.0F);
  }

  // Every script row from `from` to `until` as a stage change, closed at `until`.
  std::optional<std::vector<NocterraSleepStageEntry>> stageNight(platform::Date from,
                                                                 platform::Date until) override {
    ++log_->stagings;
    if (script_.empty()) return std::nullopt;
    std::vector<NocterraSleepStageEntry> entries{NocterraSleepStageEntry(from, NocterraSleepStage::awake, 0.0F)};
    NocterraSleepStage previous = NocterraSleepStage::awake;
    for (const auto& [time, stage] : script_) {
      if (time <= from || time >= until || stage == previous) continue;
      entries.emplace_back(time - 1.0, previous, 0.0F);
      entries.emplace_back(time, stage, 0.0F);
      previous = stage;
    }
    entries.emplace_back(until, previous, 0.0F);
    return entries;
  }

 private:
  NTTrackingKind kind_;
  std::shared_ptr<FakeSensorLog> log_;
  std::map<platform::Date, NocterraSleepStage> script_;
  bool startSucceeds_;
};

// A factory that makes fake sensors over one script and one shared log.
inline NTTrackingSensorFactory fakeSensorFactory(std::shared_ptr<FakeSensorLog> log,
                                                 std::map<platform::Date, NocterraSleepStage> script,
                                                 bool startSucceeds = true) {
  return [log, script, startSucceeds](NTTrackingKind kind, const NTTrackingSensorSetup& setup) {
    log->setup = setup;
    return std::make_unique<FakeTrackingSensor>(kind, log, script, startSucceeds);
  };
}

}  // namespace nocterra::testing
