/*
 * Gathers a day of health and motion data and writes it as one text file, one export at a time.
 * Control runs from exportForDate through runExport and exportData to collect, whose queries fill
 * shared fields under mutex_. When the last query has answered, aggregate bins heart rate and
 * energy, and writeExportFile turns the fields into text. The text builders read those fields
 * without the lock, so they must run after collection and before startNext lets another export
 * clear them. The exporter must be owned by a shared_ptr, since its callbacks hold it through
 * weak_from_this.
 */
#include "engine/detection/export/RawDataExporter.h"

#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace nocterra {
namespace {

namespace health = platform::health;
using platform::dispatch::DispatchGroup;
using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchWorkItem;
using platform::dispatch::QualityOfService;

std::shared_ptr<DispatchQueue> userInitiatedQueue() { return DispatchQueue::global(QualityOfService::userInitiated); }

RawDataExporter::ExportError exportError(std::string message) {
  return RawDataExporter::ExportError{"NocterraRawDataExporter", 1, std::move(message)};
}

RawDataExporter::ExportError storeError(const std::optional<platform::Error>& error) {
  return RawDataExporter::ExportError{"HealthStore", 0, error ? error->message : std::string()};
}

std::shared_ptr<NTConfiguration> defaultConfiguration() { return std::make_shared<NTConfiguration>(0.0, 1); }

std::string systemVersion() {
  utsname names{};
  if (uname(&names) != 0) return "unknown";
  return std::string(names.sysname) + " " + names.release;
}

// The switch has no default on purpose of checking: a compiler that warns about unhandled
// enumerators will point here when a type is added. A type without a short name falls through to
// its full identifier.
std::string sampleTypeName(health::SampleType type) {
  switch (type) {
    case health::SampleType::heartRate: return "HR";
    case health::SampleType::activeEnergyBurned: return "AE";
    case health::SampleType::appleStandTime: return "Stand";
    case health::SampleType::sleepAnalysis: return "Sleep";
    case health::SampleType::mindfulSession: break;
  }
  return std::string(health::identifier(type));
}

std::string quantityTypeCode(health::SampleType type) {
  switch (type) {
    case health::SampleType::heartRate: return "H";
    case health::SampleType::activeEnergyBurned: return "A";
    case health::SampleType::appleStandTime: return "St";
    default: return "";
  }
}

// A one-shot claim: the first caller wins, every later one loses.
struct Latch {
  std::mutex mutex;
  bool claimed = false;
  // Test and set share one lock, so when the timer and the motion answer race in collect, one gets
  // true and the other false.
  bool claim() {
    std::lock_guard lock(mutex);
    if (claimed) return false;
    claimed = true;
    return true;
  }
};

}  // namespace

std::string RawDataExporter::TimeText::string(Date date) {
  std::string out;
  append(out, date);
  return out;
}

// Writes "yyyy-MM-dd HH:mm", plus ":ss" when withSeconds_ is set, straight onto the end of `out`.
// Fractions of a second are floored, also before 1970, and a date outside the accepted range
// appends nothing, which leaves its column empty.
void RawDataExporter::TimeText::append(std::string& out, Date date) {
  const double unix = std::floor(date.timeIntervalSince1970());
  // Has to come before the casts below: converting a NaN, an infinity or a value too large for
  // long long is undefined.
  if (!std::isfinite(unix) || std::fabs(unix) > 1e15) return;
  // Zone offsets change only on quarter-hour boundaries: one lookup per quarter hour.
  const auto quarter = static_cast<long long>(std::floor(unix / 900));
  // Neighbouring rows tend to share a quarter hour, so one remembered offset saves most lookups.
  // Second 1000 lies in quarter 1; the offset is looked up for second 900 and then serves seconds
  // 900 to 1799.
  if (!cached_ || quarter != cachedQuarter_) {
    cachedOffset_ = zone_.secondsFromGMT(Date::fromUnix(static_cast<double>(quarter) * 900));
    cachedQuarter_ = quarter;
    cached_ = true;
  }
  const auto local = static_cast<long long>(unix) + cachedOffset_;
  // Division in C++ truncates toward zero, so negative values are rounded down by hand. Local
  // second -1 gives day -1 and, on the next line, second 86399 of that day: 23:59:59 on
  // 1969-12-31.
  const long long days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const long long seconds = local - days * 86400;
  // Civil date of a day count since 1970-01-01 (proleptic Gregorian).
  const long long z = days + 719468;
  // The arithmetic counts years from March, which puts the leap day at the end of a year and lets
  // one formula cover the month lengths. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306
  // and mp 10, hence day 1 and month 1.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year that began before them, so they add one:
  // day 0 gives 369 + 4 × 400 + 1 = 1970.
  const long long year = yoe + era * 400 + (month <= 2);
  // The digit arithmetic in the other branch yields characters '0' to '9' just for years 0 to
  // 9999.
  if (year < 0 || year > 9999) {
    out += std::to_string(year);
  } else {
    const char digits[4] = {static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                            static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10)};
    out.append(digits, 4);
  }
  const auto two = [&out](char separator, long long value) {
    const char text[3] = {separator, static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    out.append(text, 3);
  };
  two('-', month);
  two('-', day);
  two(' ', seconds / 3600);
  two(':', seconds / 60 % 60);
  if (withSeconds_) two(':', seconds % 60);
}

