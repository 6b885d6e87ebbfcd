// `nocterra night`: one whole manual night through the engine's facade, as a host runs it.
//
// Configure, start, let the timers and sensors run over the night, end with requestSessionData.
// By default the built-in eight-hour scenario with the sonar in the simulated bedroom, in virtual
// time, so the night takes seconds; the staged session is printed, compared with the scenario's
// own stages and written as JSON beside the night's diagnostic logs.
#include "tools/nocterra/Command.h"

#include "engine/NocterraiOS.h"
#include "engine/core/SessionCoding.h"
#include "platform/audio/AudioFileBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/calendar/Calendar.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/motion/DeviceMotionRecording.h"
#include "platform/scenario/Scenario.h"
#include "platform/scenario/SimulatedSleeperMotion.h"
#include "platform/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace nocterra::cli {
namespace {

using platform::Date;

// Filled by the command line and read by runNight. An empty string means the option was not given:
// no scenario file gives the built-in night, no WAV or CSV gives the simulated sensor, no alarm
// gives the end of the night, and no JSON path gives a dated file in the diagnostics folder.
struct NightOptions {
  bool motion = false;
  std::string scenarioPath;
  std::string micWav;
  std::string motionCsv;
  std::string alarm;  // HH:MM
  // Minutes, as typed by the user; runNight checks it and passes seconds to the engine, so the
  // default 30 becomes 1800.
  double smartIntervalMinutes = 30;
  bool realtime = false;
  std::string jsonPath;
  bool verbose = false;
  bool noProgress = false;
};

std::string clockText(Date date) {
  return platform::DateFormatter::withFormat("yyyy-MM-dd HH:mm:ss").string(date);
}

std::string hoursMinutes(double seconds) {
  // Rounds to whole minutes before splitting off the hours, so the minutes part stays below 60 for
  // a duration of zero or more: 3599 s rounds to 60 minutes and prints "1 h 00 min", and 3900 s
  // prints "1 h 05 min".
  const long total = std::lround(seconds / 60.0);
  std::ostringstream out;
  out << total / 60 << " h " << std::setw(2) << std::setfill('0') << total % 60 << " min";
  return out.str();
}

// Prints the delegate's callbacks as they happen, with the night's clock.
class PrintingDelegate final : public NocterraDelegate {
 public:
  struct Event {
    std::string name;
    Date at;
    // The number that goes with the event: how many sessions were returned, the snooze in seconds,
    // or 0 for the callbacks that carry nothing.
    double value = 0;
  };
  // Kept in the order of arrival; runNight writes them into the JSON as "callbacks" once the night
  // is over.
  std::vector<Event> events;
  std::vector<std::vector<NocterraSleepSession>> returned;
  // Must be set before the first callback arrives, because record calls it without a check and an
  // empty std::function throws when called.
  std::function<void(const std::string&)> print;

  void nocterraDidReturnSleepSessions(Nocterra&, const std::vector<NocterraSleepSession>& sessions) override {
    returned.push_back(sessions);
    record("sessions returned", static_cast<double>(sessions.size()));
  }
  void nocterraSafeToWake(Nocterra&) override { record("safe to wake", 0); }
  void nocterraDidUpdateSnoozeDuration(Nocterra&, double seconds) override { record("snooze", seconds); }
  void nocterraUserIsAsleep(Nocterra&) override { record("first asleep", 0); }

 private:
  // The name is both the event's label in the JSON and the key for the extra text below, so a
  // callback that changes its name string here must change the comparison too. The time is the
  // current clock's, which in a simulated night is the night's time rather than the user's.
  void record(const std::string& name, double value) {
    const Date at = platform::currentClock().now();
    events.push_back({name, at, value});
    std::string line = clockText(at) + "  " + name;
    if (name == "snooze") line += " for " + platform::text::describe(value) + " s";
    // The count travels as a double like the other values; the cast keeps std::to_string from
    // printing "1.000000" for one session.
    if (name == "sessions returned") line += ": " + std::to_string(static_cast<int>(value));
    print(line);
  }
};

// A progress bar over the night on standard error: redrawn in place on a terminal, otherwise a
// plain line at every tenth.
class ProgressBar {
 public:
  // The terminal test is made once, on standard error, so redirecting standard output to a file
  // leaves the bar as it is.
  explicit ProgressBar(bool enabled) : enabled_(enabled), terminal_(isatty(STDERR_FILENO) != 0) {}

