// A week of health data in a store, built here, scanned day by day through the facade: plain,
// interrupted, split and definitely ended nights, a rescued night, naps accepted and rejected, a car
// ride, unlocks, a day without heart rate, samples that must be ignored, and the change to summer
// time. The expected sessions follow from the detection rules (15-minute bins; a period ends at the
// end of the first of three awake bins), the staging trimming the awake ends; times are compared to
// within 20 minutes, which the snapping to samples and the trimming may move them.
#include "engine/NocterraiOS.h"
#include "engine/detection/DetectionServices.h"
#include "platform/calendar/Calendar.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/health/HealthStore.h"
#include "platform/motion/MotionActivity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace nocterra {
namespace {

namespace health = platform::health;
using platform::Calendar;
using platform::TimeZone;

enum class Mode { awake, sleep, restless, off, awakeWithoutHeartRate, sleepWithoutHeartRate };

struct Segment {
  Date from;
  Date to;
  Mode mode;
};

const health::Source kWatch{"Watch", "com.apple.health.watch"};
const health::Source kPhone{"Phone", "com.apple.health.phone"};

Date local(int month, int day, int hour, int minute = 0) {
  platform::DateComponents c;
  c.year = 2026;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = 0;
  return *Calendar::current().date(c);
}

health::Sample sample(health::SampleType type, Date start, Date end, double value,
                      const health::Source& source = kWatch, const char* productType = "Watch6,2") {
  health::Sample s;
  s.type = type;
  s.startDate = start;
  s.endDate = end;
  s.value = value;
  s.sourceRevision.source = source;
  s.sourceRevision.productType = std::string(productType);
  return s;
}

class FixtureWeek : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TimeZone::setCurrent(TimeZone::named("Europe/Berlin"));
    platform::Locale::setCurrent(platform::Locale("en_US_POSIX"));
    temporary = std::filesystem::temp_directory_path() / ("fixture-week-" + std::to_string(::getpid()));
    std::filesystem::create_directories(temporary);
    platform::files::setTemporaryDirectoryBase(temporary.string());

    auto opened = health::HealthStore::open(":memory:");
    ASSERT_TRUE(opened.ok());
    store = opened.value();
    ASSERT_TRUE(store->authorizeAll().ok());

    std::vector<Segment> segments = {
        // Night 1 (ends Mon 23 March): plain.
        {local(3, 22, 23), local(3, 23, 7), Mode::sleep},
        // Night 2: one awake bin at 02:00, absorbed. Day: a nap with motion records.
        {local(3, 23, 23), local(3, 24, 7), Mode::sleep},
        {local(3, 24, 2), local(3, 24, 2, 15), Mode::awake},
        {local(3, 24, 14), local(3, 24, 15), Mode::sleep},
        // Night 3: awake 02:00-02:45 splits it; the parts merge. Day: a nap without motion records.
        {local(3, 24, 23), local(3, 25, 7), Mode::sleep},
        {local(3, 25, 2), local(3, 25, 2, 45), Mode::awake},
        {local(3, 25, 14), local(3, 25, 15), Mode::sleep},
        // Night 4: up 04:00-05:00 after five hours; back to sleep until 07:00. Day: a car ride.
        {local(3, 25, 23), local(3, 26, 4), Mode::sleep},
        {local(3, 26, 5), local(3, 26, 7), Mode::sleep},
        {local(3, 26, 16), local(3, 26, 17), Mode::sleep},
        // Night 5: restless until 03:30 (reads like driving), the watch off 01:00-02:00, calm after;
        // the watch staged the whole night. Day: a short nap with three unlocks.
        {local(3, 26, 23), local(3, 27, 3, 30), Mode::restless},
        {local(3, 27, 1), local(3, 27, 2), Mode::off},
        {local(3, 27, 3, 30), local(3, 27, 7), Mode::sleep},
        {local(3, 27, 13), local(3, 27, 13, 45), Mode::sleep},
        // Night 6: plain. Night 7: across the change to summer time (7 hours).
        {local(3, 27, 23), local(3, 28, 7), Mode::sleep},
        {local(3, 28, 23), local(3, 29, 7), Mode::sleep},
        // From Sunday 07:30 the watch records no heart rate.
        {local(3, 29, 7, 30), local(3, 29, 23), Mode::awakeWithoutHeartRate},
        {local(3, 29, 23), local(3, 30, 7), Mode::sleepWithoutHeartRate},
        {local(3, 30, 7), local(3, 30, 22), Mode::awakeWithoutHeartRate},
    };
    auto modeAt = [&](Date t) {
      Mode mode = Mode::awake;
      for (const auto& s : segments) {
        if (t >= s.from && t < s.to) mode = s.mode;
      }
      return mode;
    };

