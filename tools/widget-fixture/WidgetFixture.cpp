/*
 * Builds deterministic sample data relative to a given moment and writes it into two stores.
 * Session data goes from night through sampleSessions to writeSampleSuite, which adds statistics,
 * settings and alarm presets to the widget store. Heart-rate samples take a separate path from
 * sampleHeartRate to the health store. Nothing is random, so equal moments, time zones and
 * calendars give equal values.
 */
#include "tools/widget-fixture/WidgetFixture.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

namespace glanceboard::fixture {

namespace {

constexpr double kHour = 3600;

// One night's curve: the stage from the given hour after the start.
WidgetSleepSession night(std::string identifier, Date start, Date end, float quality, std::int64_t recordings) {
  WidgetSleepSession session;
  session.identifier = std::move(identifier);
  session.startDate = start;
  session.endDate = end;
  session.startAwakeInterval = DateInterval{start, 900};
  session.endAwakeInterval = DateInterval{end - 600, 600};
  session.timeInBed = end - start;
  // A flat 30 minutes is taken off, independent of the curve below: 8.1 hours in bed (29160 s)
  // gives 27360 s asleep.
  session.timeAsleep = session.timeInBed - 1800;
  session.quality = quality;
  session.heartRateAverage = 56;
  session.heartRateMax = 71;
  session.heartRateMin = 47;
  session.audioRecordingsCount = recordings;
  session.timezone = {currentEnvironment().timeZone};
  const std::pair<SleepStage, double> curve[] = {
      {SleepStage::awake, 0},        {SleepStage::lightSleep, 0.25}, {SleepStage::deepSleep, 0.9},
      {SleepStage::lightSleep, 1.8}, {SleepStage::rem, 2.6},         {SleepStage::lightSleep, 3.1},
      {SleepStage::deepSleep, 3.6},  {SleepStage::lightSleep, 4.2},  {SleepStage::rem, 5.0},
      {SleepStage::awake, 5.6},      {SleepStage::lightSleep, 5.75}, {SleepStage::rem, 6.9},
      {SleepStage::lightSleep, 7.6}};
  // The curve's hours are laid out for an 8.1-hour night, and this factor stretches or shrinks
  // them to the real length. For 7.6 hours it is about 0.94, so the point at 7.6 lands about 7.13
  // hours in.
  const double span = (end - start) / (8.1 * kHour);
  for (const auto& [stage, hours] : curve) {
    session.sleepStageDataPoints.push_back({stage, start + hours * kHour * span, 0.1f});
  }
  // Starts together with endAwakeInterval. The points stay in time order as long as the night is
  // longer than 2.7 hours; in a shorter one the last curve point would fall after this.
  session.sleepStageDataPoints.push_back({SleepStage::awake, end - 600, 0.1f});
  return session;
}

}  // namespace

std::vector<WidgetSleepSession> sampleSessions(Date now) {
  const Calendar calendar = Calendar::current();
  const Date today = calendar.startOfDay(now);
  // Last night ends at 06:45, or shortly before an earlier present moment, but always today.
  const Date end = std::max(today + 60, std::min(today + 6.75 * kHour, now - 600));
  const Date start = end - 8.1 * kHour;
  const Date previousEnd = today - 24 * kHour + 7.1 * kHour;
  return {night("fixture-previous-night", previousEnd - 7.6 * kHour, previousEnd, 0.78f, 0),
          night("fixture-last-night", start, end, 0.86f, 3)};
}

void writeSampleSuite(WidgetSharedStoreManager& store, Date now) {
  store.setWidgetSleepSessions(sampleSessions(now));

  const Calendar calendar = Calendar::current();
  const Date today = calendar.startOfDay(now);
  std::vector<WidgetStatisticsForDay> week;
  const double asleep[] = {25200, 26100, 23400, 27900, 24600, 28800, 26460};
  const double quality[] = {0.81, 0.77, 0.69, 0.88, 0.74, 0.91, 0.86};
  int index = 0;
  for (Date day : store.daysOfTheWeek()) {
    std::optional<WidgetStatisticsForDay::Statistics> stats;
    // Days after today keep an empty optional but still get an entry. The index advances for them
    // too, tying values to the position in the week; both arrays hold seven.
    if (day <= today) stats = WidgetStatisticsForDay::Statistics{quality[index], asleep[index], asleep[index] + 1500};
    week.emplace_back(day, stats);
    ++index;
  }
  store.setWeeklyStatistics(week);
  store.setSleepGoal(27000);
  store.setTimeZone(currentEnvironment().timeZone);

  AlarmPresetEntry weekday;
  weekday.id = "weekday";
  weekday.date = today;
  weekday.alarmTitle = "Weekdays";
  weekday.hasAlarm = true;
  weekday.alarmType = 0;
  weekday.alarmTime = today + 6.75 * kHour;
  weekday.smartWakeUp = platform::format::DurationMeasurement{30, platform::format::UnitDuration::minutes()};
  AlarmPresetEntry nap;
  nap.id = "nap";
  nap.date = today;
  nap.alarmTitle = "Power nap";
  nap.hasAlarm = true;
  nap.alarmType = 1;
  nap.alarmDuration = platform::format::DurationMeasurement{25, platform::format::UnitDuration::minutes()};
  store.setAlarmPresetEntry(weekday);
  store.setAlarmPresetEntries(std::vector{weekday, nap});
  // Must match the id of a preset stored above.
  store.setActiveAlarmID("weekday");
}

std::vector<platform::health::Sample> sampleHeartRate(Date now, int days) {
  using platform::health::Sample;
  const Calendar calendar = Calendar::current();
  // Today counts as one of the days, so 8 starts seven 24-hour steps before today's midnight.
  const Date first = calendar.startOfDay(now) - (days - 1) * 24 * kHour;
  std::vector<Sample> samples;
  samples.reserve(static_cast<std::size_t>(days) * 288);
  int step = 0;
  // The 60-second margin keeps each 30-second sample from ending after the present moment.
  for (Date at = first; at + 60 <= now; at = at + 300, ++step) {
    // Lower and steadier at night (22:30 to 07:00 local), with a slow wave and a small jitter.
    const auto hour = calendar.components(at).hour.value_or(12);
    const bool asleep = hour >= 23 || hour < 7;
    const double base = asleep ? 54 : 72;
    const double wave = (asleep ? 5 : 11) * std::sin(step * 0.11);
    // Repeats every 13 steps and ranges from 0 to 4.44; step 1 gives 2 * 0.37 = 0.74. The int
    // product fits for about 941 days of samples.
    const double jitter = ((step * 7919) % 13) * 0.37;
    Sample sample;
    sample.type = platform::health::SampleType::heartRate;
    sample.startDate = at;
    sample.endDate = at + 30;
    sample.value = base + wave + jitter;
    sample.sourceRevision.source = platform::health::Source{"Fixture Watch", "com.tovrel.fixture.watch"};
    samples.push_back(sample);
  }
  return samples;
}

platform::Status writeSampleHeartRate(platform::health::HealthStore& store, Date now, int days) {
  return store.save(sampleHeartRate(now, days));
}

}  // namespace glanceboard::fixture
