// `nocterra session score [FILE.json]`: stage durations, quality and validity of one session.
//
// Without a file it scores a built-in sample night. A session file is a JSON object:
//   startTime, endTime            seconds since 2001-01-01 00:00 UTC (required)
//   timezone                      a zone identifier, "GMT" when absent
//   sleepStageEntries             [{timestamp, sleepStage (0 deep, 1 light, 2 rem, 3 awake), soundLevel?}]
//   automaticSession, sessionIsNap, usedAppleHealthData   Booleans, false when absent
//   grossMotionsInSession         integer, nocterraVersionUsed  text
// The result goes to standard output as text, or as JSON with --json; errors go to standard error.
#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "engine/core/SessionCoding.h"
#include "platform/console/Console.h"
#include "platform/files/Files.h"
#include "platform/json/Json.h"
#include "platform/text/NumberText.h"
#include "tools/nocterra/Command.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace nocterra::cli {
namespace {

namespace json = platform::json;

// 22:30 to 06:45 UTC on 2026-01-09/10: falls asleep after a quarter of an hour, one awakening.
constexpr const char* kSampleSession = R"({
  "startTime": 789690600, "endTime": 789720300, "timezone": "GMT",
  "sleepStageEntries": [
    {"timestamp": 789690600, "sleepStage": 3}, {"timestamp": 789691499, "sleepStage": 3},
    {"timestamp": 789691500, "sleepStage": 1}, {"timestamp": 789696899, "sleepStage": 1},
    {"timestamp": 789696900, "sleepStage": 0}, {"timestamp": 789702299, "sleepStage": 0},
    {"timestamp": 789702300, "sleepStage": 2}, {"timestamp": 789705899, "sleepStage": 2},
    {"timestamp": 789705900, "sleepStage": 3}, {"timestamp": 789706499, "sleepStage": 3},
    {"timestamp": 789706500, "sleepStage": 1}, {"timestamp": 789712799, "sleepStage": 1},
    {"timestamp": 789712800, "sleepStage": 0}, {"timestamp": 789715499, "sleepStage": 0},
    {"timestamp": 789715500, "sleepStage": 2}, {"timestamp": 789719099, "sleepStage": 2},
    {"timestamp": 789719100, "sleepStage": 3}, {"timestamp": 789720300, "sleepStage": 3}
  ],
  "automaticSession": false, "nocterraVersionUsed": "Mot-An_v15"
})";

