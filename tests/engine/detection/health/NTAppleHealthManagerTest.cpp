/*
 * Tests the health manager on two levels. Its static steps, binning and the watch test, run
 * through tables without a store; its fetches run against an in-memory store that the fixture
 * opens and authorizes. Samples are saved first, then a fetch is started, and the manager's result
 * fields are compared once the callback has delivered. Where the order of answers matters, store
 * faults hold them back until the test has set the scene.
 */
#include "engine/detection/health/NTAppleHealthManager.h"

#include "platform/console/Console.h"

#include <gtest/gtest.h>

#include <future>

namespace nocterra {
namespace {

namespace health = platform::health;
using Bin = NTAppleHealthManager::SampleBin;
using Contribution = NTAppleHealthManager::SampleContribution;

// The first two identifiers share the com.apple.health prefix and the third does not. The sleep
// test depends on this: there a sample from kOtherWatch is dropped although its product type says
// watch.
const health::Source kWatch{"Watch", "com.apple.health.watch"};
const health::Source kPhone{"Phone", "com.apple.health.phone"};
const health::Source kOtherWatch{"Other watch", "com.maker.watch"};
const Date kStart(800000000);  // the window's start; offsets below are from here

// Times are seconds from kStart. The product type defaults to a watch even when another source is
// given, so a phone sample has to pass its own; with kPhone alone it would still count as a
// watch's.
health::Sample sample(health::SampleType type, double start, double end, double value, health::Source source = kWatch,
                      std::optional<std::string> productType = std::string("Watch6,2")) {
  health::Sample s;
  s.type = type;
  s.startDate = kStart + start;
  s.endDate = kStart + end;
  s.value = value;
  s.sourceRevision.source = std::move(source);
  s.sourceRevision.productType = std::move(productType);
  return s;
}

NocterraAppleHealthStatisticsEntry entry(double start, double end, double value) {
  return NocterraAppleHealthStatisticsEntry(kStart + start, kStart + end, value);
}

TEST(NTAppleHealthManagerBinning, Table) {
  const double w = 900;
  // A 10-hour window in 15-minute bins: 41 bins, the last starting at the end.
  auto bins = NTAppleHealthManager::binSamples({}, kStart, kStart + 36000, w);
  ASSERT_EQ(bins.size(), 41u);
  EXPECT_EQ(bins.back().startDate, kStart + 36000);

  struct Case {
    const char* what;
    NocterraAppleHealthStatisticsEntry sample;
    std::vector<std::pair<std::size_t, Contribution>> expected;  // bin, contribution
  };
  // Weight is the seconds of overlap and fraction is that overlap over the sample's whole length;
  // the value is not split. From 300 to 2100 is 1800 s: 600 fall in bin 0, 900 in bin 1 and 300 in
  // bin 2, hence 1/3, 1/2 and 1/6. The part before the window is lost, so -300 to 300 keeps
  // fraction 0.5. A sample without positive length counts as a point at its start, with weight 30
  // and fraction 1.
  const Case cases[] = {
      {"across two boundaries", entry(300, 2100, 5),
       {{0, {5, 600, 1.0 / 3}}, {1, {5, 900, 0.5}}, {2, {5, 300, 1.0 / 6}}}},
      {"ends on a boundary", entry(900, 1800, 7), {{1, {7, 900, 1}}}},
      {"point sample", entry(1200, 1200, 60), {{1, {60, 30, 1}}}},
      {"point sample before the start", entry(-10, -10, 60), {}},
      {"starts before the start", entry(-300, 300, 4), {{0, {4, 300, 0.5}}}},
      {"ends before it starts", entry(1000, 900, 3), {{1, {3, 30, 1}}}},
      {"point sample at the end", entry(36000, 36000, 9), {{40, {9, 30, 1}}}},
  };
  // Each sample is binned alone and the result flattened to (bin, contribution) pairs, so a stray
  // contribution in another bin changes the count. The size check has to end the test on a
  // mismatch, because the loop after it indexes both lists.
  for (const Case& c : cases) {
    auto result = NTAppleHealthManager::binSamples({c.sample}, kStart, kStart + 36000, w);
    std::vector<std::pair<std::size_t, Contribution>> got;
    for (std::size_t i = 0; i < result.size(); ++i) {
      for (const Contribution& contribution : result[i].contributions) got.emplace_back(i, contribution);
    }
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.expected[i].first) << c.what;
      EXPECT_DOUBLE_EQ(got[i].second.weight, c.expected[i].second.weight) << c.what;
      EXPECT_NEAR(got[i].second.fraction, c.expected[i].second.fraction, 1e-12) << c.what;
    }
  }
  // A zero bin width and an end before the start give no bins at all, and a bin without
  // contributions averages to 0.
  EXPECT_TRUE(NTAppleHealthManager::binSamples({}, kStart, kStart + 100, 0).empty());
  EXPECT_TRUE(NTAppleHealthManager::binSamples({}, kStart, kStart - 1, 900).empty());
  EXPECT_EQ(Bin{}.weightedAverage(), 0);
  // (60 * 30 + 90 * 60) / (30 + 60) = 7200 / 90 = 80, where a plain mean would give 75.
  Bin bin{kStart, kStart + 900, {{60, 30, 1}, {90, 60, 1}}};
  EXPECT_DOUBLE_EQ(bin.weightedAverage(), 80);
}

