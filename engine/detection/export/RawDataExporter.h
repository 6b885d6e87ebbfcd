// The health-data export: everything the automatic detection looks at for one day (heart rate,
// active energy, stand time, mindful sessions, sleep analysis, the motion-activity history and the
// host's lock trail), collected for the day's window and written as one diagnostic CSV file,
// "Diagnostics/SleepTrackingData_<yyyy-MM-dd>.csv" in the private temporary directory.
//
//     auto exporter = std::make_shared<RawDataExporter>();
//     exporter->exportForDate(day, lockTrail, configuration, [](std::optional<std::string> path) { ... });
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "engine/detection/health/NTAppleHealthManager.h"
#include "platform/calendar/Calendar.h"
#include "platform/health/HealthStore.h"
#include "platform/motion/MotionActivity.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

// Collects and writes exports, one at a time.
//
// Ownership: own it through a `std::shared_ptr`; a collection holds it weakly and ends silently when
// it is gone before the sources are resolved. Threads: `exportForDate` may be called from any thread;
// a call made while another export runs waits its turn (exports never share fields or a file). The
// collection's handlers run on the store's threads and write the fields under the exporter's lock;
// completions run on the global queue of user-initiated priority. Read the fields only from a
// completion, or when no export runs.
class RawDataExporter : public std::enable_shared_from_this<RawDataExporter> {
 public:
  struct ExportedAggregate {
    Date startDate;
    Date endDate;
    std::optional<double> average;
    std::optional<double> maximum;
    std::optional<double> minimum;
    std::optional<double> sum;
  };
  struct SampleRow {
    platform::health::SampleType type = platform::health::SampleType::heartRate;
    Date date;
    double value = 0;
    std::shared_ptr<const std::string> source;  // `sourceDescription` of the sample, shared by a run of one origin
    Date endDate;
  };
  // A failure met during an export: a store error as the store described it, or one of the
  // exporter's own (domain "NocterraRawDataExporter", code 1).
  struct ExportError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
  };

  RawDataExporter();  // reads the process's default health store, as installed when each export starts
  explicit RawDataExporter(std::shared_ptr<platform::health::HealthStore> healthStore);

  std::string csvDelimiter = ",";
  std::string headersForSamples = "[Type], [Date GMT], [Date Local], [Value], [Source], [End Local]";
  std::string headersForMotion = "[Date], [Data]";
  double exportAggregationInterval = 600;
  std::map<platform::health::SampleType, std::vector<ExportedAggregate>> statisticsAggregatedValues;
  std::map<platform::health::SampleType, std::vector<platform::health::Sample>> quantitySamples;
  std::map<platform::health::SampleType, std::vector<double>> mindfulValues;
  std::map<platform::health::SampleType, std::vector<std::int64_t>> sleepTimeValues;
  std::vector<SampleRow> sampleValues;
  std::shared_ptr<platform::health::HealthStore> healthStore;
  std::vector<ExportError> errors;
  std::shared_ptr<NTConfiguration> nocterraConfiguration;
  std::shared_ptr<NTAppleHealthManager> sourceResolver;
  std::optional<std::vector<NocterraLockStateEntry>> lockStateData;
  std::vector<platform::motion::MotionActivity> motionActivities;
  std::shared_ptr<platform::motion::MotionActivityManager> motionManager;  // only while a query is out
  double motionActivityTimeout = 15;

  // 20:00:00 of the instant's local day; absent when the calendar can't form it.
  static std::optional<Date> exportEndDate(Date forDate);
  // One calendar day before `exportEndDate` (23 or 25 hours across a daylight-saving change).
  static std::optional<Date> exportStartDate(Date forDate);

  // The whole export of the day of `forDate`: sets the configuration and the lock trail, collects the
  // day's window and writes the file. The completion gets the file's path when this export wrote it,
  // nothing when the window can't be formed or the file could not be written.
  void exportForDate(Date forDate, std::optional<std::vector<NocterraLockStateEntry>> lockData,
                     std::shared_ptr<NTConfiguration> configuration,
                     std::function<void(std::optional<std::string>)> completion);

  // Collects the window into the fields (every collected field is emptied first) and completes once,
  // after every request has ended and the aggregation is done. False, without a completion, when an
  // export is already collecting: one at a time (`exportForDate` queues instead).
  bool exportData(Date from, Date to, std::function<void()> completion);

  // Builds the file text, writes it atomically to the file of `windowEnd`'s day, and completes on the
  // calling thread with the path of `reportDate`'s file when the write succeeded, else nothing.
  void writeExportFile(Date windowEnd, Date reportDate, std::function<void(std::optional<std::string>)> completion);
  std::string exportText();
  // "<temporary directory>/Diagnostics/SleepTrackingData_<yyyy-MM-dd>.csv"; without a date the folder,
  // ending in "/". Empty when the temporary directory can't be made.
  std::string filePathForDate(std::optional<Date> date);

  // A sample's source as written in the file: name " [" product type or "?" "] " bundle identifier,
  // with the delimiter and every control character replaced by a space.
  std::string sourceDescription(const platform::health::Sample& sample) const;

 private:
  struct Pending {
    Date forDate;
    std::optional<std::vector<NocterraLockStateEntry>> lockData;
    std::shared_ptr<NTConfiguration> configuration;
    std::function<void(std::optional<std::string>)> completion;
  };
  void startNext();
  void runExport(Pending pending);
  void collect(Date from, Date to, std::function<void()> completion);
  void aggregate(platform::health::SampleType type, Date from, Date to);
  std::string headerSection();
  std::string aggregatesSection();
  std::string samplesSection();
  std::string motionSection();
  std::string sourcesDescription(platform::health::SampleType type) const;
  std::string cleanText(std::string text) const;

  bool followsDefaultStore_ = false;
  std::mutex mutex_;  // guards the collected fields while handlers run, and the queue below
  bool collecting_ = false;
  bool exporting_ = false;
  std::deque<Pending> queue_;

  // "yyyy-MM-dd HH:mm[:ss]" in one zone, fixed when made; fast enough for a row per second of a day.
  class TimeText {
   public:
    TimeText(platform::TimeZone zone, bool withSeconds) : zone_(std::move(zone)), withSeconds_(withSeconds) {}
    std::string string(Date date);
    void append(std::string& out, Date date);

   private:
    platform::TimeZone zone_;
    bool withSeconds_;
    long long cachedQuarter_ = 0;
    int cachedOffset_ = 0;
    bool cached_ = false;
  };

  std::optional<platform::DateFormatter> dateFormatter_;
  std::optional<TimeText> localTimeFormatter_;
  std::optional<TimeText> gmtTimeFormatter_;
  std::optional<TimeText> sampleLocalTimeFormatter_;
};

// A number in plain style with at most `maxFractionDigits` digits, no grouping and no trailing
// zeros, rounded to nearest with ties to even ("62.46", "70"); absent when not finite.
std::optional<std::string> plainNumberText(double value, int maxFractionDigits);

}  // namespace nocterra
