// exthost widgets-night: writes an engine session (the JSON `nocterra night --json` writes) into
// a shared-defaults suite as the host application does: today's sessions, that day's statistics
// in the current week, the sleep goal and the time zone. The demo then renders its widgets.
//
//   exthost widgets-night --session night.json --defaults DIR [--now ... --tz ...]
// The week written is the one holding `--now`, the morning the widgets are asked about.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/defaults/Defaults.h"
#include "tools/exthost/Verb.h"

namespace exthost {

namespace {

namespace json = platform::json;
using namespace glanceboard;

// Accepts either an object that wraps the session under "session" or the bare session itself. Only
// unusable start and end times make it fail. Any other missing field falls back to zero or is left
// out, so a sparse night still gives a session.
platform::Result<WidgetSleepSession> widgetSession(const json::Value& night) {
  const json::Value& s = night.contains("session") ? night["session"] : night;
  // Gives nothing both for an absent key and for a value that is not a number, so each caller
  // decides whether that is fatal (the times) or means zero (the durations).
  auto number = [&](const char* key) -> std::optional<double> {
    auto it = s.find(key);
    if (it == s.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  const auto start = number("startTime");
  const auto end = number("endTime");
  // The end must be strictly later, so timeInBed below is above zero.
  if (!start || !end || !(*end > *start)) return platform::Error{"not a session with a start and a later end", "session"};
  WidgetSleepSession session;
  // The cast drops the fraction of a second: a start of 7500.9 gives "night-7500".
  session.identifier = "night-" + std::to_string(static_cast<long long>(*start));
  session.startDate = Date(*start);
  session.endDate = Date(*end);
  const double toSleep = number("timeToSleep").value_or(0);
  const double awakeAtEnd = number("timeAwakeUntilStopping").value_or(0);
  // Both awake intervals are set only for a positive length. With a start of 1000, an end of
  // 30000, 600 to fall asleep and 300 awake at the end, the first runs from 1000 for 600 and the
  // second from 29700 for 300.
  if (toSleep > 0) session.startAwakeInterval = DateInterval{session.startDate, toSleep};
  if (awakeAtEnd > 0) session.endAwakeInterval = DateInterval{session.endDate - awakeAtEnd, awakeAtEnd};
  session.timeInBed = *end - *start;
  // Time asleep is the sum of the three sleep stages, not time in bed less the awake spans, so
  // 5400 + 14400 + 5400 gives 25200 whatever the night's length.
  session.timeAsleep = number("timeInDeepSleep").value_or(0) + number("timeInLightSleep").value_or(0) +
                       number("timeInREMSleep").value_or(0);
  session.quality = static_cast<float>(number("quality").value_or(0));
  if (auto it = s.find("timezone"); it != s.end() && it->is_string()) session.timezone = {it->get<std::string>()};
  if (auto it = s.find("sleepStageEntries"); it != s.end() && it->is_array()) {
    for (const auto& point : *it) {
      // A malformed point is skipped by itself; the rest of the list is still read, in its order.
      if (!point.is_object() || !point.contains("sleepStage") || !point.contains("timestamp")) continue;
      const auto& stage = point["sleepStage"];
      const auto& stamp = point["timestamp"];
      if (!stage.is_number_integer() || !stamp.is_number()) continue;
      const auto raw = stage.get<long long>();
      // The range is checked before the cast, because static_cast would accept any integer and
      // produce a stage outside 0 to 3.
      if (raw < 0 || raw > 3) continue;
      session.sleepStageDataPoints.push_back({static_cast<SleepStage>(raw), Date(stamp.get<double>()),
                                              point.value("soundLevel", 0.0f)});
    }
  }
  return session;
}

// The options live in shared pointers because the returned action runs after this lambda has ended
// and its locals are gone. The action's copies keep alive the strings the parser writes to.
VerbRegistration registration("widgets-night", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("widgets-night", "Store an engine night in a shared-defaults suite as the host application does");
  auto sessionPath = std::make_shared<std::string>();
  auto directory = std::make_shared<std::string>();
  verb->add_option("--session", *sessionPath, "The night's JSON, as `nocterra night --json` writes it")->required()->check(CLI::ExistingFile);
  verb->add_option("--defaults", *directory, "Shared-defaults directory to write the application group's suite into")->required();
  auto host = std::make_shared<HostOptions>();
  host->addTo(*verb);
  return [=]() -> int {
    // Applied before any date work, so that `--now` and `--tz` are in force when the current week
    // is worked out below.
    if (auto applied = host->apply(); !applied) return fail(applied.error().describe());
    std::ifstream in(*sessionPath);
    std::stringstream text;
    text << in.rdbuf();
    auto document = json::parse(text.str());
    if (!document) return fail(*sessionPath + ": " + document.error().describe());
    auto session = widgetSession(document.value());
    if (!session) return fail(*sessionPath + ": " + session.error().describe());
    std::error_code error;
    std::filesystem::create_directories(*directory, error);
    if (error) return fail(*directory + ": " + error.message());
    // Set before the suite is opened, so that the suite lands in the directory given by
    // `--defaults`.
    platform::UserDefaults::setStorageDirectory(*directory);
    auto suite = AppGroupUtils::sharedUserDefaults();
    if (!suite) return fail("cannot open the application group's suite");
    WidgetSharedStoreManager store(suite);
    store.setWidgetSleepSessions(std::vector{session.value()});
    store.setSleepGoal(28800);
    store.setTimeZone(session.value().timezone.identifier);
    // The night's day in the week of the morning it ended.
    const Calendar calendar = Calendar::current();
    std::vector<WidgetStatisticsForDay> week;
    for (Date day : store.daysOfTheWeek()) {
      std::optional<WidgetStatisticsForDay::Statistics> stats;
      // The night belongs to the day it ended: one from Monday 23:00 to Tuesday 07:00 fills
      // Tuesday. If it ended outside this week, no day matches and the week is stored without
      // statistics.
      if (calendar.isDate(day, session.value().endDate)) {
        stats = WidgetStatisticsForDay::Statistics{session.value().quality, session.value().timeAsleep, session.value().timeInBed};
      }
      // Days without a night are stored too, with empty statistics, so the week keeps one entry
      // for each day the store lists.
      week.emplace_back(day, stats);
    }
    store.setWeeklyStatistics(week);
    return printJSON({{"suite", suite->filePath()},
                      {"session", session.value().identifier},
                      {"endDate", session.value().endDate.timeIntervalSinceReferenceDate()}});
  };
});

}  // namespace

}  // namespace exthost
