// `nocterra scan`: the automatic scan of a day (or of a range of days) from a health store, through
// the engine's facade; prints the sessions found, the sessions the scan discarded and the report path.
#include "tools/nocterra/Command.h"

#include "engine/NocterraiOS.h"
#include "engine/core/SessionCoding.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"
#include "platform/health/HealthStore.h"
#include "platform/health/LockStateTrail.h"
#include "platform/health/SampleGenerator.h"
#include "platform/motion/MotionActivity.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <sstream>

namespace nocterra::cli {
namespace {

namespace health = platform::health;

// Here motion is the path of a history file, not a switch. The strings are empty when not given:
// for lockTrail and motion this means looking beside the store, for bedtime leaving the
// configuration as it is.
struct ScanOptions {
  std::string day;
  std::string from;
  std::string to;
  std::string store;
  std::string lockTrail;
  std::string motion;
  std::string bedtime;
  bool json = false;
};

std::string clock(Date date) { return platform::DateFormatter::withFormat("yyyy-MM-dd HH:mm").string(date); }

std::string minutes(double seconds) {
  char text[32];
  // Prints whole minutes without hours, so 5400 s is "90 min". printf rounds the exact decimal
  // value, and an exact half normally goes to the even number: 90 s gives "2 min", and so does 150
  // s.
  std::snprintf(text, sizeof text, "%.0f min", seconds / 60.0);
  return text;
}

// The session as the engine codes it, with its clock times for a reader and its verdict.
nlohmann::json sessionJson(const NocterraSleepSession& s) {
  nlohmann::json json = encodeSession(s);
  json["start"] = clock(s.startTime);
  json["end"] = clock(s.endTime);
  // Can be set without a test because runScan passes in sessions from the engine's result; the
  // discarded ones reach the output as report rows instead.
  json["valid"] = true;
  return json;
}

// The report's rows of discarded sessions: "start,end,in bed,sleep,0,continues,reason".
std::vector<std::string> discardedRows(const std::string& reportPath) {
  std::vector<std::string> rows;
  auto text = platform::files::readFile(reportPath);
  // A report that cannot be read gives an empty list, the same as a report without discarded
  // sessions; the scan's own result still stands.
  if (!text.ok()) return rows;
  std::istringstream in(text.value());
  std::string line;
  bool inSessions = false;
  while (std::getline(in, line)) {
    // rfind with position 0 looks at the start of the line alone, so it is a prefix test. Lines
    // before this header are skipped, and the header itself is not taken as a row.
    if (line.rfind("Start Time,End Time,In Bed", 0) == 0) {
      inSessions = true;
      continue;
    }
    if (!inSessions) continue;
    // Session rows begin with a date whose third character is a slash, as in "03/14". The first
    // line without one, an empty line included, ends the table.
    if (line.size() < 2 || line[2] != '/') break;  // the log section
    // Picks rows with 0 in the fifth and sixth columns followed by a reason that is present. A row
    // with 1 under "continues" does not match and is not listed.
    if (line.find(",0,0,Optional(") != std::string::npos) rows.push_back(line);
  }
  return rows;
}

std::optional<Date> bedtimeDate(const std::string& text) {
  int hour = -1;
  int minute = -1;
  char colon = 0;
  std::istringstream in(text);
  if (!(in >> hour >> colon >> minute) || colon != ':' || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    return std::nullopt;
  }
  // Puts the clock time on the current day, so the date part of the result says nothing about the
  // days being scanned.
  return platform::Calendar::current().dateBySettingHour(hour, minute, 0, platform::currentClock().now());
}

// Installs the store and the motion history first, then creates the engine, then scans day by day.
// Bad input ends the command with an error before the first scan; a day that fails during the scan
// is noted in the output and the next day follows.
int runScan(const ScanOptions& o) {
  // Each side is true when its form is missing, so equal sides mean that neither form or both were
  // given in full: with no dates at all it is true == true, with --day and a complete range false
  // == false, and both are refused.
  if (o.day.empty() == (o.from.empty() || o.to.empty())) return fail("give either --day or both --from and --to");
  // A single day is handled as a range whose first and last days are the same.
  auto first = health::parseCivilDate(o.day.empty() ? o.from : o.day);
  auto last = health::parseCivilDate(o.day.empty() ? o.to : o.day);
  if (!first || !last) return fail("dates are written YYYY-MM-DD");
  if (!std::filesystem::exists(o.store)) return fail("no health store at " + o.store);
  auto store = health::HealthStore::open(o.store);
  if (!store.ok()) return fail(store.error().message);
  // The engine is not handed the store, so it has to be installed as the default before the scan
  // needs it.
  health::installDefaultStore(store.value());

  // The file beside the store is optional and passed over when absent, but a path the user named
  // has to exist, so a typing error is not mistaken for missing data. The lock trail below follows
  // the same rule.
  const std::string motionPath = o.motion.empty() ? o.store + ".motion.jsonl" : o.motion;
  if (std::filesystem::exists(motionPath)) {
    auto history = platform::motion::MotionActivityHistory::load(motionPath);
    if (!history) return fail("motion history " + motionPath + ": " + history.error().describe());
    platform::motion::installMotionActivityHistory(
        std::make_shared<const platform::motion::MotionActivityHistory>(std::move(history).value()));
  } else if (!o.motion.empty()) {
    return fail("no motion history at " + o.motion);
  }

  NocterraLockStateData trail;
  const std::string lockPath = o.lockTrail.empty() ? o.store + ".locktrail.jsonl" : o.lockTrail;
  if (std::filesystem::exists(lockPath)) {
    auto loaded = health::loadLockStateTrail(lockPath);
    if (!loaded.ok()) return fail("lock trail " + lockPath + ": " + loaded.error().message);
    // Makes the trail present before it is filled, so a file without records gives an empty trail,
    // which is different from having no trail.
    trail.emplace();
    for (const auto& r : loaded.value()) trail->emplace_back(r.locked, r.timestamp);
  } else if (!o.lockTrail.empty()) {
    return fail("no lock trail at " + o.lockTrail);
  }

  auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
  if (!o.bedtime.empty()) {
    auto bed = bedtimeDate(o.bedtime);
    if (!bed) return fail("--bedtime is a clock time HH:MM");
    configuration->astUsualBedTime = *bed;
  }
  Nocterra engine(configuration);

  std::vector<Date> days;
  // Steps from local noon to local noon with calendar days instead of 86400 s, so a day of 23 or
  // 25 hours is neither skipped nor repeated. From the 1st to the 3rd gives three entries. When
  // the first day is after the last, the body does not run and the empty list is reported below.
  for (Date d = health::localDate(*first, 12); d <= health::localDate(*last, 12);) {
    days.push_back(d);
    auto next = platform::Calendar::current().dateByAdding(platform::CalendarUnit::day, 1, d);
    if (!next) break;
    d = *next;
  }
  if (days.empty()) return fail("--from is after --to");

  // A single day needs no counter, and when standard error goes to a file the carriage returns
  // would only clutter it.
  const bool bar = days.size() > 1 && isatty(STDERR_FILENO);
  nlohmann::json all = nlohmann::json::array();
  int failures = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Turns the engine's callback into a plain wait. A promise accepts one value, so each day gets
    // a new one; the callback holds it by reference, and get() returns after the value is set,
    // while the promise still exists.
    std::promise<NocterraResult<std::vector<NocterraSleepSession>>> done;
    engine.findSleepSessionsForDayOfDate(days[i], trail, [&](auto result) { done.set_value(std::move(result)); });
    auto result = done.get_future().get();
    // Asked for after the wait above, so that the day's scan has delivered its result first.
    const std::string report = engine.sessionScanningDiagnosticsForDate(days[i]);
    const std::string dayText = platform::DateFormatter::withFormat("yyyy-MM-dd").string(days[i]);
    if (bar) {
      // Rewrites the same line for each day; the newline after the last one leaves the cursor on a
      // fresh line.
      std::fprintf(stderr, "\rscanning %s  [%zu/%zu]", dayText.c_str(), i + 1, days.size());
      if (i + 1 == days.size()) std::fprintf(stderr, "\n");
    }
    // The day and its report path are recorded before the result is examined, so a failed day
    // appears in the JSON too, with "error" in place of "sessions".
    nlohmann::json day = {{"day", dayText}, {"report", report}};
    if (!result.ok()) {
      day["error"] = result.error().errorDescription();
      if (!o.json) std::cout << dayText << ": no scan (" << result.error().errorDescription() << ")\n";
      ++failures;
    } else {
      // Created as an array up front, so a day without sessions shows an empty list and not a
      // missing key.
      day["sessions"] = nlohmann::json::array();
      if (!o.json) std::cout << dayText << ": " << result.value().size() << " session(s)\n";
      for (const auto& s : result.value()) {
        day["sessions"].push_back(sessionJson(s));
        if (o.json) continue;
        std::cout << "  " << clock(s.startTime) << " -> " << clock(s.endTime) << (s.sessionIsNap ? "  nap" : "")
                  << "  deep " << minutes(s.timeInDeepSleep) << ", light " << minutes(s.timeInLightSleep) << ", REM "
                  << minutes(s.timeInREMSleep) << ", awake " << minutes(s.timeAwake) << "  quality " << s.quality
                  << "  valid\n";
      }
      // The engine's result holds the sessions it kept, so the discarded ones are read back from
      // the report file. This happens in JSON mode as well.
      const auto discarded = discardedRows(report);
      day["discarded"] = discarded;
      if (!o.json) {
        for (const auto& row : discarded) std::cout << "  discarded: " << row << "\n";
      }
    }
    if (!o.json) std::cout << "  report: " << report << "\n";
    all.push_back(day);
  }
  // Printed once, after the last day, as one array; --day also gives an array, with a single
  // element.
  if (o.json) std::cout << all.dump(2) << '\n';
  // A day without enough data is an answer, not an error of the command.
  (void)failures;
  return 0;
}

// The shared options outlive this function because CLI11 fills them during parsing and the action
// reads them afterwards. --store is enforced by the parser, whereas the choice between --day and a
// range is checked in runScan.
const CommandRegistration registration("scan", [](CLI::App& parent) -> CommandAction {
  auto* command = parent.add_subcommand("scan", "Find the nights and naps of a day from a health store");
  auto options = std::make_shared<ScanOptions>();
  command->add_option("--day", options->day, "The day to scan, YYYY-MM-DD (its window ends at 20:00)");
  command->add_option("--from", options->from, "First day of a range, YYYY-MM-DD");
  command->add_option("--to", options->to, "Last day of a range, YYYY-MM-DD");
  command->add_option("--store", options->store, "The health store's database file")->required();
  command->add_option("--lock-trail", options->lockTrail, "Lock-state trail (default: STORE.locktrail.jsonl if present)");
  command->add_option("--motion", options->motion, "Motion-activity history (default: STORE.motion.jsonl if present)");
  command->add_option("--bedtime", options->bedtime, "The usual bed time, HH:MM");
  command->add_flag("--json", options->json, "Write the days and their sessions as JSON on standard output");
  return [options] { return runScan(*options); };
});

}  // namespace
}  // namespace nocterra::cli
