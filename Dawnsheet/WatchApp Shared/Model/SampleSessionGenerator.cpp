/*
 * Makes one sample session from a fixed stage pattern and a few random draws.
 * UniversalSleepSession::mock settles the start and end, lays the pattern out as timestamped
 * entries and then derives the stage totals from them. The draws come from one sequence, in the
 * order identifier, source id, motions, quality, so with a seeded source that order decides which
 * value each field gets. A supplied identifier or quality takes no draw, which shifts the later
 * ones.
 */
#include "Dawnsheet/WatchApp Shared/Model/SampleSessionGenerator.h"

#include <algorithm>
#include <limits>
#include <random>

namespace dawnsheet {

using Session = UniversalSleepSession;
using Stage = Session::SleepStage;

// Neighbouring blocks must differ in stage, because mock counts each awake entry as a separate
// stretch. The pattern starts and ends with light sleep, so a full night has no time to sleep and
// no awake tail.
const std::array<SampleStageBlock, 25> kSampleStagePattern = {{
    {Stage::light, 1800}, {Stage::deep, 1500},  {Stage::light, 1200}, {Stage::rem, 900},    {Stage::light, 1200},
    {Stage::deep, 1200},  {Stage::light, 1200}, {Stage::rem, 900},    {Stage::light, 1200}, {Stage::deep, 1200},
    {Stage::awake, 600},  {Stage::rem, 1200},   {Stage::light, 1500}, {Stage::rem, 1200},   {Stage::light, 1200},
    {Stage::deep, 1500},  {Stage::light, 1200}, {Stage::rem, 900},    {Stage::light, 1200}, {Stage::awake, 600},
    {Stage::light, 1200}, {Stage::deep, 1200},  {Stage::light, 1200}, {Stage::rem, 900},    {Stage::light, 1200},
}};

namespace {

// Draws numbers from the injected source, or from the system's device when the source is empty.
class Random {
 public:
  explicit Random(std::function<std::uint64_t()> source) : source_(std::move(source)) {
    if (!source_) {
      // The device sits in a shared_ptr because std::function needs a callable that can be copied,
      // and std::random_device cannot be.
      source_ = [device = std::make_shared<std::random_device>()]() {
        return (static_cast<std::uint64_t>((*device)()) << 32) | (*device)();
      };
    }
  }

  std::uint64_t next() { return source_(); }

  // Uniform from 0 to `upper`, both included, without the bias of a plain remainder.
  std::uint64_t upTo(std::uint64_t upper) {
    // `upper` must be below the largest 64-bit value, or the range wraps to 0 and the remainder
    // below has no meaning.
    const std::uint64_t range = upper + 1;
    // The largest usable multiple of the range; values from there up are drawn again. For `upper`
    // 20 the range is 21 and the top 16 of the 64-bit values are rejected, which leaves each
    // remainder equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t value = next();
    while (value >= limit) value = next();
    return value % range;
  }

  // Uniform from `low` to `high`, both included.
  double between(double low, double high) {
    // The shift keeps the top 53 bits, which a double holds exactly. Dividing by 2^53 - 1 rather
    // than 2^53 lets the result reach `high` itself.
    constexpr double steps = static_cast<double>((std::uint64_t{1} << 53) - 1);
    return low + (high - low) * (static_cast<double>(next() >> 11) / steps);
  }

  std::string uuid() {
    // Drawn in a statement of its own: C++ does not fix the order in which arguments are
    // evaluated, so two draws inside the call could swap the halves.
    const std::uint64_t high = next();
    return glanceboard::makeUUIDString(high, next());
  }