// Prints with a fixed number of decimals, then strips what carries no information: with two
// digits, 0.5 becomes "0.50" and then "0.5", and 60 becomes "60.00" and then "60". NaN and
// infinities give nullopt, so each caller picks its own substitute.
std::optional<std::string> plainNumberText(double value, int maxFractionDigits) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", maxFractionDigits, value);
  std::string text = buffer;
  // Zeros are stripped only behind a decimal point; with maxFractionDigits 0, the text "100" would
  // otherwise shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A small negative value can round to zero and keep its sign: -0.001 with two digits prints
  // "-0.00", which is stripped to "-0".
  if (text == "-0") text = "0";
  return text;
}

// The flag makes runExport fetch the default store again for each export; a store passed to the
// other constructor is kept.
RawDataExporter::RawDataExporter() : RawDataExporter(health::defaultStore()) { followsDefaultStore_ = true; }

// Members initialise in declaration order, and the initialiser of sourceResolver reads the member
// healthStore, so healthStore has to be declared before it.
RawDataExporter::RawDataExporter(std::shared_ptr<health::HealthStore> healthStore_)
    : healthStore(std::move(healthStore_)),
      nocterraConfiguration(defaultConfiguration()),
      sourceResolver(std::make_shared<NTAppleHealthManager>(defaultConfiguration(), healthStore)) {}

// The window closes at 20:00 on the given day in the current calendar, so the one for 5 March runs
// from 20:00 on 4 March to 20:00 on 5 March.
std::optional<Date> RawDataExporter::exportEndDate(Date forDate) {
  return platform::Calendar::current().dateBySettingHour(20, 0, 0, forDate);
}

// Steps back by a calendar day rather than by 86400 seconds, leaving days of unusual length to the
// calendar.
std::optional<Date> RawDataExporter::exportStartDate(Date forDate) {
  auto end = exportEndDate(forDate);
  if (!end) return std::nullopt;
  return platform::Calendar::current().dateByAdding(platform::CalendarUnit::day, -1, *end);
}

// Testing exporting_ and setting it or queueing happen under one lock, so two callers cannot both
// start. runExport is called after the lock is released because exportData takes mutex_ again. The
// completion is invoked unchecked, so it has to hold a callable.
void RawDataExporter::exportForDate(Date forDate, std::optional<std::vector<NocterraLockStateEntry>> lockData,
                                    std::shared_ptr<NTConfiguration> configuration,
                                    std::function<void(std::optional<std::string>)> completion) {
  Pending pending{forDate, std::move(lockData), std::move(configuration), std::move(completion)};
  {
    std::lock_guard lock(mutex_);
    if (exporting_) {
      // A second export would share and clear the first one's fields: it waits its turn.
      queue_.push_back(std::move(pending));
      return;
    }
    exporting_ = true;
  }
  runExport(std::move(pending));
}

// Hands over to the oldest waiting export. exporting_ stays true between taking the request and
// running it, so a caller arriving in that gap queues up instead of starting a second export; it
// drops to false only under the lock that saw the queue empty.
void RawDataExporter::startNext() {
  Pending next;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
      exporting_ = false;
      return;
    }
    next = std::move(queue_.front());
    queue_.pop_front();
  }
  runExport(std::move(next));
}