// Works in whole minutes and drops the rest: the sample night's 29700 s give 495 minutes, so "8 h
// 15 min", and 59 s give "0 h 0 min".
std::string hoursAndMinutes(double seconds) {
  const auto minutes = static_cast<long long>(seconds / 60);
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Reads, decodes, scores, then prints. A session that fails validation still returns 0, because
// the verdict is part of the report; 1 is returned when the text cannot be read, parsed or
// decoded, or the result cannot be serialised.
int score(const std::string& file, std::optional<double> age, bool skipDurationValidation, bool asJson) {
  // The sample goes through the same parser and decoder as a file, so it has to stay a well-formed
  // session; an error in it is reported under the name "built-in sample".
  std::string text = kSampleSession;
  std::string source = "built-in sample";
  if (!file.empty()) {
    auto read = platform::files::readFile(file);
    if (!read) {
      return fail("cannot read session file: " + read.error().describe());
    }
    text = std::move(read).value();
    source = file;
  }
  auto document = json::parse(text);
  if (!document) {
    return fail("malformed session file " + source + ": " + document.error().describe());
  }
  // Parsing checks the JSON syntax, decoding the fields and their types. Both failures name the
  // source, and the error's own description tells them apart.
  auto decoded = decodeSession(document.value());
  if (!decoded) {
    return fail("malformed session file " + source + ": " + decoded.error().describe());
  }
  NocterraSleepSession session = std::move(decoded).value();
  // The engine's progress lines are not this tool's output.
  platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  // Kept in a variable because the age is reported as well as used. The silent sink above lives
  // until the function returns; the report is unaffected, as it is written to std::cout directly.
  const double usedAge = age ? *age : NTConfiguration::age();
  // Has to run before the verdict and before the totals below are read: a session file supplies
  // stage entries, not durations or a quality.
  session.updateSleepStageDurationsAndQualityForSession(usedAge);
  // An empty verdict means the session is valid; otherwise it holds the reason, which caseName
  // turns into text.
  const auto verdict = session.validationError(skipDurationValidation);

  using platform::text::describe;
  if (asJson) {
    // Durations stay plain numbers of seconds here; the "h min" form belongs to the text report.
    json::Value out = json::Value::object();
    out["source"] = source;
    out["duration"] = session.duration();
    out["timeToSleep"] = session.timeToSleep;
    out["timeAwakeUntilStopping"] = session.timeAwakeUntilStopping;
    out["timeAwake"] = session.timeAwake;
    out["timeInLightSleep"] = session.timeInLightSleep;
    out["timeInDeepSleep"] = session.timeInDeepSleep;
    out["timeInREMSleep"] = session.timeInREMSleep;
    out["timeAsleep"] = session.timeAsleep();
    out["numberOfAwakenings"] = session.numberOfAwakenings;
    // The quality is a float, and widening it directly would expose its binary rounding: 0.8f
    // becomes 0.800000011920929 as a double. Going through the text form gives JSON the same
    // digits as the text report.
    out["quality"] = std::stod(platform::text::describeFloat(session.quality));
    out["age"] = usedAge;
    out["valid"] = !verdict.has_value();
    // The key exists only for an invalid session, so a reader should test "valid" first.
    if (verdict) out["validationError"] = std::string(caseName(*verdict));
    auto written = json::serialize(out, true);
    if (!written) {
      return fail(written.error().describe());
    }
    // Printed only once serialisation has succeeded, so a failure leaves standard output empty.
    std::cout << written.value() << '\n';
    return 0;
  }
  // Times are shown in the session's own zone, not the zone of the machine running the tool.
  const auto formatter = platform::DateFormatter::withFormat("yyyy-MM-dd HH:mm", session.timezone);
  char ageNumber[32];
  // One decimal is enough for display: 35.26 prints as 35.3. snprintf is bounded by the buffer, so
  // a long number is cut instead of overrunning it.
  std::snprintf(ageNumber, sizeof ageNumber, "%.1f", usedAge);
  const std::string ageText = std::string("age ") + ageNumber +
                              (age ? std::string(", given")
                                   : ", from the year of birth " + std::to_string(NTConfiguration::yearOfBirth().value_or(0)) +
                                         " in the defaults");
  std::cout << "Session " << formatter.string(session.startTime) << " to " << formatter.string(session.endTime) << " ("
            << session.timezone.identifier() << "), " << (session.automaticSession ? "automatic" : "manual") << ", "
            << source << '\n'
            << "  duration                 " << describe(session.duration()) << " s (" << hoursAndMinutes(session.duration())
            << ")\n"
            << "  time to sleep            " << describe(session.timeToSleep) << " s\n"
            << "  awake until stopping     " << describe(session.timeAwakeUntilStopping) << " s\n"
            << "  awake                    " << describe(session.timeAwake) << " s\n"
            << "  light sleep              " << describe(session.timeInLightSleep) << " s\n"
            << "  deep sleep               " << describe(session.timeInDeepSleep) << " s\n"
            << "  REM sleep                " << describe(session.timeInREMSleep) << " s\n"
            << "  asleep                   " << describe(session.timeAsleep()) << " s ("
            << hoursAndMinutes(session.timeAsleep()) << ")\n"
            << "  awakenings               " << session.numberOfAwakenings << '\n'
            << "  quality                  " << platform::text::describeFloat(session.quality) << " (" << ageText
            << ")\n"
            << "  valid                    "
            << (verdict ? "no: " + std::string(caseName(*verdict)) : std::string("yes")) << '\n';
  return 0;
}

// The constructor runs during static initialisation and only stores the lambda; main calls it
// later with the application object. The object is local to this file, so no other code names it,
// and the file must be linked into the tool for the command to exist.
const CommandRegistration registration{"session", [](CLI::App& parent) -> CommandAction {
  auto* session = parent.add_subcommand("session", "Work with sleep sessions");
  // Without this, plain `nocterra session` would parse and then score the sample, since the
  // returned action does not check which nested command was named. A second nested command would
  // need that check.
  session->require_subcommand(1);
  auto* scoreCommand = session->add_subcommand(
      "score", "Stage durations, awakenings, quality and validity of a session (the built-in sample without FILE)");
  // An empty file selects the sample, and an absent age selects the one from the defaults.
  struct Options {
    std::string file;
    std::optional<double> age;
    bool skip = false;
    bool json = false;
  };
  // The parser keeps references to these fields and fills them after this setup has returned, so
  // they live on the heap, and the returned action shares their ownership.
  auto options = std::make_shared<Options>();
  // A path that does not exist is refused during parsing; score still handles a file that exists
  // but cannot be read.
  scoreCommand->add_option("FILE", options->file, "A session as JSON")->check(CLI::ExistingFile);
  scoreCommand->add_option("--age", options->age, "Age in years for the quality score (default: from the defaults' year of birth)")
      ->check(CLI::Range(0.0, 200.0));
  scoreCommand->add_flag("--skip-duration-validation", options->skip, "Accept manual sessions of any length");
  scoreCommand->add_flag("--json", options->json, "Print the result as JSON");
  return [options] { return score(options->file, options->age, options->skip, options->json); };
}};

}  // namespace
}  // namespace nocterra::cli