 private:
  std::function<std::uint64_t()> source_;
};

}  // namespace

Session Session::mock(const MockParameters& parameters, const MockEnvironment& environment) {
  const platform::Clock& clock = environment.clock ? *environment.clock : platform::currentClock();
  Random random(environment.random);
  // Read once, so that the default start and end lie exactly eight hours apart.
  const Date now = clock.now();

  Session session;
  session.startTime = parameters.startTime.value_or(now - 28800);
  session.endTime = parameters.endTime.value_or(now);
  session.identifier = parameters.identifier ? *parameters.identifier : random.uuid();
  session.sourceId = random.uuid();
  session.timezone = environment.timeZone.value_or(platform::TimeZone::current());
  session.automaticSession = parameters.isAutomatic;
  session.averageHeartRate = parameters.averageHeartRate;
  session.nocterraVersionUsed = "1.0";
  session.producedByAppleWatch = true;
  session.analysisAlgorithm = AnalysisAlgorithm::tovrel;
  session.hasMoodOrNotes = false;
  session.isStartEndTimeEdited = false;
  session.placement = DevicePlacement::mattress;
  // Gives 20 to 40, both included.
  session.grossMotionsInSession = 20 + static_cast<std::int64_t>(random.upTo(20));
  session.quality = parameters.quality ? *parameters.quality : static_cast<float>(random.between(0.75, 0.95));

  const Date start = session.startTime;
  const Date end = session.endTime;
  const TimeInterval span = end - start;
  std::vector<SleepStageEntry> entries;
  // An end at or before the start (or a span that is not a number) is an empty night.
  if (span > 0) {
    session.duration = span;
    Date cursor = start;
    for (const SampleStageBlock& block : kSampleStagePattern) {
      entries.push_back({cursor, block.stage, 0});
      // The cut at the end of the night: with the default 28800 seconds the last block starts at
      // 27900 and gets 900 of its 1200 seconds. The break then keeps an entry from starting at the
      // end itself.
      cursor = std::min(cursor + block.seconds, end);
      if (cursor >= end) break;
    }
  }

  // Each entry lasts until the next, the last until the end; the pattern never repeats a stage in
  // consecutive blocks, so every awake entry is one awake stretch.
  const auto lengthOf = [&](std::size_t i) { return (i + 1 < entries.size() ? entries[i + 1].timestamp : end) - entries[i].timestamp; };
  const auto firstSleep = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.sleepStage != Stage::awake; });
  const auto lastSleep = std::find_if(entries.rbegin(), entries.rend(), [](const auto& e) { return e.sleepStage != Stage::awake; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TimeInterval length = lengthOf(i);
    switch (entries[i].sleepStage) {
      case Stage::awake:
        session.timeAwake += length;
        break;
      case Stage::deep:
        session.timeInDeepSleep += length;
        break;
      case Stage::rem:
        session.timeInREMSleep += length;
        break;
      case Stage::light:
        break;
    }
  }
  // Light sleep takes whatever is left, so the stages add up to the duration even when the last
  // block is cut or runs on. The default night gives 28800 - 1200 - 6600 - 6000 = 15000 seconds.
  session.timeInLightSleep = session.duration - session.timeAwake - session.timeInDeepSleep - session.timeInREMSleep;
  // Without a sleep entry, as in an empty night, the iterators point at no element and the index
  // sums below must not run.
  if (firstSleep != entries.end()) {
    session.timeToSleep = firstSleep->timestamp - start;
    // Awake after the last sleep is the time awake until stopping; awake between sleep, awakenings.
    const std::size_t lastSleepIndex = static_cast<std::size_t>(entries.rend() - lastSleep) - 1;
    // The reverse distance counts the entries up to and including the last sleep, so one less is
    // its index. With all 25 entries that is 24, and this loop adds nothing.
    for (std::size_t i = lastSleepIndex + 1; i < entries.size(); ++i) session.timeAwakeUntilStopping += lengthOf(i);
    const auto firstSleepIndex = static_cast<std::size_t>(firstSleep - entries.begin());
    // Only awake entries between the first and the last sleep count; the default night has two.
    for (std::size_t i = firstSleepIndex; i < lastSleepIndex; ++i) {
      if (entries[i].sleepStage == Stage::awake) ++session.numberOfAwakenings;
    }
  }
  // A supplied time asleep replaces this figure alone; the stage totals and the time awake still
  // follow the pattern.
  session.timeAsleep = parameters.timeAsleep.value_or(session.duration - session.timeAwake);
  session.sleepStageEntries = std::move(entries);
  return session;
}

}  // namespace dawnsheet