    std::vector<health::Sample> samples;
    const Date begin = local(3, 21, 20);
    const Date end = local(3, 30, 22);
    int k = 0;
    for (Date t = begin; t < end; t = t + 300, ++k) {
      switch (modeAt(t)) {
        case Mode::awake:
          samples.push_back(sample(health::SampleType::heartRate, t + 150, t + 150, 72 + 4 * (k % 3)));
          samples.push_back(sample(health::SampleType::activeEnergyBurned, t, t + 300, 2.5));
          break;
        case Mode::sleep:
          samples.push_back(sample(health::SampleType::heartRate, t + 150, t + 150, 52 + (k % 3)));
          samples.push_back(sample(health::SampleType::activeEnergyBurned, t, t + 300, 0.02));
          break;
        case Mode::restless:
          samples.push_back(sample(health::SampleType::heartRate, t + 150, t + 150, 50 + 8 * (k % 3)));
          for (int j = 0; j < 5; ++j) {
            samples.push_back(sample(health::SampleType::activeEnergyBurned, t + 60 * j, t + 60 * j + 60, 0.008));
          }
          break;
        case Mode::off:
          break;
        case Mode::awakeWithoutHeartRate:
          samples.push_back(sample(health::SampleType::activeEnergyBurned, t, t + 300, 2.5));
          break;
        case Mode::sleepWithoutHeartRate:
          samples.push_back(sample(health::SampleType::activeEnergyBurned, t, t + 300, 0.02));
          break;
      }
    }
    // Three heart-rate readings on Sunday afternoon: not enough for a scan.
    for (int hour : {10, 11, 12}) {
      samples.push_back(sample(health::SampleType::heartRate, local(3, 29, hour), local(3, 29, hour), 70));
    }
    // The watch's staged night 5.
    samples.push_back(sample(health::SampleType::sleepAnalysis, local(3, 26, 23), local(3, 27, 7), 3));
    // Sleep samples that must be ignored: entered by the user, and written by the phone.
    auto entered = sample(health::SampleType::sleepAnalysis, local(3, 23, 12), local(3, 23, 17), 3);
    entered.wasUserEntered = true;
    samples.push_back(entered);
    samples.push_back(
        sample(health::SampleType::sleepAnalysis, local(3, 23, 12), local(3, 23, 17), 0, kPhone, "iPhone14,7"));
    samples.push_back(
        sample(health::SampleType::sleepAnalysis, local(3, 23, 12), local(3, 23, 17), 1, kPhone, "iPhone14,7"));
    ASSERT_TRUE(store->save(samples).ok());

