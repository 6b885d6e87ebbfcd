// defaults-dump: prints what the widget extension's store reads from a shared-defaults suite.
//
// Output is one JSON document on standard output: the sleep goal, the time zone, the stored
// sessions and today's sessions, the stored statistics with the week the widgets show and the
// placeholder week, and the presets, each with the reason when a stored value does not decode.
// `--diagram OUT.png` also draws the latest session's stage diagram. `--write-sample` fills the
// suite with a sample night, week and presets first (for demos and fixtures).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <iostream>
#include <string>

#include "Glanceboard/Model/AlarmPresets.h"
#include "Glanceboard/Model/WidgetLogger.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Business logic/SleepSessionDiagramGenerator.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/json/Json.h"
#include "tools/widget-fixture/WidgetFixture.h"

namespace {

namespace json = platform::json;
using namespace glanceboard;

// Why the raw data under `key` does not decode, or null when it does or nothing is stored.
template <typename Decoder>
json::Value decodeProblem(const platform::UserDefaults& suite, const std::string& key, Decoder decode) {
  // Nothing stored is no problem, so a missing key gives null, just as a value that decodes does;
  // the caller tells the two apart by the "stored" entry beside it.
  if (!suite.hasValue(key)) return nullptr;
  const auto data = suite.data(key);
  // A value is there but is not a byte block, for example a plain string or number under the same
  // key.
  if (!data) return "not raw data";
  // The string view borrows the bytes held by `data`, which therefore has to stay alive while the
  // text is parsed.
  auto document = json::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  if (!document) return document.error().describe();
  // `decode` sees only documents that parsed, so the text returned here tells of a wrong shape or
  // missing field and the one above of malformed JSON.
  auto decoded = decode(document.value());
  if (!decoded) return decoded.error().describe();
  return nullptr;
}

// Gives the moment twice: as seconds since the reference date, which do not depend on a zone, and
// as text for a person to read.
json::Value dateText(Date date) {
  json::Value value = json::Value::object();
  value["seconds"] = date.timeIntervalSinceReferenceDate();
  value["local"] = DateFormatter::machine("yyyy-MM-dd HH:mm:ss").string(date);
  return value;
}

// Starts from the same encoding the store uses, then swaps the long list of stage points for its
// length. The count is taken from the session itself, so erasing the list from the entry first
// loses nothing.
json::Value sessionsJson(const std::vector<WidgetSleepSession>& sessions) {
  json::Value list = json::Value::array();
  for (const auto& session : sessions) {
    json::Value entry = coding::encode(session);
    entry.erase("sleepStageDataPoints");
    entry["stagePointCount"] = session.sleepStageDataPoints.size();
    entry["interval"] = formatTimeInterval(session.startDate, session.endDate);
    list.push_back(std::move(entry));
  }
  return list;
}

// Adds the weekday name to each encoded day, so that the order of a week can be checked without
// working out dates.
json::Value weekJson(const std::vector<WidgetStatisticsForDay>& days) {
  json::Value list = json::Value::array();
  for (const auto& day : days) {
    json::Value entry = coding::encode(day);
    entry["day"] = WidgetStringFormatter::dayOfWeekFormatterVO().string(day.date);
    list.push_back(std::move(entry));
  }
  return list;
}

// The two alert times are optional, and their keys are left out, not set to null, when the preset
// yields no date. The time strings are written in either case.
json::Value presetJson(const AlarmPresetEntry& preset) {
  json::Value entry = coding::encode(preset);
  if (auto to = preset.alertTo()) entry["alertTo"] = dateText(*to);
  if (auto from = preset.alertFrom()) entry["alertFrom"] = dateText(*from);
  entry["alarmTimeString"] = preset.alarmTimeString();
  entry["alarmWakeUpTimeString"] = preset.alarmWakeUpTimeString();
  return entry;
}

}  // namespace