void RawDataExporter::runExport(Pending pending) {
  const auto start = exportStartDate(pending.forDate);
  const auto end = exportEndDate(pending.forDate);
  if (!start || !end) {
    // Called without the lock and with exporting_ still true: an export requested from inside the
    // completion is queued, and startNext then picks it up.
    pending.completion(std::nullopt);
    startNext();
    return;
  }
  // These fields are replaced here, not in exportForDate, because a waiting request must not
  // change the store, configuration or lock data of the export that is still running.
  if (followsDefaultStore_) healthStore = health::defaultStore();
  nocterraConfiguration = pending.configuration ? pending.configuration : defaultConfiguration();
  lockStateData = std::move(pending.lockData);
  std::weak_ptr<RawDataExporter> weak = weak_from_this();
  // Shared because two paths need it: the collection callback and the branch for a refused start.
  // Moving it into the lambda would leave that branch with an empty function.
  auto completion = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(pending.completion));
  const Date reportDate = pending.forDate;
  const Date windowEnd = *end;
  const bool started = exportData(*start, *end, [weak, windowEnd, reportDate, completion] {
    auto self = weak.lock();
    if (!self) {
      (*completion)(std::nullopt);
      return;
    }
    // Captured strongly from here on, so the exporter outlives the caller's completion, and
    // startNext follows it. The order matters, as the next export clears the fields this report is
    // built from.
    self->writeExportFile(windowEnd, reportDate, [self, completion](std::optional<std::string> path) {
      (*completion)(std::move(path));
      self->startNext();
    });
  });
  if (!started) {  // someone called exportData directly meanwhile
    (*completion)(std::nullopt);
    startNext();
  }
}

// Returns false while another collection is running, and then never calls the completion.
// runExport depends on this: it answers the caller itself on false and leaves it to the callback
// on true.
bool RawDataExporter::exportData(Date from, Date to, std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    if (collecting_) return false;
    collecting_ = true;
    // Every collected field starts empty, so a failed request never shows the previous export's data.
    sampleValues.clear();
    statisticsAggregatedValues.clear();
    quantitySamples.clear();
    errors.clear();
    mindfulValues.clear();
    sleepTimeValues.clear();
    motionActivities.clear();
  }
  // Built anew so that it uses the configuration and store of this export. Collecting starts from
  // its callback, and aggregate and sourcesDescription later read the preferred sources from this
  // same resolver.
  sourceResolver = std::make_shared<NTAppleHealthManager>(nocterraConfiguration, healthStore);
  std::weak_ptr<RawDataExporter> weak = weak_from_this();
  sourceResolver->fetchHeartRateAndActiveEnergySamples(from, to, [weak, from, to, completion = std::move(completion)]() mutable {
    if (auto self = weak.lock()) {
      self->collect(from, to, std::move(completion));
    }
  });
  return true;
}

