// `nocterra export`: writes the health-data export of one day from a health store and prints its path.
#include "engine/core/NTConfiguration.h"
#include "engine/core/Nocterra.h"
#include "platform/health/HealthStore.h"
#include "platform/health/LockStateTrail.h"
#include "platform/health/SampleGenerator.h"
#include "platform/motion/MotionActivity.h"
#include "tools/nocterra/Command.h"

#include <filesystem>
#include <future>
#include <iostream>

namespace nocterra::cli {
namespace {

namespace health = platform::health;

// The day is checked first, so a mistyped date stops the run before the store is opened.
int runExport(const std::string& dateText, const std::string& storePath, std::string lockPath, std::string motionPath) {
  auto day = health::parseCivilDate(dateText);
  if (!day) return fail("--date wants a date as YYYY-MM-DD, not \"" + dateText + "\"");
  // Opening a store creates one that is missing, so without this test a wrong path would yield an
  // export from a new, empty store.
  if (!std::filesystem::exists(storePath)) return fail("no health store at " + storePath);
  auto store = health::HealthStore::open(storePath);
  if (!store.ok()) return fail(store.error().message);
  // The engine below is not handed the store or the motion history; both are installed as defaults
  // instead, and that has to happen before the export starts.
  health::installDefaultStore(store.value());

  // A companion file found under its default name is used, and one that is absent is passed over.
  // A path given by the caller skips that test and goes to the loader as it stands, where a failed
  // load ends the run.
  if (lockPath.empty() && std::filesystem::exists(storePath + ".locktrail.jsonl")) lockPath = storePath + ".locktrail.jsonl";
  if (motionPath.empty() && std::filesystem::exists(storePath + ".motion.jsonl")) motionPath = storePath + ".motion.jsonl";
  std::optional<std::vector<NocterraLockStateEntry>> lockData;
  if (!lockPath.empty()) {
    auto trail = health::loadLockStateTrail(lockPath);
    if (!trail.ok()) return fail(trail.error().message);
    // Engaged even for a trail without records, so an empty trail stays distinct from no trail at
    // all.
    lockData.emplace();
    for (const auto& record : trail.value()) lockData->emplace_back(record.locked, record.timestamp);
  }
  if (!motionPath.empty()) {
    auto history = platform::motion::MotionActivityHistory::load(motionPath);
    if (!history) return fail(history.error().describe());
    platform::motion::installMotionActivityHistory(
        std::make_shared<platform::motion::MotionActivityHistory>(std::move(history).value()));
  }

  // Noon of the local day: the export covers 20:00 the day before to 20:00 that day.
  const Date moment = health::localDate(*day, 12);
  Nocterra nocterra(std::make_shared<NTConfiguration>(0.0, 1));
  // The result arrives through a callback, and `get` blocks until it has come, which also keeps
  // the captured `written` alive while it is needed. The callback may set the promise only once; a
  // second `set_value` would throw.
  std::promise<std::optional<std::vector<std::string>>> written;
  nocterra.exportAppleHealthDataForDate(moment, std::move(lockData), [&](std::optional<std::vector<std::string>> paths) {
    written.set_value(std::move(paths));
  });
  auto paths = written.get_future().get();
  if (!paths) return fail("the export file of " + dateText + " could not be written");
  // The export first, then the day's scan report when one exists.
  for (const std::string& path : *paths) std::cout << path << '\n';
  return 0;
}

const CommandRegistration registration{"export", [](CLI::App& parent) -> CommandAction {
  auto* command = parent.add_subcommand(
      "export",
      "Write the health-data export of one day (20:00 the day before to 20:00 that day) as a CSV file in the "
      "Diagnostics folder of the private temporary directory, and print its path (and the day's scan report's, "
      "when there is one)");
  struct Options {
    std::string date;
    std::string store;
    std::string lockTrail;
    std::string motion;
  };
  // Shared because the parser writes into these fields after this set-up function has returned;
  // the action's copy of the pointer keeps them alive until it runs.
  auto options = std::make_shared<Options>();
  command->add_option("--date", options->date, "The day, YYYY-MM-DD")->required();
  command->add_option("--store", options->store, "The health store's database file")->required();
  command->add_option("--lock-trail", options->lockTrail, "Lock-state trail (default: STORE.locktrail.jsonl if present)");
  command->add_option("--motion", options->motion, "Motion-activity history (default: STORE.motion.jsonl if present)");
  return [options] { return runExport(options->date, options->store, options->lockTrail, options->motion); };
}};

}  // namespace
}  // namespace nocterra::cli