    // Motion history: the phone lying still during the nap of Tuesday and the short nap of Friday
    // (a record every 5 minutes), a car ride on Thursday afternoon.
    std::vector<platform::motion::MotionActivity> activities;
    auto still = [&](Date from, Date to) {
      for (Date t = from; t < to; t = t + 300) {
        platform::motion::MotionActivity a;
        a.startDate = t;
        a.stationary = true;
        a.confidence = platform::motion::MotionActivityConfidence::high;
        activities.push_back(a);
      }
    };
    still(local(3, 24, 14), local(3, 24, 15, 30));
    platform::motion::MotionActivity car;
    car.startDate = local(3, 26, 16);
    car.automotive = true;
    car.confidence = platform::motion::MotionActivityConfidence::high;
    activities.push_back(car);
    platform::motion::MotionActivity parked;
    parked.startDate = local(3, 26, 17, 5);
    parked.stationary = true;
    activities.push_back(parked);
    still(local(3, 27, 13), local(3, 27, 14, 30));
    std::sort(activities.begin(), activities.end(),
              [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
    platform::motion::installMotionActivityHistory(
        std::make_shared<const platform::motion::MotionActivityHistory>(activities));

    // The lock trail: locked, with three short unlocks during Friday's nap.
    trail.emplace();
    trail->emplace_back(true, local(3, 21, 22));
    for (int minute : {10, 20, 35}) {
      trail->emplace_back(false, local(3, 27, 13, minute));
      trail->emplace_back(true, local(3, 27, 13, minute + 2));
    }
  }

  static void TearDownTestSuite() {
    platform::motion::installMotionActivityHistory(nullptr);
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    std::filesystem::remove_all(temporary);
    TimeZone::setCurrent(std::nullopt);
    platform::Locale::setCurrent(std::nullopt);
    store.reset();
  }

  static NocterraResult<std::vector<NocterraSleepSession>> scan(Nocterra& engine, Date day) {
    std::promise<NocterraResult<std::vector<NocterraSleepSession>>> done;
    engine.findSleepSessionsForDayOfDate(day, trail, [&](auto result) { done.set_value(std::move(result)); });
    return done.get_future().get();
  }

  static std::shared_ptr<Nocterra> engine(bool platformSleep = false) {
    auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
    configuration->useWatchGeneratedSleepAnalysis = platformSleep;
    NTAnalysisServices services{makeDetectionScanService(store), makeHealthStagingService(store), nullptr};
    return std::make_shared<Nocterra>(configuration, services);
  }

  static std::string report(Nocterra& engine, Date day) {
    auto text = platform::files::readFile(engine.sessionScanningDiagnosticsForDate(day));
    return text.ok() ? text.value() : std::string();
  }

  static inline std::shared_ptr<health::HealthStore> store;
  static inline NocterraLockStateData trail;
  static inline std::filesystem::path temporary;
};

struct Expected {
  Date start;
  Date end;
  bool nap;
};

TEST_F(FixtureWeek, DayByDayThroughTheFacade) {
  struct Day {
    const char* what;
    Date day;
    std::vector<Expected> sessions;
    std::vector<const char*> reportLines;
  };
  const Day days[] = {
      {"plain night; ignored user and phone samples", local(3, 23, 12), {{local(3, 22, 23), local(3, 23, 7), false}},
       {}},
      {"short awakening absorbed; nap with motion records",
       local(3, 24, 12),
       {{local(3, 23, 23), local(3, 24, 7), false}, {local(3, 24, 14), local(3, 24, 15), true}},
       {}},
      {"split night merged; nap without motion records rejected",
       local(3, 25, 12),
       {{local(3, 24, 23), local(3, 25, 7), false}},
       {"↔️ Candidate merged with previous", "🚫 Daytime candidate discarded: CoreMotion covers only 0% of it"}},
      {"definite awakening after five hours; car ride rejected",
       local(3, 26, 12),
       {{local(3, 25, 23), local(3, 26, 4), false}, {local(3, 26, 5), local(3, 26, 7), true}},
       {"🌅 Definite awakening — session closed at", "❌ Candidate discarded due to driving"}},
      {"watch off, restless night rescued from the watch's staging; nap with unlocks discarded",
       local(3, 27, 12),
       {{local(3, 26, 23), local(3, 27, 7), false}},
       {"🍎 Proposing rescue candidate", "Optional(NocterraiOS.NocterraSleepSessionValidationError."}},
      {"plain night", local(3, 28, 12), {{local(3, 27, 23), local(3, 28, 7), false}}, {}},
      {"night across the change to summer time", local(3, 29, 12), {{local(3, 28, 23), local(3, 29, 7), false}}, {}},
  };
  auto nocterra = engine();
  for (const Day& d : days) {
    auto result = scan(*nocterra, d.day);
    ASSERT_TRUE(result.ok()) << d.what << ": " << result.error().errorDescription();
    const auto& sessions = result.value();
    const std::string text = report(*nocterra, d.day);
    ASSERT_EQ(sessions.size(), d.sessions.size()) << d.what << "\n" << text;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const auto& s = sessions[i];
      const auto& e = d.sessions[i];
      EXPECT_NEAR(s.startTime - e.start, 0, 20 * 60) << d.what << " #" << i << "\n" << text;
      EXPECT_NEAR(s.endTime - e.end, 0, 20 * 60) << d.what << " #" << i << "\n" << text;
      EXPECT_EQ(s.sessionIsNap, e.nap) << d.what << " #" << i;
      EXPECT_TRUE(s.automaticSession);
      EXPECT_GT(s.quality, 0);
      EXPECT_TRUE(s.isValid(false));
      if (i) {
        EXPECT_LT(sessions[i - 1].startTime, s.startTime) << d.what;  // sorted by start
      }
    }
    for (const char* line : d.reportLines) {
      EXPECT_NE(text.find(line), std::string::npos) << d.what << ": " << line;
    }
  }

  // The night across the change lasts seven hours.
  auto dst = scan(*nocterra, local(3, 29, 12));
  ASSERT_TRUE(dst.ok());
  ASSERT_EQ(dst.value().size(), 1u);
  EXPECT_NEAR(dst.value()[0].endTime - dst.value()[0].startTime, 7 * 3600, 30 * 60);

  // Too little heart rate: the gate refuses the scan and the report says why.
  auto monday = scan(*nocterra, local(3, 30, 12));
  ASSERT_FALSE(monday.ok());
  EXPECT_EQ(monday.error().kind(), NocterraInternalError::Kind::insufficientData);
  EXPECT_NE(report(*nocterra, local(3, 30, 12)).find("❗️ Scan aborted: insufficientData"), std::string::npos);
}