// Each request enters the group before it is issued and leaves it once in its callback, whether it
// succeeded, failed or found the exporter gone. A missing leave would keep the final notify from
// ever running, and a second one would unbalance the group. Callbacks may run at the same time, so
// they write the collected fields under mutex_.
void RawDataExporter::collect(Date from, Date to, std::function<void()> completion) {
  std::weak_ptr<RawDataExporter> weak = weak_from_this();
  DispatchGroup group;
  // Both strict options together restrict a query to samples that start and end inside the window;
  // one that crosses an edge is left out.
  const auto strict = [&] {
    return health::SamplePredicate::forSamples(from, to, health::kQueryOptionStrictStartDate | health::kQueryOptionStrictEndDate);
  };

  // 1. Stand-time statistics in 10-minute intervals.
  group.enter();
  // An error leaves the stand-time key absent, while an answer without a collection stores an
  // empty list. In both cases aggregatesSection writes its heading and no rows.
  healthStore->executeStatisticsQuery(
      health::SampleType::appleStandTime, strict(), health::kStatisticsCumulativeSum, from, 600,
      [weak, group, from, to](auto collection, auto error) mutable {
        if (auto self = weak.lock()) {
          std::lock_guard lock(self->mutex_);
          if (error) {
            self->errors.push_back(storeError(error));
          } else {
            std::vector<ExportedAggregate> aggregates;
            if (collection) {
              collection->enumerateStatistics(from, to, [&](const health::Statistics& s) {
                aggregates.push_back({s.startDate, s.endDate, s.average, s.maximum, s.minimum, s.sum});
              });
            }
            self->statisticsAggregatedValues[health::SampleType::appleStandTime] = std::move(aggregates);
          }
        }
        group.leave();
      });

  // 2. Mindful presence per step of the default scanning interval.
  group.enter();
  {
    // The step comes from a default configuration, not from the one being exported, so the
    // caller's settings do not alter this column's spacing. It has to be above zero, or the loop
    // below would not end.
    const double step =
        static_cast<double>(NTConfiguration(0.0, 1).detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
    healthStore->executeSampleQuery(
        health::SampleType::mindfulSession, strict(), 0, health::SortOrder::startDateAscending,
        [weak, group, from, to, step](auto samples, auto error) mutable {
          if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (error) {
              self->errors.push_back(storeError(error));
            } else if (samples) {
              std::vector<double> values;
              for (long long k = 0; from + static_cast<double>(k) * step < to + step; ++k) {
                const Date t = from + static_cast<double>(k) * step;
                // Both ends are inclusive, so a session that starts exactly on a step boundary
                // marks the step before it as well as the one after.
                const bool present = std::any_of(samples->begin(), samples->end(), [&](const health::Sample& s) {
                  return t <= s.startDate && s.startDate <= t + step;
                });
                values.push_back(present ? 1 : 0);
              }
              self->mindfulValues[health::SampleType::mindfulSession] = std::move(values);
            }
          }
          group.leave();
        });
  }

  // 3. The watch's sleep state every 10 minutes.
  group.enter();
  // Without strict options, a sleep sample that began before the window or ends after it still
  // counts for the instants it covers.
  healthStore->executeSampleQuery(
      health::SampleType::sleepAnalysis, health::SamplePredicate::forSamples(from, to, health::kQueryOptionNone), 0,
      health::SortOrder::startDateAscending, [weak, group, from, to](auto samples, auto error) mutable {
        if (auto self = weak.lock()) {
          std::lock_guard lock(self->mutex_);
          if (error) {
            self->errors.push_back(storeError(error));
          } else if (samples) {
            std::vector<std::int64_t> values;
            // The bound adds one step, so the window's end gets a value too: 24 hours give k from
            // 0 to 144, which is 145 values.
            for (long long k = 0; from + static_cast<double>(k) * 600.0 < to + 600.0; ++k) {
              const Date t = from + static_cast<double>(k) * 600.0;
              std::int64_t value = health::sleep_analysis::awake;
              // Samples come ordered by start date and the search stops at the first match, so
              // where watch samples overlap, the one that started earliest decides. An instant
              // covered by none stays awake.
              for (const health::Sample& sample : *samples) {
                if (NTAppleHealthManager::isFromWatch(sample) && sample.startDate <= t && t <= sample.endDate) {
                  value = sample.categoryValue();
                  break;
                }
              }
              values.push_back(value);
            }
            self->sleepTimeValues[health::SampleType::sleepAnalysis] = std::move(values);
          }
        }
        group.leave();
      });

  // 4. Sleep samples as rows; a failed query adds none.
  group.enter();
  healthStore->executeSampleQuery(health::SampleType::sleepAnalysis, strict(), 0, health::SortOrder::startDateAscending,
                                  [weak, group](auto samples, auto) mutable {
                                    if (auto self = weak.lock(); self && samples) {
                                      std::lock_guard lock(self->mutex_);
                                      self->sampleValues.reserve(self->sampleValues.size() + samples->size());
                                      for (const health::Sample& sample : *samples) {
                                        // sourceDescription takes no lock itself, which is why it
                                        // can be called while mutex_ is held.
                                        self->sampleValues.push_back(
                                            {sample.type, sample.startDate, static_cast<double>(sample.categoryValue()),
                                             std::make_shared<const std::string>(self->sourceDescription(sample)),
                                             sample.endDate});
                                      }
                                    }
                                    group.leave();
                                  });

  // 5.–7. Raw quantity samples of every source.
  for (health::SampleType type :
       {health::SampleType::activeEnergyBurned, health::SampleType::heartRate, health::SampleType::appleStandTime}) {
    group.enter();
    healthStore->executeSampleQuery(type, strict(), 0, health::SortOrder::startDateAscending,
                                    [weak, group, type](auto samples, auto) mutable {
                                      if (auto self = weak.lock(); self && samples) {
                                        std::lock_guard lock(self->mutex_);
                                        const health::Sample* last = nullptr;  // samples come in runs of one origin
                                        std::shared_ptr<const std::string> description;
                                        self->sampleValues.reserve(self->sampleValues.size() + samples->size());
                                        for (const health::Sample& sample : *samples) {
                                          // Rows of one run share a single description string,
                                          // which saves building and storing the same text for
                                          // each sample. A source that returns after another one
                                          // simply gets a new copy.
                                          if (!last || sample.sourceRevision != last->sourceRevision) {
                                            description = std::make_shared<const std::string>(self->sourceDescription(sample));
                                            last = &sample;
                                          }
                                          self->sampleValues.push_back(
                                              {type, sample.startDate, sample.value, description, sample.endDate});
                                        }
                                        // Moved out only after the loop, since `last` points into
                                        // this vector. aggregate later reads the heart-rate and
                                        // energy lists from here.
                                        self->quantitySamples[type] = std::move(*samples);
                                      }
                                      group.leave();
                                    });
  }

  // 8. The motion-activity history, given `motionActivityTimeout` seconds to answer.
  group.enter();
  if (!platform::motion::MotionActivityManager::isActivityAvailable()) {
    // The group was already entered, so this path has to leave it as well; the report then goes
    // out with an error line in place of motion data.
    std::lock_guard lock(mutex_);
    errors.push_back(exportError("Motion activity: not available on this device, exported without motion data"));
    group.leave();
  } else {
    auto manager = std::make_shared<platform::motion::MotionActivityManager>();
    {
      std::lock_guard lock(mutex_);
      // Keeps the manager alive after collect returns; whichever of timer and answer comes first
      // releases it.
      motionManager = manager;
    }
    auto latch = std::make_shared<Latch>();
    const long long wholeSeconds = static_cast<long long>(motionActivityTimeout);
    auto timeout = std::make_shared<DispatchWorkItem>([weak, group, latch, wholeSeconds]() mutable {
      // The loser returns without leaving the group, because the winner has left it or is about
      // to.
      if (!latch->claim()) return;
      if (auto self = weak.lock()) {
        std::lock_guard lock(self->mutex_);
        self->motionManager.reset();
        self->errors.push_back(exportError("Motion activity: query did not call back within " +
                                           std::to_string(wholeSeconds) + "s, exported without motion data"));
      }
      group.leave();
    });
    // Armed before the query is issued, so a query that never calls back cannot hold up the
    // report, and an early answer finds a timer it can cancel.
    userInitiatedQueue()->asyncAfter(motionActivityTimeout, timeout);
    // Answered on a global queue: a tool without a main run loop would otherwise always time out.
    auto answerQueue = userInitiatedQueue();
    manager->queryActivityStarting(
        from, to, [answerQueue](std::function<void()> work) { answerQueue->async(std::move(work)); },
        [weak, group, latch, timeout](auto activities, auto error) mutable {
          // Cancelling does not stop a timer block that has already begun, so the latch still
          // decides who reports.
          timeout->cancel();
          if (!latch->claim()) return;
          if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->motionManager.reset();
            if (activities) {
              self->motionActivities = std::move(*activities);
            } else if (error) {
              self->errors.push_back(exportError("Motion activity: " + error->message));
            }
          }
          group.leave();
        });
  }

  // Runs once every request has left the group. The completion is called even when the exporter is
  // gone, so that runExport's callback can still answer with nullopt.
  group.notify(userInitiatedQueue(), [weak, from, to, completion = std::move(completion)] {
    if (auto self = weak.lock()) {
      // aggregate reads the samples without mutex_, which works because no query callback is left
      // and collecting_ is still true, so exportData refuses to clear them. The lock taken
      // afterwards is released before the completion runs.
      self->aggregate(health::SampleType::heartRate, from, to);
      self->aggregate(health::SampleType::activeEnergyBurned, from, to);
      std::lock_guard lock(self->mutex_);
      self->collecting_ = false;
    }
    completion();
  });
}