TEST(NTAppleHealthManagerWatchTest, Table) {
  struct Case {
    std::optional<std::string> productType;
    std::optional<health::Device> device;
    bool expected;
  };
  // A product type, when present, settles the answer in either letter case. Without one, the
  // device model must equal "watch" in any case, and the maker must be missing, empty or the
  // platform's own; a maker with no model is not enough.
  const Case cases[] = {
      {"Watch6,2", std::nullopt, true},
      {"watch7,1", health::Device{"Phone", std::nullopt}, true},  // the product type decides
      {"Phone14,7", health::Device{"Watch", std::nullopt}, false},
      {std::nullopt, std::nullopt, false},
      {std::nullopt, health::Device{std::nullopt, std::string("Maker")}, false},
      {std::nullopt, health::Device{"Watch", std::nullopt}, true},
      {std::nullopt, health::Device{"WATCH", std::string("")}, true},
      {std::nullopt, health::Device{"Watch", std::string("Apple Inc.")}, true},
      {std::nullopt, health::Device{"Watch", std::string("Other Maker")}, false},
      {std::nullopt, health::Device{"Watch Ultra", std::nullopt}, false},  // the model must be exactly "watch"
  };
  for (const Case& c : cases) {
    // The source is kWatch even in the rows that expect false, so it has no say in the result. An
    // absent product type is passed explicitly, which keeps the helper's watch default out.
    health::Sample s = sample(health::SampleType::heartRate, 0, 0, 60, kWatch, c.productType);
    s.device = c.device;
    EXPECT_EQ(NTAppleHealthManager::isFromWatch(s), c.expected)
        << c.productType.value_or("-") << " " << (c.device && c.device->model ? *c.device->model : "-");
  }
}

class NTAppleHealthManagerFetch : public ::testing::Test {
 protected:
  // With everything authorized here, an undetermined permission comes from the faults a test sets.
  // FailureTable calls this again for each row, so it has to replace both members.
  void SetUp() override {
    auto opened = health::HealthStore::open(":memory:");
    ASSERT_TRUE(opened.ok());
    store = opened.value();
    ASSERT_TRUE(store->authorizeAll().ok());
    manager = std::make_shared<NTAppleHealthManager>(std::make_shared<NTConfiguration>(0.0, 1), store);
  }

  // Turns the callback into a blocking call. The promise is a local captured by reference, so this
  // may return only after the callback has run, which get() waits for; a callback that never came
  // would hang the test.
  NocterraResult<bool> fetchAll(double hours = 2) {
    std::promise<NocterraResult<bool>> promise;
    manager->fetchAllHealthData(kStart, kStart + hours * 3600, [&](NocterraResult<bool> result) { promise.set_value(result); });
    return promise.get_future().get();
  }

  std::shared_ptr<health::HealthStore> store;
  std::shared_ptr<NTAppleHealthManager> manager;
};