// A whole day's scan in virtual time: the store, the detector and the facade all run on simulated
// dispatch, so stepping the simulation alone finishes the scan, with the same sessions as threaded.
TEST_F(FixtureWeek, ADaysScanRunsUnderSimulatedDispatch) {
  const Date day = local(3, 24, 12);
  auto threaded = scan(*engine(), day);
  ASSERT_TRUE(threaded.ok());
  auto samples = store->allSamples();
  ASSERT_TRUE(samples.ok());

  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  auto opened = health::HealthStore::open(":memory:");
  ASSERT_TRUE(opened.ok());
  auto simulatedStore = opened.value();
  ASSERT_TRUE(simulatedStore->authorizeAll().ok());
  ASSERT_TRUE(simulatedStore->save(samples.value()).ok());
  auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
  NTAnalysisServices services{makeDetectionScanService(simulatedStore), makeHealthStagingService(simulatedStore),
                              nullptr};
  Nocterra nocterra(configuration, services);

  std::optional<NocterraResult<std::vector<NocterraSleepSession>>> result;
  nocterra.findSleepSessionsForDayOfDate(day, trail, [&](auto answer) { result = std::move(answer); });
  EXPECT_FALSE(result.has_value());  // nothing runs until the simulation is stepped
  sim.fastForwardUntilIdle();
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(result->ok()) << result->error().errorDescription();
  ASSERT_EQ(result->value().size(), threaded.value().size());
  for (std::size_t i = 0; i < threaded.value().size(); ++i) {
    EXPECT_EQ(result->value()[i].startTime, threaded.value()[i].startTime) << i;
    EXPECT_EQ(result->value()[i].endTime, threaded.value()[i].endTime) << i;
    EXPECT_EQ(result->value()[i].sessionIsNap, threaded.value()[i].sessionIsNap) << i;
  }
}

TEST_F(FixtureWeek, PlatformSleepPath) {
  auto nocterra = engine(true);
  auto rescued = scan(*nocterra, local(3, 27, 12));
  ASSERT_TRUE(rescued.ok());
  ASSERT_EQ(rescued.value().size(), 1u);
  EXPECT_EQ(rescued.value()[0].startTime, local(3, 26, 23) + 1);  // the first entry, 1 s into the sample
  EXPECT_EQ(rescued.value()[0].endTime, local(3, 27, 7));
  // Monday's user-entered sample is not fetched; the phone's in-bed and unspecified samples are,
  // but no session can be built from them.
  auto monday = scan(*nocterra, local(3, 23, 12));
  ASSERT_FALSE(monday.ok());
  EXPECT_EQ(monday.error().kind(), NocterraInternalError::Kind::noSleepStageDataDetected);
  // A day without any platform sample: success, no session.
  auto saturday = scan(*nocterra, local(3, 28, 12));
  ASSERT_TRUE(saturday.ok());
  EXPECT_TRUE(saturday.value().empty());
}

TEST_F(FixtureWeek, ReanalysisAndAsleepEdit) {
  auto nocterra = engine();
  auto found = scan(*nocterra, local(3, 23, 12));
  ASSERT_TRUE(found.ok());
  ASSERT_EQ(found.value().size(), 1u);
  const NocterraSleepSession night = found.value()[0];

  std::promise<NocterraResult<NocterraSleepSession>> reanalysed;
  nocterra->reanalyzeSleepSession(night, false, trail, [&](auto r) { reanalysed.set_value(std::move(r)); });
  auto future = reanalysed.get_future();
  while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    platform::dispatch::RunLoop::main().runFor(0.01);
  }
  auto again = future.get();
  ASSERT_TRUE(again.ok());
  EXPECT_NEAR(again.value().startTime - night.startTime, 0, 20 * 60);
  EXPECT_GT(again.value().quality, 0);

  // The first hour of the night declared asleep (it was): staged light or deeper, nothing awake.
  std::promise<NocterraResult<NocterraEditResult>> edited;
  nocterra->edit(night, DateInterval{night.startTime + 3600, night.startTime + 7200}, SleepDetectionState::asleep,
                 [&](auto r) { edited.set_value(std::move(r)); });
  auto editFuture = edited.get_future();
  while (editFuture.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    platform::dispatch::RunLoop::main().runFor(0.01);
  }
  auto edit = editFuture.get();
  ASSERT_TRUE(edit.ok()) << edit.error().errorDescription();
  ASSERT_TRUE(edit.value().session.sleepStageEntries);
}

}  // namespace
}  // namespace nocterra