// Bins the raw samples of the preferred sources into statistics. A type whose query failed has no
// sample list and goes through with no entries, and its key is still set, which aggregatesSection
// needs before it writes any row.
void RawDataExporter::aggregate(health::SampleType type, Date from, Date to) {
  const auto& sources = type == health::SampleType::heartRate ? sourceResolver->preferredHeartRateSources
                                                              : sourceResolver->preferredActiveEnergySources;
  std::vector<NocterraAppleHealthStatisticsEntry> entries;
  if (auto found = quantitySamples.find(type); found != quantitySamples.end()) {
    for (const health::Sample& sample : found->second) {
      // An absent or empty set of preferred sources means no filter, which sourcesDescription
      // reports as "all".
      if (sources && !sources->empty() && sources->count(sample.sourceRevision.source) == 0) continue;
      entries.emplace_back(sample.startDate, sample.endDate, sample.value);
    }
  }
  std::vector<ExportedAggregate> aggregates;
  for (const auto& bin : NTAppleHealthManager::binSamples(entries, from, to, exportAggregationInterval)) {
    ExportedAggregate aggregate{bin.startDate, bin.endDate, {}, {}, {}, {}};
    if (type == health::SampleType::heartRate) {
      // Without contributions there is no first value to start from, so the three fields stay
      // unset and are printed as "0".
      if (!bin.contributions.empty()) {
        aggregate.average = bin.weightedAverage();
        aggregate.maximum = bin.contributions.front().value;
        aggregate.minimum = bin.contributions.front().value;
        for (const auto& c : bin.contributions) {
          aggregate.maximum = std::max(*aggregate.maximum, c.value);
          aggregate.minimum = std::min(*aggregate.minimum, c.value);
        }
      }
    } else {
      double sum = 0;
      // Each value is weighted by its fraction, so a contribution of 10 with fraction 0.5 adds 5.
      // A bin without contributions gets a sum of 0.
      for (const auto& c : bin.contributions) sum += c.value * c.fraction;
      aggregate.sum = sum;
    }
    aggregates.push_back(aggregate);
  }
  statisticsAggregatedValues[type] = std::move(aggregates);
}