  void update(double fraction) {
    if (!enabled_) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (terminal_) {
      const int width = 40;
      // Truncates, so the bar is full at fraction 1 and not before: 0.5 gives 20 marks out of 40,
      // and 0.99 gives 39.
      const int filled = static_cast<int>(fraction * width);
      std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                   std::string(static_cast<std::size_t>(width - filled), ' ').c_str(),
                   static_cast<int>(fraction * 100));
      std::fflush(stderr);
      drawn_ = true;
    } else {
      // lastTenth_ starts at 0 and grows, so no line is printed for 0% and a tenth is not printed
      // twice. In an eight-hour night of 60 s steps, the first line, "night: 10%", comes at step
      // 48 (2880 of 28800 s). A step that jumps over several tenths prints the last one reached.
      const int tenth = static_cast<int>(fraction * 10);
      if (tenth > lastTenth_) {
        lastTenth_ = tenth;
        std::fprintf(stderr, "night: %d%%\n", tenth * 10);
      }
    }
  }
  // Clears the bar so that a line can be printed.
  void clear() {
    if (enabled_ && terminal_ && drawn_) {
      // The bar takes 47 columns (brackets, 40 marks, a space, three digits and the percent sign),
      // so 48 blanks cover it. Widening the bar means raising this number as well, or its tail
      // stays behind the printed line. The next update draws the bar again.
      std::fprintf(stderr, "\r%*s\r", 48, "");
      drawn_ = false;
    }
  }
  void finish() {
    // Ends the bar's own line so that the summary starts on a fresh one; without a bar on screen
    // there is nothing to end.
    if (enabled_ && terminal_ && drawn_) std::fprintf(stderr, "\n");
    drawn_ = false;
  }

 private:
  bool enabled_;
  bool terminal_;
  bool drawn_ = false;
  int lastTenth_ = 0;
};

// The engine and the scenario have separate stage enums, so they are matched by name rather than
// by numeric value. The switch has no default, which lets the compiler warn when a stage is added
// to the engine's enum; the return after it covers a value outside the enum.
std::optional<platform::scenario::SleepStage> scenarioStage(NocterraSleepStage stage) {
  switch (stage) {
    case NocterraSleepStage::awake: return platform::scenario::SleepStage::awake;
    case NocterraSleepStage::light: return platform::scenario::SleepStage::light;
    case NocterraSleepStage::deep: return platform::scenario::SleepStage::deep;
    case NocterraSleepStage::rem: return platform::scenario::SleepStage::rem;
  }
  return std::nullopt;
}

// Share of the night's time, in 30 s steps, in which the staged night names the scenario's stage.
std::optional<double> agreementWithScenario(const NocterraSleepSession& session,
                                            const platform::scenario::Scenario& scenario) {
  // Without stage entries there is nothing to compare; the empty result makes runNight leave out
  // both the printed line and the JSON key instead of reporting 0 %.
  if (!session.sleepStageEntries || session.sleepStageEntries->empty()) return std::nullopt;
  std::vector<NocterraSleepStageEntry> entries = *session.sleepStageEntries;
  // The loop below passes through the entries once, moving forward, so they have to be in order.
  // The sort works on a copy because the session is const, and entries that compare equal keep
  // their order.
  std::stable_sort(entries.begin(), entries.end());
  std::size_t same = 0;
  std::size_t total = 0;
  std::size_t next = 0;
  // Any time before the first entry counts as the first entry's stage.
  NocterraSleepStage current = entries.front().sleepStage;
  // Samples the start of each 30 s step and leaves out the end time, so eight hours give 960
  // samples. Several entries may fall within one step; the inner loop passes over them and the
  // last one at or before t decides.
  for (Date t = session.startTime; t < session.endTime; t = t + 30.0) {
    while (next < entries.size() && entries[next].timestamp <= t) current = entries[next++].sleepStage;
    ++total;
    if (scenarioStage(current) == scenario.stageAt(scenario.offsetOf(t))) ++same;
  }
  // A session whose end is not after its start yields no samples, and the division would be 0 by
  // 0.
  if (total == 0) return std::nullopt;
  return static_cast<double>(same) / static_cast<double>(total);
}

