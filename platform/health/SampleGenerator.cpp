/*
 * Makes up health data day by day: generateSample fixes the nights of the span, then walks the
 * days, passing samples through an Emitter to the caller's sink and gathering lock and motion
 * records in the trails it returns. The nights come first because heart rate, energy, stand time
 * and motion all depend on whether the moment falls in one. Random numbers come from generators
 * seeded by seed, day and stream number, so a day does not depend on how many numbers another day
 * drew. The Emitter clips samples to the span and keeps the sink's first error, which is looked at
 * after each day.
 */
#include "platform/health/SampleGenerator.h"

#include "platform/time/CivilDate.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform::health {
namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
  // is at least 0 and below 1.
  double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double between(double low, double high) { return low + (high - low) * uniform(); }
  bool chance(double p) { return uniform() < p; }

 private:
  std::uint64_t state_;
};

// Gives each purpose of a day its own generator: stream 1 draws the night's times, 2 the watch
// samples, 3 the sleep stages, 4 the phone's records. An extra draw in one stream therefore leaves
// the others as they were. The stream number sits in the top byte, and the product wraps around as
// unsigned arithmetic does.
std::uint64_t daySeed(std::uint64_t seed, long long dayNumber, std::uint64_t stream) {
  Random mix(seed ^ (static_cast<std::uint64_t>(dayNumber) * 0x100000001B3ULL) ^ (stream << 56));
  return mix.next();
}

long long dayNumber(CivilDate date) {
  // Days since 1970-01-01 of the civil date, for seeding only.
  return daysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
}