std::string RawDataExporter::cleanText(std::string text) const {
  // Names come from other apps: no control character or delimiter may break a row.
  for (char& c : text) {
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative,
    // compare below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  // An empty delimiter would match at each position, and the loop would keep inserting spaces
  // without end.
  if (!csvDelimiter.empty()) {
    // The search resumes behind the inserted space, so it also ends when the delimiter is itself a
    // space.
    for (std::size_t at = text.find(csvDelimiter); at != std::string::npos; at = text.find(csvDelimiter, at + 1)) {
      text.replace(at, csvDelimiter.size(), " ");
    }
  }
  return text;
}

std::string RawDataExporter::sourceDescription(const health::Sample& sample) const {
  const auto& revision = sample.sourceRevision;
  return cleanText(revision.source.name + " [" + revision.productType.value_or("?") + "] " +
                   revision.source.bundleIdentifier);
}

// Uses the same test as aggregate, so the header names the sources that the averages and sums were
// filtered by. Types without a preference also read "all". Sorting makes the line independent of
// the order of the set.
std::string RawDataExporter::sourcesDescription(health::SampleType type) const {
  const std::optional<std::set<health::Source>>* set = nullptr;
  if (type == health::SampleType::heartRate) set = &sourceResolver->preferredHeartRateSources;
  if (type == health::SampleType::activeEnergyBurned) set = &sourceResolver->preferredActiveEnergySources;
  if (!set || !*set || (*set)->empty()) return "all";
  std::vector<std::string> texts;
  for (const health::Source& source : **set) {
    std::string text = source.name + " " + source.bundleIdentifier;
    for (char& c : text) {
      // Header lines have the form "label, value", so a comma inside a name would look like
      // another field; the sources are joined with "; " instead.
      if (c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    texts.push_back(std::move(text));
  }
  std::sort(texts.begin(), texts.end());
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? "; " : "") + texts[i];
  return joined;
}

// Without a date it returns the folder with a trailing slash, and without a temporary directory an
// empty string. The name depends on the day alone, so a second export for that day replaces the
// first file.
std::string RawDataExporter::filePathForDate(std::optional<Date> date) {
  auto directory = platform::files::temporaryDirectory();
  if (!directory.ok()) return "";
  if (!date) return directory.value() + "/Diagnostics/";
  if (!dateFormatter_) dateFormatter_ = platform::DateFormatter::withFormat("yyyy-MM-dd");
  return directory.value() + "/Diagnostics/SleepTrackingData_" + dateFormatter_->string(*date) + ".csv";
}

std::string RawDataExporter::headerSection() {
  if (!localTimeFormatter_) {
    localTimeFormatter_.emplace(platform::TimeZone::current(), false);
  }
  const auto zone = platform::TimeZone::current();
  // runExport puts a default in place of a null configuration, so this dereference holds for
  // exports that come through it.
  const NTConfiguration& configuration = *nocterraConfiguration;
  // A value that is not finite is printed as "default".
  const auto number = [](double value) { return plainNumberText(value, 7).value_or("default"); };
  std::vector<std::pair<std::string, std::string>> lines = {
      {"iOS", systemVersion()},
      {"Device Timezone", zone.identifier()},
      {"Timezone Offset", std::to_string(zone.secondsFromGMT(platform::currentClock().now()) / 3600) + " hours"},
      {"Nocterra Version", std::string(rawValue(NTVersion::automaticDetection))},
      {"HR sources", sourcesDescription(health::SampleType::heartRate)},
      {"AE sources", sourcesDescription(health::SampleType::activeEnergyBurned)},
      {"TS", configuration.astDetectTimeToSleep ? "true" : "false"},
      {"ET", configuration.astExcludeTimeEnabled ? "true" : "false"},
      {"UBT", configuration.astUsualBedTime ? localTimeFormatter_->string(*configuration.astUsualBedTime) : "default"},
      {"S", number(configuration.trackingSensitivity)},
      {"F1", number(configuration.thresholdF1())},
      {"F2", number(configuration.thresholdF2())},
      {"F3", number(configuration.thresholdF3())},
      {"F4", number(configuration.activeEnergyAwakeThreshold())},
      {"F5", number(configuration.thresholdF5())},
      {"F6", number(configuration.activeEnergyChangeThreshold())},
      {"F7", number(configuration.activeEnergyAwakeThreshold())},
  };
  std::string text;
  for (const auto& [label, value] : lines) text += label + ", " + value + "\n";
  return text;
}

// Builds the table with one row per interval, pairing all lists by index and not by time. Row i
// therefore lines up only as long as the lists begin at the same date and advance by the same
// step.
std::string RawDataExporter::aggregatesSection() {
  if (!localTimeFormatter_) {
    localTimeFormatter_.emplace(platform::TimeZone::current(), false);
  }
  const std::string& d = csvDelimiter;
  const auto group = [&](health::SampleType type) {
    const std::string code = quantityTypeCode(type);
    if (type == health::SampleType::heartRate) {
      return "[" + code + "] Start, [" + code + "] End, [" + code + "] Avg, [" + code + "] Max, [" + code + "] Min]";
    }
    return "[" + code + "] S, [" + code + "] E, [" + code + "] Sum";
  };
  std::string text = group(health::SampleType::heartRate) + d + group(health::SampleType::activeEnergyBurned) + d +
                     group(health::SampleType::appleStandTime) + d + "MM" + d + "ASA" + d + "LK\n";
  const auto heart = statisticsAggregatedValues.find(health::SampleType::heartRate);
  const auto energy = statisticsAggregatedValues.find(health::SampleType::activeEnergyBurned);
  const auto stand = statisticsAggregatedValues.find(health::SampleType::appleStandTime);
  const auto mindful = mindfulValues.find(health::SampleType::mindfulSession);
  const auto sleep = sleepTimeValues.find(health::SampleType::sleepAnalysis);
  // One missing list is enough to leave only the heading; the cause stands in the errors section
  // when the failed query recorded one.
  if (heart == statisticsAggregatedValues.end() || energy == statisticsAggregatedValues.end() ||
      stand == statisticsAggregatedValues.end() || mindful == mindfulValues.end() || sleep == sleepTimeValues.end()) {
    return text;
  }
  const auto number = [](const std::optional<double>& value) {
    return value ? plainNumberText(*value, 2).value_or("0") : std::string("0");
  };
  const auto bounds = [&](const ExportedAggregate& a) {
    return localTimeFormatter_->string(a.startDate) + d + " " + localTimeFormatter_->string(a.endDate) + d + " ";
  };
  // The shortest of the three lists sets the row count, so indexing them below stays in range; the
  // mindful and sleep lists are checked separately and filled up with 0 and awake.
  const std::size_t rows = std::min({heart->second.size(), energy->second.size(), stand->second.size()});
  for (std::size_t i = 0; i < rows; ++i) {
    const ExportedAggregate& h = heart->second[i];
    text += bounds(h) + number(h.average) + d + number(h.maximum) + d + number(h.minimum) + d;
    text += bounds(energy->second[i]) + number(energy->second[i].sum) + d;
    text += bounds(stand->second[i]) + number(stand->second[i].sum) + d;
    text += plainNumberText(i < mindful->second.size() ? mindful->second[i] : 0.0, 2).value_or("0") + d;
    text += std::to_string(i < sleep->second.size() ? sleep->second[i] : health::sleep_analysis::awake) + d;
    if (lockStateData) {
      // True unless an entry inside this row's heart-rate interval is unlocked. One unlocked entry
      // among several locked ones gives false, and a row with no entry at all gives true. Both
      // ends are inclusive, so an entry on a boundary counts for two rows. Without lock data the
      // column stays empty.
      const bool locked = std::all_of(lockStateData->begin(), lockStateData->end(), [&](const NocterraLockStateEntry& e) {
        return !(h.startDate <= e.timestamp && e.timestamp <= h.endDate) || e.locked;
      });
      text += locked ? "true" : "false";
    }
    text += "\n";
  }
  return text;
}

std::string RawDataExporter::samplesSection() {
  if (!gmtTimeFormatter_) {
    gmtTimeFormatter_.emplace(platform::TimeZone::gmt(), true);
  }
  if (!sampleLocalTimeFormatter_) {
    sampleLocalTimeFormatter_.emplace(platform::TimeZone::current(), true);
  }
  std::vector<const SampleRow*> rows;
  rows.reserve(sampleValues.size());
  for (const SampleRow& row : sampleValues) rows.push_back(&row);
  // Queries append their rows in whatever order they finish, so the rows are sorted here by start
  // date. Sorting pointers avoids moving whole rows, and a stable sort keeps rows with equal dates
  // in the order they were added.
  std::stable_sort(rows.begin(), rows.end(), [](const SampleRow* a, const SampleRow* b) { return a->date < b->date; });
  std::string text = headersForSamples + "\n";
  text.reserve(text.size() + rows.size() * 128);
  const std::string& d = csvDelimiter;
  char value[64];
  for (const SampleRow* row : rows) {
    // to_chars ignores the locale, so the decimal separator is a point everywhere.
    auto [end, error] = std::to_chars(value, value + sizeof value, row->value, std::chars_format::fixed, 2);
    // A number too long for the buffer leaves the value column empty, and the rest of the row is
    // still written.
    if (error != std::errc()) end = value;
    text.append(sampleTypeName(row->type)).append(d);
    gmtTimeFormatter_->append(text, row->date);
    text.append(d);
    sampleLocalTimeFormatter_->append(text, row->date);
    text.append(d).append(value, static_cast<std::size_t>(end - value)).append(d).append(*row->source).append(d);
    sampleLocalTimeFormatter_->append(text, row->endDate);
    text.append("\n");
  }
  return text;
}

std::string RawDataExporter::motionSection() {
  TimeText instant(platform::TimeZone::gmt(), true);
  std::string text = headersForMotion + "\n";
  for (const auto& activity : motionActivities) {
    // The fixed "+0000" is correct because the formatter above uses GMT.
    text += instant.string(activity.startDate) + " +0000" + csvDelimiter + activity.description() + "\n";
  }
  return text;
}

// Puts the sections in a fixed order with a blank line between them. Errors come last, so a report
// with missing data says which requests failed, as far as they recorded it.
std::string RawDataExporter::exportText() {
  std::string text = headerSection();
  text += "\n";
  text += aggregatesSection();
  text += "\n";
  std::string samples = samplesSection();
  // The samples are built first so that their size is known and the text can grow in one step;
  // 4096 leaves room for the sections after them.
  text.reserve(text.size() + samples.size() + 4096);
  text += samples;
  text += "\n";
  text += motionSection();
  text += "\nErrors\n";
  for (const ExportError& error : errors) text += error.localizedDescription + "\n";
  return text;
}

// Runs to the end on the calling thread and calls the completion once on each path, which
// runExport needs in order to start the next export.
void RawDataExporter::writeExportFile(Date windowEnd, Date reportDate,
                                      std::function<void(std::optional<std::string>)> completion) {
  const std::string text = exportText();
  // Only success or failure is used here; the path itself comes from filePathForDate.
  auto directory = platform::files::diagnosticsDirectory();
  if (!directory.ok()) {
    platform::console::printLine("error creating diagnostics directory: " + directory.error().message);
    completion(std::nullopt);
    return;
  }
  const std::string path = filePathForDate(windowEnd);
  // Written whole or not at all, and the path only when this export wrote it: a failed export never
  // hands out an older file of the same day as its own.
  if (!platform::files::writeFileAtomically(path, text).ok()) {
    completion(std::nullopt);
    return;
  }
  // The file is named after the window's end, and the path is handed out only if the requested day
  // gives the same name, so a caller never receives the report of another day.
  const std::string reportPath = filePathForDate(reportDate);
  completion(reportPath == path ? std::optional<std::string>(path) : std::nullopt);
}

}  // namespace nocterra
