// The health store: samples of heart rate, active energy, stand time, sleep analysis and mindful
// sessions, kept in an SQLite database.
//
// Stands in for the platform's health store. Open a database file (or ":memory:") with
// `HealthStore::open`, write samples with `save` or a `HealthStore::Writer` (bulk import), and read
// them back with sample queries and statistics-collection queries, whose handlers run exactly once
// on the store's own dispatch queue. A process has one default store (`defaultStore()`), which the engine's
// readers use; hosts and tests install theirs with `installDefaultStore`. Fault injection
// (`setFaults`) makes a type unknown, a status not determined, a query fail, or holds answers so that
// a test releases them in the order it wants.
#pragma once

#include "platform/health/HealthTypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace platform::health {

// Window options of a sample predicate (the platform's raw values).
enum QueryOptions : unsigned {
  kQueryOptionNone = 0,       // the sample overlaps the window
  kQueryOptionStrictStartDate = 1,  // the sample starts inside [start, end)
  kQueryOptionStrictEndDate = 2,    // the sample ends inside (start, end]
};

// Which samples a query reads. Every part is optional; the parts are joined by "and".
struct SamplePredicate {
  struct Window {
    Date start;
    Date end;
    unsigned options = kQueryOptionNone;
  };
  std::optional<Window> window;
  std::optional<std::set<Source>> sources;  // only samples from these sources (an empty set matches none)
  bool excludeUserEntered = false;          // drop samples with the user-entered flag

  // Samples in [start, end] under `options`. Without options a sample matches when it overlaps the
  // window: it ends after the start (or is a point at the start) and starts before the end. The
  // strict start keeps start ≤ sample start < end; the strict end keeps start < sample end ≤ end;
  // both together keep samples that lie wholly inside the window.
  static SamplePredicate forSamples(Date start, Date end, unsigned options);
  SamplePredicate fromSources(std::set<Source> set) &&;
  SamplePredicate notUserEntered() &&;
  bool matches(const Sample& sample) const;
};

enum class SortOrder { none, startDateAscending };

// Options of a statistics query (the platform's raw values); they may be combined.
enum StatisticsOptions : unsigned {
  kStatisticsDiscreteAverage = 2,
  kStatisticsDiscreteMin = 4,
  kStatisticsDiscreteMax = 8,
  kStatisticsCumulativeSum = 16,
};

// One interval of a statistics collection; each figure is present when asked for and the interval
// holds data. A cumulative sum shares a sample among the intervals it overlaps by the overlap's part
// of its duration (a point sample counts where it lies); the discrete figures count a sample in the
// interval of its start.
struct Statistics {
  Date startDate;
  Date endDate;
  std::optional<double> sum;
  std::optional<double> average;
  std::optional<double> minimum;
  std::optional<double> maximum;
};

// Intervals of one fixed width anchored at the anchor date.
class StatisticsCollection {
 public:
  StatisticsCollection(Date anchor, TimeInterval interval, std::map<long long, Statistics> filled);
  // Calls `block` for every interval from the one holding `from` to the one holding `to` (so an end
  // on a boundary adds the interval starting there), in time order, empty ones included (with no
  // figures). Nothing when `to` is before `from`.
  void enumerateStatistics(Date from, Date to, const std::function<void(const Statistics&)>& block) const;

 private:
  Date anchor_;
  TimeInterval interval_;
  std::map<long long, Statistics> filled_;
};

// A sample without its source revision and device: what a bulk writer takes for a run of one origin.
struct SampleValues {
  SampleType type = SampleType::heartRate;
  Date startDate;
  Date endDate;
  double value = 0.0;
  bool wasUserEntered = false;
};

using SampleHandler = std::function<void(std::optional<std::vector<Sample>>, std::optional<Error>)>;
using StatisticsHandler =
    std::function<void(std::optional<StatisticsCollection>, std::optional<Error>)>;

// Faults a test makes the store show. Types listed are affected; everything else behaves normally.
struct HealthStoreFaults {
  std::set<SampleType> unknownTypes;                   // the type lookup answers "unknown"
  std::set<SampleType> statusNotDetermined;            // the authorisation answers "not determined"
  std::map<SampleType, std::string> failingQueries;    // every query of the type fails with this text
  bool holdAnswers = false;                            // answers wait for `releaseHeldAnswer`
};

