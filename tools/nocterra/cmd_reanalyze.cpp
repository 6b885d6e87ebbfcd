// `nocterra reanalyze LOG.csv`: stages a past sonar night again from its audio signal log.
//
// The log is read as the engine reads it (dated by its file name, or by --date for a renamed
// copy; the intensities' scale factor undone), and staged as the engine's reanalysis does: from the
// first row to the last, at immobility level 0, then scored as a session. The staged night (its
// stage entries and stage totals) goes to standard output, as text or, with --json, as JSON. The
// staging's own progress lines are dropped unless --verbose sends them to standard error.
#include "engine/core/SessionModel.h"
#include "engine/core/sonar/AudioMotionExporter.h"
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/RawSignalExporter.h"
#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/json/Json.h"
#include "platform/text/NumberText.h"
#include "tools/nocterra/Command.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace nocterra::cli {
namespace {

// An empty date leaves the dating to the log's file name; a given one is turned into a day by
// parseDay before the log is read.
struct Options {
  std::string logPath;
  bool json = false;
  bool verbose = false;
  std::string date;
};

// Standard error keeps the staging's lines apart from the result on standard output, so --verbose
// and --json can be used together.
class StandardErrorSink final : public platform::console::Sink {
 public:
  void writeLine(std::string_view line) override { std::cerr << line << '\n'; }
};

// A day written YYYY-MM-DD that the calendar has.
std::optional<LogDate> parseDay(const std::string& text) {
  // Builds a log file name for midnight of that day and lets the exporter's own name parser judge
  // it, so --date follows the same rules as the names do. The text "2023-02-28" becomes the prefix
  // followed by "2023-02-28-00-00.csv"; a text that does not parse gives an empty result.
  return AudioMotionExporter::logDate(std::string(RawSignalExporter::kFilePrefix) + text + "-00-00.csv");
}

std::string hoursAndMinutes(double seconds) {
  // Rounds to whole minutes before splitting, so 7170 s (119.5 minutes) gives "2 h 0 min" and not
  // "1 h 60 min". The minutes are not padded: 3900 s gives "1 h 5 min".
  const long minutes = std::lround(seconds / 60.0);
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Goes from log to signals to stage entries to a scored session, and returns through fail at the
// first stage that yields nothing usable. Standard output is written after the staging has
// succeeded, so a failed run leaves it empty.
int run(const Options& options) {
  std::optional<LogDate> date;
  if (!options.date.empty()) {
    date = parseDay(options.date);
    if (!date) {
      return fail("--date must be a day written YYYY-MM-DD, not \"" + options.date + "\"");
    }
  }
  std::shared_ptr<platform::console::Sink> sink;
  if (options.verbose) {
    sink = std::make_shared<StandardErrorSink>();
  } else {
    sink = std::make_shared<platform::console::SilentSink>();
  }
  // Kept as a local variable so that it covers both the reading and the staging and ends with run,
  // whichever return is taken.
  platform::console::ScopedSink progress(sink);

  auto log = AudioMotionExporter::readSignalLog(options.logPath, date);
  if (!log) {
    return fail(log.error().describe());
  }
  // A reference into log, which therefore has to stay alive and unmoved to the end of run; the
  // scale factor is read from it again for the output.
  const std::vector<RegisteredSignal>& signals = log.value().signals;
  // Has to come before front() and back(), which are undefined on an empty vector.
  if (signals.empty()) {
    return fail(options.logPath + ": insufficient data: the log holds no signals");
  }
  // Start and end are taken from the first and last rows without a search, which relies on the log
  // being in time order.
  const platform::Date start = signals.front().timestamp;
  const platform::Date end = signals.back().timestamp;
  const AudioMotionStaging staging(signals, start);
  // The end comes first and the start second. Both are dates, so swapping them would still
  // compile.
  const auto entries = staging.calculateSleepStages(end, start, 0.0);
  // A single entry is treated like no staging at all. The message gives the number of signals and
  // the seconds they span, so the user can see how short the log falls.
  if (!entries || entries->size() < 2) {
    return fail(options.logPath + ": insufficient data: " + std::to_string(signals.size()) + " signals over " +
                platform::text::describe(end - start) + " s are too few to stage (more than 600 s are needed)");
  }

  NocterraSleepSession session = NocterraSleepSession::empty();
  // The two update calls below take no arguments and can work only from the session's own fields,
  // so times and entries have to be filled in first. The totals, time to sleep, awakenings and
  // quality reported further down are not set by run itself.
  session.startTime = start;
  session.endTime = end;
  session.sleepStageEntries = entries;
  session.nocterraVersionUsed = std::string(rawValue(NTVersion::motionAnalysis));
  session.updateNapStatus();
  session.updateSleepStageDurationsAndQualityForSession();

  const platform::DateFormatter local = platform::DateFormatter::withFormat("yyyy-MM-dd HH:mm:ss");
  if (options.json) {
    platform::json::Value entryList = platform::json::Value::array();
    for (const NocterraSleepStageEntry& entry : *entries) {
      // The number is for programs, in seconds since the reference date; the text gives the same
      // moment as a local clock time, which needs the document's "timeZone" to be read correctly.
      entryList.push_back({{"timestamp", entry.timestamp.timeIntervalSinceReferenceDate()},
                           {"time", local.string(entry.timestamp)},
                           {"sleepStage", std::string(caseName(entry.sleepStage))},
                           {"soundLevel", entry.soundLevel}});
    }
    // Durations are in seconds here, unlike the text output, which rounds them to minutes.
    platform::json::Value document = {
        {"log", options.logPath},
        {"signals", signals.size()},
        {"scaleFactor", log.value().scaleFactor},
        {"startTime", start.timeIntervalSinceReferenceDate()},
        {"endTime", end.timeIntervalSinceReferenceDate()},
        {"timeZone", platform::TimeZone::current().identifier()},
        {"entries", entryList},
        {"totals",
         {{"awake", session.timeAwake},
          {"light", session.timeInLightSleep},
          {"deep", session.timeInDeepSleep},
          {"rem", session.timeInREMSleep}}},
        {"timeToSleep", session.timeToSleep},
        {"timeAwakeUntilStopping", session.timeAwakeUntilStopping},
        {"numberOfAwakenings", session.numberOfAwakenings},
        {"sessionIsNap", session.sessionIsNap},
        {"quality", session.quality},
        {"nocterraVersionUsed", session.nocterraVersionUsed},
    };
    // The whole document is turned into text before anything is printed, so a failure leaves no
    // partial JSON on standard output.
    auto text = platform::json::serialize(document, true);
    if (!text) {
      return fail(text.error().describe());
    }
    std::cout << text.value() << '\n';
    // Leaves before the text report, so that standard output holds the JSON document alone.
    return 0;
  }

  std::cout << "Signal log " << options.logPath << ": " << signals.size() << " signals, scale factor "
            << platform::text::describe(log.value().scaleFactor) << "\n";
  std::cout << "Night " << local.string(start) << " to " << local.string(end) << " ("
            << platform::TimeZone::current().identifier() << "), " << hoursAndMinutes(end - start) << "\n\n";
  std::cout << "Stage entries:\n";
  for (const NocterraSleepStageEntry& entry : *entries) {
    std::cout << "  " << local.string(entry.timestamp) << "  " << caseName(entry.sleepStage) << "\n";
  }
  std::cout << "\nStage totals:\n"
            << "  awake  " << hoursAndMinutes(session.timeAwake) << "\n"
            << "  light  " << hoursAndMinutes(session.timeInLightSleep) << "\n"
            << "  deep   " << hoursAndMinutes(session.timeInDeepSleep) << "\n"
            << "  rem    " << hoursAndMinutes(session.timeInREMSleep) << "\n\n"
            << "Awakenings " << session.numberOfAwakenings << ", quality "
            << platform::text::describeFloat(session.quality) << (session.sessionIsNap ? ", a nap" : "") << "\n";
  return 0;
}

// The options sit behind a shared pointer because CLI11 fills them while parsing, after this
// function has returned, and the action reads them later still. "log" has no dashes and is
// therefore positional. Its existence is not checked here, so a missing file is left to
// readSignalLog to report.
const CommandRegistration registration{"reanalyze", [](CLI::App& parent) -> CommandAction {
  auto options = std::make_shared<Options>();
  CLI::App* command = parent.add_subcommand("reanalyze", "Stage a past sonar night again from its audio signal log");
  command->add_option("log", options->logPath, "An audio signal log (AudioSignalLog_yyyy-MM-dd-HH-mm.csv)")
      ->required();
  command->add_flag("--json", options->json, "Write the staged night as JSON");
  command->add_option("--date", options->date, "The night's first day (YYYY-MM-DD) for a log whose name lost it");
  command->add_flag("--verbose", options->verbose, "Send the staging's progress lines to standard error");
  return [options] { return run(*options); };
}};

}  // namespace
}  // namespace nocterra::cli