// The alarm at the next HH:MM after the night's start, or nothing when the text is not a clock time.
std::optional<Date> alarmAt(const std::string& text, Date after) {
  int hour = -1;
  int minute = -1;
  char colon = 0;
  std::istringstream in(text);
  // The eof test demands that the minutes end the text: "07:30" is accepted, while "07:30x" and
  // "07:30 " are refused, as is "24:00" for its hour.
  if (!(in >> hour >> colon >> minute) || colon != ':' || !in.eof() || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59) {
    return std::nullopt;
  }
  const platform::Calendar calendar = platform::Calendar::current();
  // Tries the start's own day first. For a start at 22:30, "23:00" is found on the same day, while
  // "07:00" has already passed there and is found one day later. The further day is there for a
  // clock time the calendar cannot supply on one of the days.
  for (int days = 0; days <= 2; ++days) {
    auto day = calendar.dateByAdding(platform::CalendarUnit::day, days, after);
    if (!day) return std::nullopt;
    auto candidate = calendar.dateBySettingHour(hour, minute, 0, *day);
    // Strictly after: an alarm at exactly the start time moves to the next day.
    if (candidate && *candidate > after) return candidate;
  }
  return std::nullopt;
}

// The world the night's sensors see: the simulated bedroom (or a recording) behind the microphone,
// the simulated sleeper (or a recording) behind device motion. Returns an error naming a bad input.
platform::Status prepareSensors(const NightOptions& options, const platform::scenario::Scenario& scenario) {
  // Both sources are installed whichever one the night tracks with, and this has to happen before
  // the engine starts its session. The simulated ones are built from the same scenario that
  // agreementWithScenario later compares with.
  auto& audio = platform::audio::AudioSession::sharedInstance();
  if (!options.micWav.empty()) {
    auto backend = std::make_shared<platform::audio::AudioFileBackend>(
        platform::audio::AudioFileBackend::Options{options.micWav, ""});
    // Checked before setBackend, so an unusable recording ends the command without being put
    // behind the microphone.
    if (backend->microphoneError()) return *backend->microphoneError();
    audio.setBackend(backend);
  } else {
    audio.setBackend(std::make_shared<platform::scenario::SimulatedBedroom>(scenario));
  }
  if (!options.motionCsv.empty()) {
    auto recording = std::make_shared<platform::motion::DeviceMotionRecording>(options.motionCsv);
    if (recording->error()) return *recording->error();
    platform::motion::installDeviceMotionSource(recording);
  } else {
    platform::motion::installDeviceMotionSource(std::make_shared<platform::scenario::SimulatedSleeperMotion>(scenario));
  }
  return {};
}