TEST_F(NTAppleHealthManagerFetch, SourcesResolveToTheWatchesOfTheWindow) {
  ASSERT_TRUE(store
                  ->save({sample(health::SampleType::heartRate, 60, 60, 60), sample(health::SampleType::heartRate, 120, 120, 90, kPhone, "Phone14,7"),
                          sample(health::SampleType::heartRate, 180, 180, 61, kOtherWatch),
                          sample(health::SampleType::activeEnergyBurned, 0, 60, 1, kPhone, "Phone14,7")})
                  .ok());
  ASSERT_TRUE(fetchAll().ok());
  EXPECT_EQ(manager->preferredHeartRateSources, (std::set<health::Source>{kWatch, kOtherWatch}));
  EXPECT_FALSE(manager->preferredActiveEnergySources.has_value());  // no watch: absent, every source read
  ASSERT_EQ(manager->currentHeartRateSamples.size(), 2u);           // the phone's reading is left out
  EXPECT_EQ(manager->currentActiveEnergySamples.size(), 1u);
  ASSERT_EQ(manager->heartRateAggregatedValues.size(), 9u);  // 2 hours in 15-minute bins, and one at the end
  // The readings 60 and 61 are point samples of equal weight in bin 0, so they average to 60.5;
  // with the phone's 90 it would be about 70.3. Bin 1 has no reading and gives 0.
  EXPECT_DOUBLE_EQ(manager->heartRateAggregatedValues[0].value, 60.5);
  EXPECT_DOUBLE_EQ(manager->heartRateAggregatedValues[1].value, 0);
  EXPECT_DOUBLE_EQ(manager->activeEnergyAggregatedValues[0].value, 1);
  EXPECT_EQ(manager->standMinutesAggregatedValues.size(), 9u);
  EXPECT_TRUE(manager->queryErrors.empty());
}