// Set-up comes first (clock, tables, log, storage directory, zone and locale), then the suite is
// opened, optionally filled, read and printed. Exit status 2 means an unknown zone or a suite that
// did not open, 1 a diagram that was not written or a document that did not serialise, and 0
// success; option errors leave through the parser's own status.
int main(int argc, char** argv) {
  CLI::App app{"Prints what the widget store reads from a shared-defaults suite, as JSON"};
  std::string suiteName;
  std::string directory;
  std::string diagramPath;
  std::string zone;
  std::string locale;
  double width = 320;
  double height = 120;
  double scale = 2;
  std::optional<double> now;
  bool sample = false;
  bool verbose = false;
  app.add_option("SUITE", suiteName, "Suite name (the application group identifier)")->required();
  app.add_option("--defaults-dir", directory, "Directory of the defaults files (default: the platform's)");
  app.add_option("--diagram", diagramPath, "Also draw the latest session's stage diagram into this PNG");
  app.add_option("--width", width, "Diagram width in points")->check(CLI::Range(1.0, 4096.0));
  app.add_option("--height", height, "Diagram height in points")->check(CLI::Range(1.0, 4096.0));
  app.add_option("--scale", scale, "Pixels per point")->check(CLI::Range(0.25, 8.0));
  app.add_option("--time-zone", zone, "Time zone to read in (default: the machine's)");
  app.add_option("--locale", locale, "Locale to format in (default: the machine's)");
  app.add_option("--now", now, "Read as of this moment: seconds since 2001-01-01 UTC (default: the clock)");
  app.add_flag("--write-sample", sample, "Fill the suite with a sample night, week and presets first");
  app.add_flag("-v,--verbose", verbose, "Show the store's log messages on standard error");
  CLI11_PARSE(app, argc, argv);

  // Installed before anything asks for the time, since the sample data is dated from this clock.
  // With `--now 86400` the run takes place at 2001-01-02 00:00 UTC.
  if (now) platform::installClock(std::make_shared<platform::VirtualClock>(Date(*now)));
  registerGlanceboardStringTables();
  // Messages are dropped by an empty sink unless asked for. It is set before the store is made, so
  // the first reads are covered too.
  if (!verbose) WidgetLogger::setSink([](const std::string&, WidgetLogLevel) {});
  // Has to precede the opening of the suite below, which is looked up by name in this directory.
  if (!directory.empty()) platform::UserDefaults::setStorageDirectory(directory);
  if (!zone.empty()) {
    if (!isKnownTimeZone(zone)) {
      std::cerr << "defaults-dump: unknown time zone " << zone << '\n';
      return 2;
    }
    // The environment is replaced as a whole, so the half not given on the command line is carried
    // over from the current one. The zone is checked first; the locale is passed on as given.
    setCurrentEnvironment({zone, locale.empty() ? currentEnvironment().locale : locale});
  } else if (!locale.empty()) {
    setCurrentEnvironment({currentEnvironment().timeZone, locale});
  }
  auto suite = platform::UserDefaults::suite(suiteName);
  if (!suite) {
    std::cerr << "defaults-dump: cannot open suite \"" << suiteName << "\"\n";
    return 2;
  }
  WidgetSharedStoreManager store(suite);
  // Written through the same store that is read below and before the first read, so the output
  // already shows the sample.
  if (sample) fixture::writeSampleSuite(store, platform::currentClock().now());

  json::Value out = json::Value::object();
  out["suite"] = suiteName;
  out["file"] = suite->filePath();
  out["sleepGoal"] = store.sleepGoal();
  out["timeZone"] = store.timeZone() ? json::Value(*store.timeZone()) : json::Value(nullptr);

  json::Value sessions = json::Value::object();
  // Null when the store yields no sessions, an empty list when it yields none of them; the two
  // print differently. The value is kept for the diagram further down.
  const auto stored = store.widgetSleepSessions();
  sessions["stored"] = stored ? sessionsJson(*stored) : json::Value(nullptr);
  // Reads the raw value again under the store's own key, because a null in "stored" does not say
  // whether the value was absent or failed to decode.
  sessions["problem"] = decodeProblem(*suite, store.sessionsKey, [](const json::Value& v) { return coding::decodeSessions(v); });
  sessions["today"] = sessionsJson(store.checkAndGetWidgetSleepSessions());
  out["sessions"] = std::move(sessions);

  json::Value statistics = json::Value::object();
  const auto days = store.weeklyStatistics();
  statistics["stored"] = days ? weekJson(*days) : json::Value(nullptr);
  statistics["problem"] = decodeProblem(*suite, store.statisticsKey, [](const json::Value& v) { return coding::decodeStatistics(v); });
  statistics["week"] = weekJson(store.checkAndGetWeeklyStatistics());
  statistics["placeholders"] = weekJson(store.statisticsForPlaceholders());
  const auto longest = store.maxTimeAsleep();
  statistics["maxTimeAsleep"] = longest ? json::Value(*longest) : json::Value(nullptr);
  out["statistics"] = std::move(statistics);

  json::Value presets = json::Value::object();
  presets["current"] = presetJson(store.checkAndGetAlarmPreset());
  presets["currentProblem"] = decodeProblem(*suite, store.alarmPresetKey, [](const json::Value& v) { return coding::decodePreset(v, ""); });
  json::Value list = json::Value::array();
  for (const auto& preset : store.checkAndGetAlarmPresets()) list.push_back(presetJson(preset));
  presets["list"] = std::move(list);
  presets["listProblem"] = decodeProblem(*suite, store.alarmPresetsKey, [](const json::Value& v) { return coding::decodePresets(v); });
  const auto active = store.activeAlarmID();
  presets["activeAlarmID"] = active ? json::Value(*active) : json::Value(nullptr);
  const auto fallback = store.firstFallbackAlarmID();
  presets["firstFallbackAlarmID"] = fallback ? json::Value(*fallback) : json::Value(nullptr);
  out["presets"] = std::move(presets);

  // A diagram that fails sets the status and goes on, so the JSON is printed all the same.
  int status = 0;
  if (!diagramPath.empty()) {
    // Covers both no list and an empty one; `back()` below needs at least one element.
    if (!stored || stored->empty()) {
      std::cerr << "defaults-dump: no stored session to draw\n";
      status = 1;
    } else {
      // Set before the drawing that depends on it: 320 by 120 points at scale 2 make 640 by 240
      // pixels.
      SleepSessionDiagramGenerator::setScreenScale(scale);
      // "Latest" means the last element of the stored list; the dates are not compared here.
      const auto image = SleepSessionDiagramGenerator::makePreviewSleepDiagramImage(
          stored->back(), {width, height}, false, SleepSessionDiagramGenerator::PreviewType::phoneApp);
      if (!image) {
        std::cerr << "defaults-dump: the latest session has no stage runs to draw\n";
        status = 1;
      } else if (auto written = image->writePNG(diagramPath); !written) {
        std::cerr << "defaults-dump: " << written.error().describe() << '\n';
        status = 1;
      } else {
        // Reached only once the PNG is written, so the key's presence tells a reader that the file
        // was made.
        out["diagram"] = diagramPath;
      }
    }
  }
  // The whole text is built before any of it is printed, so a failure leaves standard output empty
  // rather than holding half a document.
  auto text = json::serialize(out, true);
  if (!text) {
    std::cerr << "defaults-dump: " << text.error().describe() << '\n';
    return 1;
  }
  std::cout << text.value() << '\n';
  return status;
}