// Takes its options by value because it adjusts them. The order of the setup matters: the scenario
// fixes the start, the start sets the clock, and clock and sensors have to be in place before the
// engine is created and started.
int runNight(NightOptions options) {
  // Done before the conflict check, so --motion-csv together with --mic-wav is refused as well.
  if (!options.motionCsv.empty()) options.motion = true;
  if (options.motion && !options.micWav.empty()) return fail("--mic-wav feeds the sonar; it cannot go with --motion");
  // The scenario sets the night's start and length and, in simulation, the sleeper.
  auto loaded = options.scenarioPath.empty() ? platform::Result<platform::scenario::Scenario>(
                                                   platform::scenario::sampleNight())
                                             : platform::scenario::loadScenario(options.scenarioPath);
  if (!loaded) return fail(loaded.error().describe());
  platform::scenario::Scenario scenario = loaded.value();
  // On the system clock the night starts now; the simulated world follows it.
  if (options.realtime) scenario.start = platform::SystemClock().now();
  // NaN is not less than 0, so the comparison alone would let it through; the finite test stops it
  // and infinity.
  if (options.smartIntervalMinutes < 0 || !std::isfinite(options.smartIntervalMinutes)) {
    return fail("--smart-interval must be zero or more minutes");
  }

  // Lives until runNight returns, since the engine created below and the final requestSessionData
  // still work on virtual time. It is set up before nightStart is read, so that the night begins
  // at the scenario's start and not at the present moment.
  std::optional<platform::dispatch::SimulatedDispatch> simulation;
  if (!options.realtime) simulation.emplace(scenario.start);
  const Date nightStart = platform::currentClock().now();
  const double nightLength = scenario.duration;
  // Set before the sensors and the engine are created so that their console lines are dropped too;
  // this command's own output goes to std::cout and is not affected.
  if (!options.verbose) platform::console::setSink(std::make_shared<platform::console::SilentSink>());

  if (auto prepared = prepareSensors(options, scenario); !prepared) return fail(prepared.error().describe());

  // By default the alarm falls at the end of the night: a start at 22:30 with a length of 28800 s
  // gives 06:30.
  Date alarm = nightStart + nightLength;
  if (!options.alarm.empty()) {
    auto at = alarmAt(options.alarm, nightStart);
    if (!at) return fail("--alarm wants a clock time HH:MM, got \"" + options.alarm + "\"");
    alarm = *at;
  }

  ProgressBar progress(!options.noProgress);
  auto delegate = std::make_shared<PrintingDelegate>();
  // Holds progress by reference, so progress is declared before the engine and is destroyed after
  // it. Clearing the bar first and flushing afterwards keep the two streams, standard error and
  // standard output, from mixing on a terminal.
  delegate->print = [&progress](const std::string& line) {
    progress.clear();
    std::cout << line << '\n' << std::flush;
  };

  auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
  Nocterra engine(configuration);
  engine.setDelegate(delegate);

  std::cout << "night: " << (options.motion ? "device motion" : "sonar") << ", " << clockText(nightStart) << " to "
            << clockText(nightStart + nightLength) << ", alarm " << clockText(alarm) << ", smart interval "
            << platform::text::describe(options.smartIntervalMinutes) << " min"
            << (options.realtime ? ", real time" : ", virtual time") << '\n';
  // The smart interval is passed in seconds. The last argument is true for a sonar night and false
  // for device motion.
  if (!engine.startSession(false, true, false, true, options.smartIntervalMinutes * 60, alarm, "", 540, true,
                           !options.motion)) {
    return fail(options.motion ? "the night did not start: device motion is not available"
                               : "the night did not start");
  }

  // Let the night run, a minute of night time per step, drawing the bar as it goes.
  const double step = options.realtime ? 1.0 : 60.0;
  for (double elapsed = 0; elapsed < nightLength;) {
    // Shortens the last step so that the night does not run past its length: 90 s of virtual time
    // run as 60 and 30. A length of 0 skips the loop, and with it the division by nightLength.
    const double chunk = std::min(step, nightLength - elapsed);
    if (simulation) {
      simulation->fastForwardBy(chunk);
    } else {
      platform::dispatch::RunLoop::main().runFor(chunk);
    }
    elapsed += chunk;
    progress.update(elapsed / nightLength);
  }
  progress.finish();

  std::optional<NocterraSleepSession> delivered;
  // The verdict is taken from delivered right after this call, so it reflects a callback made
  // during the call. The session itself is read from the engine, which is why a night that was not
  // delivered can still be printed and saved, marked "not valid".
  engine.requestSessionData(true, [&](std::optional<NocterraSleepSession> night) { delivered = night; });
  const auto& session = engine.currentSession();
  if (!session || !session->currentlyRecordedSleepSession()) return fail("the night produced no session");
  // A copy, so the report does not depend on what the engine does with its session afterwards.
  const NocterraSleepSession night = *session->currentlyRecordedSleepSession();
  const bool valid = delivered.has_value();

  std::cout << "\nsession " << clockText(night.startTime) << " to " << clockText(night.endTime) << " ("
            << hoursMinutes(night.endTime - night.startTime) << ")\n"
            << "  awake  " << hoursMinutes(night.timeAwake) << "\n"
            << "  light  " << hoursMinutes(night.timeInLightSleep) << "\n"
            << "  deep   " << hoursMinutes(night.timeInDeepSleep) << "\n"
            << "  REM    " << hoursMinutes(night.timeInREMSleep) << "\n"
            << "  time to sleep " << hoursMinutes(night.timeToSleep) << ", awakenings " << night.numberOfAwakenings
            << ", stage entries " << (night.sleepStageEntries ? night.sleepStageEntries->size() : 0) << "\n"
            << "  quality " << platform::text::describeFloat(night.quality) << ", "
            << (valid ? "valid" : "not valid") << (night.sessionIsNap ? ", a nap" : "") << '\n';
  const auto agreement = agreementWithScenario(night, scenario);
  if (agreement) {
    // std::defaultfloat at the end undoes std::fixed, which would otherwise stay set on std::cout.
    std::cout << "  agrees with the scenario's stages for " << std::fixed << std::setprecision(1)
              << *agreement * 100.0 << " % of the night\n"
              << std::defaultfloat;
  }

  const std::string manualLog = session->logFilePath();
  // A night without a sensor has no signal log; the empty path becomes null in the JSON and its
  // line is left out of the printed list.
  const std::string signalLog = session->sensor() ? session->sensor()->signalLogPath() : std::string();
  nlohmann::json callbacks = nlohmann::json::array();
  for (const auto& event : delegate->events) {
    // Three pairs that begin with a string make nlohmann build an object here, not a nested array.
    // The time is in seconds since the reference date.
    callbacks.push_back({{"callback", event.name}, {"at", event.at.timeIntervalSinceReferenceDate()},
                         {"value", event.value}});
  }
  nlohmann::json document = {{"session", encodeSession(night)},
                             {"valid", valid},
                             {"tracking", options.motion ? "deviceMotion" : "sonar"},
                             {"scenario", scenario.name},
                             {"manualSessionLog", manualLog},
                             {"audioSignalLog", signalLog.empty() ? nlohmann::json() : nlohmann::json(signalLog)},
                             {"callbacks", callbacks}};
  if (agreement) document["scenarioAgreement"] = *agreement;

  std::string jsonPath = options.jsonPath;
  if (jsonPath.empty()) {
    auto diagnostics = platform::files::diagnosticsDirectory();
    if (!diagnostics) return fail(diagnostics.error().describe());
    // Named after the session's start to the minute, so two nights starting in the same minute get
    // the same path; --json chooses another.
    jsonPath = diagnostics.value() + "/Night_" +
               platform::DateFormatter::withFormat("yyyy-MM-dd-HH-mm").string(night.startTime) + ".json";
  }
  auto written = platform::files::writeFile(jsonPath, document.dump(2) + "\n");
  if (!written) return fail(written.error().describe());
  std::cout << "\nsession JSON      " << jsonPath << "\nmanual-session log " << manualLog << '\n';
  if (!signalLog.empty()) std::cout << "audio-signal log   " << signalLog << '\n';
  return 0;
}