TEST_F(NTAppleHealthManagerFetch, FailureTable) {
  struct Case {
    const char* what;
    health::HealthStoreFaults faults;
    // False only in the row where heart rate, active energy, stand and mindful all fail. Sleep
    // does not count either way: its failure alone leaves a success, and its success does not
    // rescue that row.
    bool success;
    std::vector<std::string> lines;
    // Out of five queries, one refused for an unknown type or an undetermined permission never
    // starts, while one that fails in the store does: with heart rate and energy undetermined and
    // mindful locked, 5 - 2 = 3.
    std::size_t started;  // queries that pass their checks and start
  };
  const auto faults = [](std::set<health::SampleType> unknown, std::set<health::SampleType> undetermined,
                         std::map<health::SampleType, std::string> failing) {
    health::HealthStoreFaults f;
    f.unknownTypes = std::move(unknown);
    f.statusNotDetermined = std::move(undetermined);
    f.failingQueries = std::move(failing);
    return f;
  };
  const std::set<health::SampleType> quantities = {health::SampleType::heartRate, health::SampleType::activeEnergyBurned,
                                                   health::SampleType::appleStandTime};
  const Case cases[] = {
      {"heart rate unknown", faults({health::SampleType::heartRate}, {}, {}), true, {"HR samples: Unknown quantity type"}, 4},
      {"energy undetermined", faults({}, {health::SampleType::activeEnergyBurned}, {}), true,
       {"AE samples: Permission Undetermined"}, 4},
      {"stand query fails", faults({}, {}, {{health::SampleType::appleStandTime, "Store busy"}}), true,
       {"Stand aggregates: Store busy"}, 5},
      {"sleep unknown: a line, no failure", faults({health::SampleType::sleepAnalysis}, {}, {}), true,
       {"Apple sleep samples: Unknown quantity type"}, 4},
      {"all four fail: the last one recorded", faults({}, quantities, {{health::SampleType::mindfulSession, "Locked"}}),
       false, {"Stand aggregates: Permission Undetermined", "Mindful aggregates: Locked", "HR samples: Permission Undetermined",
               "AE samples: Permission Undetermined"}, 2},
      {"only stand succeeds, with no intervals", faults({}, {health::SampleType::heartRate, health::SampleType::activeEnergyBurned},
                                                         {{health::SampleType::mindfulSession, "Locked"}}),
       true, {"Mindful aggregates: Locked", "HR samples: Permission Undetermined", "AE samples: Permission Undetermined"}, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    // Answers wait until every query has started, so the failure recorded last is the one that answers.
    auto held = c.faults;
    held.holdAnswers = true;
    store->setFaults(held);
    std::promise<NocterraResult<bool>> promise;
    // Called directly because fetchAllHealthData has an earlier step with queries of its own,
    // which held answers would stop.
    manager->fetchHealthData(kStart, kStart + 7200, [&](NocterraResult<bool> r) { promise.set_value(r); });
    ASSERT_TRUE(store->waitForHeldAnswers(c.started, 10)) << c.what;
    // Setting the row's faults again without holdAnswers releases the waiting answers but keeps
    // the failing queries failing.
    store->setFaults(c.faults);
    auto result = promise.get_future().get();
    EXPECT_EQ(result.ok(), c.success) << c.what;
    auto lines = manager->queryErrors;
    // Sorting both copies makes the check depend on which lines were recorded, not on their order.
    std::sort(lines.begin(), lines.end());
    auto expected = c.lines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << c.what;
    if (!c.success) {
      // The queries that never started record first, in order; the mindful query answers last.
      EXPECT_EQ(result.error(), NocterraInternalError::unknown("Locked")) << c.what;
    }
  }
}

TEST_F(NTAppleHealthManagerFetch, MindfulPresencePerStep) {
  // A 30-minute window with the default 15-minute step: t = 0, 15 and 30 minutes.
  ASSERT_TRUE(store->save({sample(health::SampleType::mindfulSession, 900, 1500, 0)}).ok());
  std::promise<void> done;
  manager->fetchAllHealthData(kStart, kStart + 1800, [&](auto) { done.set_value(); });
  done.get_future().wait();
  // The session starts exactly at 15 minutes: it counts for the step before and the step from there.
  EXPECT_EQ(manager->mindfulMinutesAggregatedValues, (std::vector<double>{1, 1, 0}));
}

TEST_F(NTAppleHealthManagerFetch, PlatformSleepSamples) {
  // Three of the four samples each miss one condition of the manager's own list: phoneApp is not
  // from a watch, typedIn was entered by hand, and otherApp is not from a platform app.
  auto phoneApp = sample(health::SampleType::sleepAnalysis, 0, 3600, 0, kPhone, "Phone14,7");
  auto watchApp = sample(health::SampleType::sleepAnalysis, 600, 1800, 3);
  auto typedIn = sample(health::SampleType::sleepAnalysis, 1800, 2400, 4);
  typedIn.wasUserEntered = true;
  auto otherApp = sample(health::SampleType::sleepAnalysis, 2400, 3000, 5, kOtherWatch);
  ASSERT_TRUE(store->save({phoneApp, watchApp, typedIn, otherApp}).ok());
  ASSERT_TRUE(fetchAll().ok());
  EXPECT_EQ(manager->appleSleepSamples, (std::vector<NocterraAppleSleepSample>{{kStart + 600, kStart + 1800, 3}}));

  auto sink = std::make_shared<platform::console::CapturingSink>();
  auto previous = platform::console::setSink(sink);
  std::promise<NocterraResult<std::vector<health::Sample>>> promise;
  NTAppleHealthManager::fetchAppleSleepAnalysisSamples(store, kStart, kStart + 7200,
                                                       [&](auto result) { promise.set_value(result); });
  auto result = promise.get_future().get();
  // Restored before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the capturing sink installed.
  platform::console::setSink(previous);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.value().size(), 2u);  // the phone's platform-app sample stays here; no watch test
  EXPECT_EQ(result.value()[0], phoneApp);
  ASSERT_EQ(sink->lines().size(), 2u);
  EXPECT_EQ(sink->lines()[0].rfind("[NT] sample source ", 0), 0u);

  health::HealthStoreFaults faults;
  faults.statusNotDetermined = {health::SampleType::sleepAnalysis};
  store->setFaults(faults);
  bool called = false;
  NTAppleHealthManager::fetchAppleSleepAnalysisSamples(store, kStart, kStart + 7200, [&](auto early) {
    called = true;  // at once, on this thread
    EXPECT_EQ(early.error(), NocterraInternalError(NocterraInternalError::Kind::permissionsUndetermined));
  });
  // Without this flag a callback that never ran would skip the error check above unnoticed.
  EXPECT_TRUE(called);
}

TEST_F(NTAppleHealthManagerFetch, ManagerGoneBetweenTheStepsIsReported) {
  health::HealthStoreFaults faults;
  faults.holdAnswers = true;
  store->setFaults(faults);
  std::promise<NocterraResult<bool>> promise;
  manager->fetchAllHealthData(kStart, kStart + 3600, [&](NocterraResult<bool> result) { promise.set_value(result); });
  ASSERT_TRUE(store->waitForHeldAnswers(2, 10));
  // Drops the test's reference while the first step's answers are held, so the order matters:
  // released earlier, they could start the second step with the manager still alive. The pending
  // fetch must not own the manager, and it must still answer, or get() would block.
  manager.reset();
  store->setFaults({});
  auto result = promise.get_future().get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), NocterraInternalError::unknown("Reference not found"));
}

}  // namespace
}  // namespace nocterra