// Thread safety: every member may be called from any thread. Queries run, and their handlers answer,
// on the store's own serial dispatch queues, made in the dispatch mode current at `open` (so under a
// `SimulatedDispatch` they run in virtual time when the simulation is stepped): an in-memory store
// has one, which answers in the order the queries were executed (or released); a file store has two,
// so answers of queries run side by side may come in either order. Queries see committed samples.
// The store lives until its last handle and its last pending query are gone.
class HealthStore : public std::enable_shared_from_this<HealthStore> {
 public:
  // Opens or creates the database at `path` (":memory:" for a private in-memory one).
  static Result<std::shared_ptr<HealthStore>> open(const std::string& path);
  ~HealthStore();
  HealthStore(const HealthStore&) = delete;
  HealthStore& operator=(const HealthStore&) = delete;

  const std::string& path() const { return path_; }

  // Whether the type exists on this system (false only under fault injection).
  bool isTypeKnown(SampleType type) const;
  // The stored answer per type; a type never asked about is "not determined".
  AuthorizationStatus authorizationStatus(SampleType type) const;
  Status setAuthorizationStatus(SampleType type, AuthorizationStatus status);
  // Marks every type authorised: what the user's consent gives.
  Status authorizeAll();

  // Saves the samples in one transaction; nothing is saved when any fails.
  Status save(const std::vector<Sample>& samples);

  // Bulk writing: samples are inserted in transactions of `batchSize` and committed on `finish`.
  // One writer at a time per store; its calls belong to the thread that made it. A writer dropped
  // without `finish` rolls back its open batch only. With `Duplicates::skip`, a sample equal to a
  // stored one in type, start, end, value, source revision and device is passed over and counted.
  enum class Duplicates { keep, skip };
  class Writer {
   public:
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    Status add(const Sample& sample);
    // Samples of one source revision and device, added in turn as `add` would; the origin is
    // looked up once. Stops at the first sample refused.
    Status add(const SourceRevision& revision, const std::optional<Device>& device,
               std::span<const SampleValues> samples);
    Status finish();
    std::size_t written() const { return written_; }
    std::size_t duplicates() const { return duplicates_; }

   private:
    friend class HealthStore;
    Writer(std::shared_ptr<HealthStore> store, std::size_t batchSize, Duplicates duplicates);
    std::shared_ptr<HealthStore> store_;
    std::size_t batchSize_;
    bool skipDuplicates_;
    std::size_t duplicates_ = 0;
    std::size_t inBatch_ = 0;
    std::size_t written_ = 0;
    bool open_ = false;
  };
  std::unique_ptr<Writer> makeWriter(std::size_t batchSize = 50000, Duplicates duplicates = Duplicates::keep);

  // Runs a sample query. `limit` 0 reads every match. The handler runs once on the store's queue,
  // with the samples, or with an error (unknown type, a failed read, an injected failure).
  void executeSampleQuery(SampleType type, SamplePredicate predicate, std::size_t limit, SortOrder sort,
                          SampleHandler handler);
  // Like a sample query, but answers with one matching sample (the earliest) per distinct source
  // revision and device: enough to tell which sources wrote in a window without reading every sample.
  void executeOriginQuery(SampleType type, SamplePredicate predicate, SampleHandler handler);
  // Runs a statistics-collection query over the quantity type with intervals of `interval` seconds
  // anchored at `anchor`. Category types and non-positive intervals answer with an error.
  void executeStatisticsQuery(SampleType type, SamplePredicate predicate, unsigned options, Date anchor,
                              TimeInterval interval, StatisticsHandler handler);

  // Every sample of the store, ordered by type, start, end, value and source: for comparing stores.
  Result<std::vector<Sample>> allSamples() const;
  Result<std::size_t> sampleCount() const;

  void setFaults(HealthStoreFaults faults);
  // Held answers (under `holdAnswers`) in the order their queries ran.
  std::size_t heldAnswerCount() const;
  // Waits until at least `count` answers are held; false when `timeoutSeconds` passed first.
  bool waitForHeldAnswers(std::size_t count, double timeoutSeconds) const;
  // Delivers the held answer at `index` (counted among those still held) on the store's queue.
  void releaseHeldAnswer(std::size_t index);
  // Blocks until every query executed so far has answered or is held (threaded dispatch only: a
  // simulated one runs the queries when it is stepped).
  void waitUntilIdle() const;

  struct Impl;

 private:
  HealthStore(std::string path, std::shared_ptr<Impl> impl);
  std::string path_;
  std::shared_ptr<Impl> impl_;
};

// The process's default store: the one installed, else a private empty in-memory store made on
// first use. Safe from any thread.
std::shared_ptr<HealthStore> defaultStore();
void installDefaultStore(std::shared_ptr<HealthStore> store);

}  // namespace platform::health