// The options are shared between the parser and the returned action: CLI11 writes into these
// fields while parsing, after this function has returned, so they cannot be locals. The file
// checks run during parsing, so a missing file is reported before runNight begins.
const CommandRegistration registration{"night", [](CLI::App& parent) -> CommandAction {
  auto options = std::make_shared<NightOptions>();
  CLI::App* night = parent.add_subcommand(
      "night", "Run a whole manual night through the engine (built-in 8-hour sonar night in virtual time)");
  night->add_flag("--motion", options->motion, "Track with device motion instead of the sonar");
  night->add_option("--scenario", options->scenarioPath, "Scenario file (JSON) of the night")->check(CLI::ExistingFile);
  night->add_option("--mic-wav", options->micWav, "Feed the microphone from this WAV recording")->check(CLI::ExistingFile);
  night->add_option("--motion-csv", options->motionCsv, "Replay device motion from this CSV")->check(CLI::ExistingFile);
  night->add_option("--alarm", options->alarm, "Alarm clock time HH:MM (default: the end of the night)");
  night->add_option("--smart-interval", options->smartIntervalMinutes, "Smart wake-up window before the alarm, minutes")
      ->capture_default_str();
  night->add_flag("--realtime", options->realtime, "Run on the system clock instead of virtual time");
  night->add_option("--json", options->jsonPath, "Where to write the session JSON (default: the Diagnostics folder)");
  night->add_flag("--verbose", options->verbose, "Show the engine's console lines");
  night->add_flag("--no-progress", options->noProgress, "No progress bar");
  return [options] { return runNight(*options); };
}};

}  // namespace
}  // namespace nocterra::cli