// Lets mktime carry the overflow: 30 January plus 3 is handed over as 33 January and comes back as
// 2 February. Noon keeps a clock change of an hour from moving the result to a neighbouring date.
CivilDate addDays(CivilDate date, int days) {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day + days;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  std::mktime(&parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

// mktime fills in tm_wday from the other fields; 0 is Sunday and 6 is Saturday.
int weekday(CivilDate date) {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  std::mktime(&parts);
  return parts.tm_wday;
}

const std::string kWatchBundle = "com.apple.health.5B0E2C1A-7D3F-4E8A-9C61-2F4D8B7A0E13";
const std::string kPhoneBundle = "com.apple.health.A41C9E77-3B52-4F0D-8E26-91D7C5B3F804";

// The product type must begin with "Watch", since Emitter::emit names the device by that prefix.
SourceRevision watchRevision() {
  return SourceRevision{generatedWatchSource(), std::string("10.2"), std::string("Watch6,2")};
}
SourceRevision phoneRevision() {
  return SourceRevision{generatedPhoneSource(), std::string("17.2"), std::string("Phone14,7")};
}

struct Night {
  Date bed;
  Date sleepOnset;
  Date wake;
  // Set when the watch records nothing between bed and wake; the phone's records are made all the
  // same.
  bool offWrist = false;
};

// Depends on the evening and the seed alone, so the day before and the day after see the same
// night. Bedtime falls from 22:30 up to midnight, sleep 5 to 25 minutes later, and waking from
// 06:15 up to 07:30 the next morning.
Night nightStarting(CivilDate evening, std::uint64_t seed) {
  Random random(daySeed(seed, dayNumber(evening), 1));
  Night night;
  night.bed = localDate(evening, 22, 30) + random.between(0, 90) * 60.0;
  night.sleepOnset = night.bed + random.between(5, 25) * 60.0;
  night.wake = localDate(addDays(evening, 1), 6, 15) + random.between(0, 75) * 60.0;
  // Fixed by the day number and not by the seed: day 20003 leaves 5 when divided by 11, so its
  // night is off the wrist for every seed.
  night.offWrist = dayNumber(evening) % 11 == 5;
  return night;
}

class Emitter {
 public:
  // Keeps a reference to the sink, so the function must outlive the emitter.
  Emitter(const std::function<Status(const Sample&)>& sink, Date from, Date to)
      : sink_(sink), from_(from), to_(to) {}

  bool emit(SampleType type, Date start, Date end, double value, const SourceRevision& revision,
            bool userEntered = false) {
    // Only the start decides: a sample starting in the span is kept whole even if it ends later,
    // as the last night's in-bed sample does. One outside is dropped without being a failure, so
    // the result is still true. After a failure the sink is not called again.
    if (failed_ || start < from_ || !(start < to_)) return !failed_;
    Sample sample;
    sample.type = type;
    sample.startDate = start;
    sample.endDate = end;
    sample.value = value;
    sample.sourceRevision = revision;
    // rfind with position 0 tests for a prefix. A revision without a product type, like that of
    // the typed-in readings, gets "Phone".
    sample.device = Device{revision.productType && revision.productType->rfind("Watch", 0) == 0 ? "Watch" : "Phone",
                           std::nullopt};
    sample.wasUserEntered = userEntered;
    auto status = sink_(sample);
    if (!status.ok()) {
      failed_ = status.error();
    }
    return !failed_;
  }
  const std::optional<Error>& failure() const { return failed_; }

 private:
  const std::function<Status(const Sample&)>& sink_;
  Date from_;
  Date to_;
  std::optional<Error> failed_;
};

// Fills the time from sleep onset to waking with stages that follow one another without gaps, the
// last one cut at the waking time.
void stagedSleep(Emitter& out, const Night& night, Random& random) {
  Date t = night.sleepOnset;
  int cycle = 0;
  while (t < night.wake) {
    // Runs from 0 in the first cycle to 1 from the fifth on, and shifts sleep from deep to REM:
    // deep takes 20 to 35 minutes at first and 3 to 10 at the end, REM 8 to 14 and then 18 to 30.
    // The third cycle has 0.5, an even mix.
    const double late = std::min(1.0, cycle / 4.0);
    struct Step {
      std::int64_t stage;
      double minutes;
    };
    const Step steps[] = {
        {sleep_analysis::asleepCore, random.between(20, 40)},
        {sleep_analysis::asleepDeep, random.between(20, 35) * (1 - late) + random.between(3, 10) * late},
        {sleep_analysis::asleepCore, random.between(10, 20)},
        {sleep_analysis::asleepREM, random.between(8, 14) * (1 - late) + random.between(18, 30) * late},
        {sleep_analysis::awake, random.chance(0.45) ? random.between(1, 6) : 0},
    };
    for (const Step& step : steps) {
      // An awakening that was not drawn has 0 minutes and leaves no sample.
      if (step.minutes <= 0) continue;
      // Rounded to whole seconds and never past the waking time.
      const Date end = std::min(night.wake, t + std::round(step.minutes * 60.0));
      if (!(end > t)) break;
      out.emit(SampleType::sleepAnalysis, t, end, static_cast<double>(step.stage), watchRevision());
      t = end;
      if (!(t < night.wake)) break;
    }
    ++cycle;
  }
}

// Counts from sleep onset to waking; the short awakenings inside the stages are not taken out.
bool asleepAt(const std::vector<Night>& nights, Date t) {
  return std::any_of(nights.begin(), nights.end(), [&](const Night& n) { return t >= n.sleepOnset && t < n.wake; });
}

// Wider than asleepAt, as it also covers the minutes awake in bed. The pointer leads into the
// vector, which must not grow while it is in use.
const Night* nightAt(const std::vector<Night>& nights, Date t) {
  for (const Night& n : nights) {
    if (t >= n.bed && t < n.wake) return &n;
  }
  return nullptr;
}

}  // namespace

Source generatedWatchSource() { return Source{"Watch", kWatchBundle}; }
Source generatedPhoneSource() { return Source{"Phone", kPhoneBundle}; }

Date localDate(CivilDate date, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative value leaves it to mktime to find out whether summer time applies on that date.
  parts.tm_isdst = -1;
  return Date::fromUnix(static_cast<double>(std::mktime(&parts)));
}

CivilDate localCivilDate(Date now) {
  // Rounding down matters before 1970: -0.5 has to become -1, the last second of 1969, where a
  // plain cast would give 0.
  const auto seconds = static_cast<std::time_t>(std::floor(now.timeIntervalSince1970()));
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::optional<CivilDate> parseCivilDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char extra = 0;
  // The extra character catches what follows the day: "2024-2-300" has ten characters too, but its
  // last 0 makes the fourth conversion succeed, so the count is 4 and the text is refused.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1) return std::nullopt;
  CivilDate date{y, m, d};
  // A day the month does not have comes back changed: 2023-02-30 turns into 2023-03-02 and is
  // refused by the comparison.
  CivilDate normalised = addDays(date, 0);
  if (normalised.year != y || normalised.month != m || normalised.day != d) return std::nullopt;
  return date;
}

Result<GeneratedTrails> generateSample(const GenerationOptions& options,
                                             const std::function<Status(const Sample&)>& sink) {
  GeneratedTrails trails;
  if (options.days < 1) return trails;
  // The end day counts as one of the days: 7 days ending on the 10th start on the 4th.
  const CivilDate first = addDays(options.end, -(options.days - 1));
  const Date from = localDate(first);
  const Date to = localDate(addDays(options.end, 1));
  Emitter out(sink, from, to);

  std::vector<Night> nights;
  // Starts one evening early, as the first day's small hours belong to the night before. nights[i]
  // is thus the night day i wakes from and nights[i + 1] the one it ends with.
  for (int i = -1; i < options.days; ++i) {
    nights.push_back(nightStarting(addDays(first, i), options.seed));
  }

  {
    // The night before the first day: only its morning lies in the span.
    Random nightRandom(daySeed(options.seed, dayNumber(addDays(first, -1)), 3));
    // Uses the same stream and day number as the loop would for that day, so a longer span yields
    // the same stages. Those before the first midnight are dropped by the emitter.
    if (!nights[0].offWrist) stagedSleep(out, nights[0], nightRandom);
  }
  for (int i = 0; i < options.days; ++i) {
    const CivilDate day = addDays(first, i);
    const Date dayStart = localDate(day);
    // Taken from the calendar and not as 24 hours on, because a day with a clock change is shorter
    // or longer.
    const Date dayEnd = localDate(addDays(day, 1));
    Random random(daySeed(options.seed, dayNumber(day), 2));
    const int wday = weekday(day);
    const bool workday = wday >= 1 && wday <= 5;
    const Date commuteOut = localDate(day, 8, 5);
    const Date commuteBack = localDate(day, 17, 40);
    const auto driving = [&](Date t) {
      return workday && ((t >= commuteOut && t < commuteOut + 1800.0) || (t >= commuteBack && t < commuteBack + 1800.0));
    };

    // Heart rate every five minutes or so, point samples.
    for (Date t = dayStart + random.between(0, 120); t < dayEnd; t += random.between(240, 360)) {
      const Night* night = nightAt(nights, t);
      // The time still moves on through the loop header, so readings resume after waking.
      if (night && night->offWrist) continue;
      double bpm;
      if (asleepAt(nights, t)) {
        bpm = 55 + random.between(-4, 4);
      } else if (driving(t)) {
        bpm = 78 + random.between(-5, 6);
      } else {
        const double active = random.chance(0.12) ? random.between(15, 45) : 0;
        bpm = 70 + random.between(-7, 9) + active;
      }
      out.emit(SampleType::heartRate, t, t, std::round(bpm), watchRevision());
    }
    // A few readings typed into another app: user-entered, from no watch.
    if (dayNumber(day) % 4 == 0) {
      const Date t = localDate(day, 12, 30);
      out.emit(SampleType::heartRate, t, t, 68, SourceRevision{Source{"Pulse Diary", "org.pulsediary.app"},
                                                                std::string("3.1"), std::nullopt},
               true);
    }

    // Active energy: two-minute samples while awake, near nothing at night.
    for (Date t = dayStart; t < dayEnd;) {
      const Night* night = nightAt(nights, t);
      if (asleepAt(nights, t) || night) {
        // In bed the samples last ten minutes instead of two, and with the watch off there are
        // none.
        if (!(night && night->offWrist)) out.emit(SampleType::activeEnergyBurned, t, t + 600.0, random.between(0.02, 0.12), watchRevision());
        t += 600.0;
        continue;
      }
      const double kcal = random.chance(0.15) ? random.between(3, 9) : random.between(0.2, 1.6);
      out.emit(SampleType::activeEnergyBurned, t, t + 120.0, std::round(kcal * 1000) / 1000, watchRevision());
      t += 120.0;
    }

    // Stand time: a few minutes in most waking hours.
    for (int hour = 0; hour < 24; ++hour) {
      // At most 50 minutes past the hour plus 5 minutes of standing ends by minute 55, so the
      // samples of two hours do not overlap.
      const Date start = localDate(day, hour, 0) + random.between(0, 50) * 60.0;
      if (nightAt(nights, start) || !random.chance(0.75)) continue;
      const double minutes = std::round(random.between(1, 5));
      out.emit(SampleType::appleStandTime, start, start + minutes * 60.0, minutes, watchRevision());
    }

    // A mindful session every third evening.
    if (dayNumber(day) % 3 == 0) {
      const Date start = localDate(day, 21, 30) + random.between(0, 20) * 60.0;
      out.emit(SampleType::mindfulSession, start, start + 600.0, 0, watchRevision());
    }

    // The night that starts this evening: watch stages, phone in-bed schedule.
    const Night& night = nights[static_cast<std::size_t>(i + 1)];
    // Seeded apart from the day's other draws, which lets the same stages be made for the night
    // before the span.
    Random nightRandom(daySeed(options.seed, dayNumber(day), 3));
    if (!night.offWrist) stagedSleep(out, night, nightRandom);
    out.emit(SampleType::sleepAnalysis, night.bed, night.wake, static_cast<double>(sleep_analysis::inBed),
             phoneRevision());

    // Lock trail and motion while awake; one short unlock some nights.
    Random phone(daySeed(options.seed, dayNumber(day), 4));
    for (Date t = dayStart + phone.between(0, 600); t < dayEnd; t += phone.between(600, 3000)) {
      if (nightAt(nights, t)) continue;
      trails.lockTrail.push_back({false, t});
      trails.lockTrail.push_back({true, t + phone.between(60, 900)});
    }
    if (phone.chance(0.3)) {
      const Date t = localDate(day, 3, 10) + phone.between(0, 40) * 60.0;
      trails.lockTrail.push_back({false, t});
      trails.lockTrail.push_back({true, t + 120.0});
    }
    for (Date t = dayStart + phone.between(0, 300); t < dayEnd;) {
      motion::MotionActivity activity;
      activity.startDate = t;
      activity.confidence = motion::MotionActivityConfidence::high;
      // While in bed a single stationary record stands until waking, so no random step is drawn
      // for it.
      const Night* inBed = nightAt(nights, t);
      if (inBed) {
        activity.stationary = true;
      } else if (driving(t)) {
        activity.automotive = true;
        activity.confidence = phone.chance(0.5) ? motion::MotionActivityConfidence::high
                                                : motion::MotionActivityConfidence::medium;
      } else if (phone.chance(0.3)) {
        activity.walking = true;
      } else {
        activity.stationary = true;
      }
      trails.motionActivities.push_back(activity);
      // In bed the next record comes on waking; a commute's start and end always get one.
      Date next = inBed ? inBed->wake : t + phone.between(480, 1800);
      if (!inBed && workday) {
        // The boundaries are in time order, so the first one between the two times is the nearest.
        // From 07:50 a step to 08:15 is cut to 08:05, where the drive begins.
        for (Date boundary : {commuteOut, commuteOut + 1800.0, commuteBack, commuteBack + 1800.0}) {
          if (t < boundary && next > boundary) {
            next = boundary;
            break;
          }
        }
      }
      t = next;
    }
    // The emit calls above ignore their result; this is where a failure ends the run, before
    // another day is made.
    if (out.failure()) return *out.failure();
  }
  // The early-morning unlock is added after the day's other records, so the trail is not yet in
  // time order.
  std::sort(trails.lockTrail.begin(), trails.lockTrail.end(),
            [](const LockStateRecord& a, const LockStateRecord& b) { return a.timestamp < b.timestamp; });
  // A lock that follows an unlock just before the last midnight can fall outside the span and is
  // dropped here.
  std::erase_if(trails.lockTrail, [&](const LockStateRecord& r) { return r.timestamp < from || !(r.timestamp < to); });
  std::stable_sort(trails.motionActivities.begin(), trails.motionActivities.end(),
                   [](const motion::MotionActivity& a, const motion::MotionActivity& b) { return a.startDate < b.startDate; });
  std::erase_if(trails.motionActivities,
                [&](const motion::MotionActivity& a) { return a.startDate < from || !(a.startDate < to); });
  if (out.failure()) return *out.failure();
  return trails;
}

}  // namespace platform::health
