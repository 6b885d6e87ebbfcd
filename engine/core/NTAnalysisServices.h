// The facade's doors into the analyses after the fact: the automatic scan of a day, the health-data
// staging behind reanalysis and the asleep edit, and the raw-data export.
//
// Each door is one narrow interface. The engine's implementations live above the core (the
// detection registers them when the library loads, see `registerAnalysisServices`), and
// `makeAnalysisServices()` returns them. Where an analysis is not available (nothing registered it)
// it answers as the engine does when the data are missing: the scan and the stagings fail with
// `insufficientData`, the export writes nothing. A door never reports a success it did not have.
// Tests hand the facade doors of their own.
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/NocterraResult.h"
#include "engine/core/SessionModel.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

using NocterraLockStateData = std::optional<std::vector<NocterraLockStateEntry>>;
using NocterraStageEntries = std::vector<NocterraSleepStageEntry>;

// The automatic scan of one window [windowStart, windowEnd].
class NTAutomaticScanService {
 public:
  using Completion = std::function<void(NocterraResult<std::vector<NocterraSleepSession>>)>;
  virtual ~NTAutomaticScanService() = default;

  // Starts a scan unless one is running; checking and claiming are one step. When a scan runs it
  // returns false at once and touches nothing (neither the running scan's configuration nor its
  // state). Otherwise the scan takes `configuration` and calls `completion` exactly once, with
  // every valid session it found (the facade filters them by its report cut-off) or a failure,
  // on the thread on which the scan finishes; early failures may complete before this returns.
  virtual bool startScan(std::shared_ptr<NTConfiguration> configuration, platform::Date windowStart,
                         platform::Date windowEnd, NocterraLockStateData lockStateData,
                         Completion completion) = 0;
};

// Health-store staging of stored sessions.
class NTHealthStagingService {
 public:
  using WindowCompletion = std::function<void(std::optional<NocterraStageEntries>)>;
  using IntervalCompletion = std::function<void(NocterraResult<std::optional<NocterraStageEntries>>)>;
  virtual ~NTHealthStagingService() = default;

  // Reanalysis: fetches the health data of [from, to] widened to the sampling anchors and stages
  // the window; the completion (any thread, exactly once) gets the entries, or nothing when the
  // staging gave no result.
  virtual void stageWindow(std::shared_ptr<NTConfiguration> configuration, platform::Date from,
                           platform::Date to, NocterraLockStateData lockStateData, bool requireDataUntilEnd,
                           WindowCompletion completion) = 0;

  // The asleep edit: fetches the health data of the session's span (sampling anchors of its start
  // and end) and stages `intervalStart`..`intervalEnd` as asleep. The completion (any thread,
  // exactly once) gets the fetch's failure, or the staging's entries, or nothing when the staging
  // gave no result.
  virtual void stageIntervalAsAsleep(std::shared_ptr<NTConfiguration> configuration,
                                     const NocterraSleepSession& session, platform::Date intervalStart,
                                     platform::Date intervalEnd, IntervalCompletion completion) = 0;
};

// The raw-data export of one day and the scan report's path.
class NTRawDataExportService {
 public:
  using Completion = std::function<void(std::optional<std::string>)>;
  virtual ~NTRawDataExportService() = default;

  // Collects and writes the export of the day of `date`; the completion (any thread, exactly once)
  // gets the path of the file this export wrote, or nothing when it wrote none.
  virtual void exportDay(std::shared_ptr<NTConfiguration> configuration, platform::Date date,
                         NocterraLockStateData lockStateData, Completion completion) = 0;
  // Path of the scan report of the day of `date`; the file need not exist.
  virtual std::string scanReportPath(platform::Date date) = 0;
};

struct NTAnalysisServices {
  std::shared_ptr<NTAutomaticScanService> scan;
  std::shared_ptr<NTHealthStagingService> healthStaging;
  std::shared_ptr<NTRawDataExportService> rawDataExport;
};

// Installs the maker of the engine's own doors; the last one registered wins. Any thread.
void registerAnalysisServices(std::function<NTAnalysisServices()> make);

// The registered doors, each one missing from them replaced by a door that is not available.
NTAnalysisServices makeAnalysisServices();

}  // namespace nocterra
