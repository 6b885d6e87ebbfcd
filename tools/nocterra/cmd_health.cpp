// `nocterra health`: fills a health store from files, or with a generated sample.
#include "platform/health/HealthStore.h"
#include "platform/health/LockStateTrail.h"
#include "platform/health/SampleGenerator.h"
#include "platform/health/SampleImport.h"
#include "tools/nocterra/Command.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace nocterra::cli {
namespace {

namespace health = platform::health;

// A progress bar on standard error, drawn only when it is a terminal.
class ProgressBar {
 public:
  // `isatty` is asked once, here; with standard error sent to a file the bar stays silent, so no
  // carriage returns end up in a log.
  explicit ProgressBar(std::string label) : label_(std::move(label)), enabled_(isatty(STDERR_FILENO) == 1) {}
  // Ends the line that the updates kept rewriting, so that what follows on standard error starts
  // on its own line; nothing is written when no bar was drawn.
  ~ProgressBar() {
    if (enabled_ && drawn_) std::fputc('\n', stderr);
  }
  void update(double fraction, std::size_t count) {
    if (!enabled_) return;
    // Clamped because the value sets both the precision and the width in the format below, and
    // neither may go negative. Truncation gives whole cells: 0.5 draws 15 of 30 with 50%, and 0.75
    // draws 22 with 75%.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * 30);
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%% %zu samples", label_.c_str(), filled,
                 "##############################", 30 - filled, "", static_cast<int>(fraction * 100), count);
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  std::string label_;
  bool enabled_;
  bool drawn_ = false;
};

// Throws on failure, while the other errors in these commands go through `fail` and become an exit
// status.
std::shared_ptr<health::HealthStore> openStore(const std::string& path) {
  auto store = health::HealthStore::open(path);
  if (!store.ok()) throw std::runtime_error(store.error().message);
  return store.value();
}

// Exit status 1 when any record was refused; the readable ones are kept.
int runImport(const std::vector<std::string>& files, const std::string& storePath, bool inferWatchBundle) {
  auto store = openStore(storePath);
  nlohmann::ordered_json report = nlohmann::ordered_json::array();
  bool refused = false;
  health::ImportOptions importOptions;
  importOptions.inferWatchBundle = inferWatchBundle;
  for (const std::string& file : files) {
    ProgressBar bar(std::filesystem::path(file).filename().string());
    auto summary = health::importSamples(*store, file, [&](const health::ImportProgress& progress) {
      // A total of zero bytes counts as no progress, which avoids a division by zero.
      bar.update(progress.totalBytes ? static_cast<double>(progress.bytesRead) / static_cast<double>(progress.totalBytes)
                                     : 0.0,
                 progress.samples);
    }, importOptions);
    // A file whose import fails as a whole ends the run, and the summary is then not printed;
    // single refused records only set `refused` and let the remaining files go on.
    if (!summary.ok()) return fail(file + ": " + summary.error().message);
    for (const std::string& warning : summary.value().warnings) std::cerr << "nocterra: skipped " << warning << '\n';
    const health::ImportSummary& counts = summary.value();
    refused = refused || counts.skipped > 0;
    report.push_back({{"file", file},
                      {"imported", counts.imported},
                      {"skipped", counts.skipped},
                      {"duplicates", counts.duplicates},
                      {"inferredBundles", counts.inferredBundles}});
  }
  if (auto status = store->authorizeAll(); !status.ok()) return fail(status.error().message);
  // The ordered JSON type keeps the keys as written here. The summary goes to standard output
  // alone, with warnings and the bar on standard error, so that it can be piped to another
  // program.
  std::cout << nlohmann::ordered_json{{"store", storePath}, {"files", report}}.dump() << '\n';
  return refused ? 1 : 0;
}

// The trail paths may be empty, which places both files beside the store: `a.db` gets
// `a.db.locktrail.jsonl` and `a.db.motion.jsonl`, the names `nocterra export` looks for by
// default.
int runGenerate(int days, const std::string& storePath, const std::string& endText, std::uint64_t seed,
                std::string lockPath, std::string motionPath, bool force) {
  if (days < 1) return fail("--days must be at least 1");
  health::GenerationOptions options;
  options.days = days;
  options.seed = seed;
  if (endText.empty()) {
    options.end = health::localCivilDate(platform::currentClock().now());
  } else if (auto end = health::parseCivilDate(endText)) {
    options.end = *end;
  } else {
    return fail("--end wants a date as YYYY-MM-DD, not \"" + endText + "\"");
  }
  if (force) {
    // The days and the end date have been checked by now, so a bad argument does not cost the
    // existing store. The two suffixes are those of SQLite's side files, removed with the database
    // so that a new one does not meet leftovers; a file that is absent is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath + suffix);
  }
  auto store = openStore(storePath);
  auto count = store->sampleCount();
  if (!count.ok()) return fail(count.error().message);
  // Generating only into an empty store keeps the samples from mixing with those already there. A
  // store that exists but holds nothing is accepted without `--force`.
  if (count.value() > 0) {
    return fail(storePath + " already holds " + std::to_string(count.value()) +
                " samples; generate into a new store or pass --force to replace it");
  }
  if (lockPath.empty()) lockPath = storePath + ".locktrail.jsonl";
  if (motionPath.empty()) motionPath = storePath + ".motion.jsonl";

  auto writer = store->makeWriter();
  ProgressBar bar("generate");
  auto trails = health::generateSample(options, [&](const health::Sample& sample) {
    auto status = writer->add(sample);
    // Redraws once per 20000 samples. The total is not known here while generating, so the bar
    // stays at half and the count shows the progress; it jumps to full after `finish`.
    if (writer->written() % 20000 == 0) bar.update(0.5, writer->written());
    return status;
  });
  if (!trails.ok()) return fail(trails.error().message);
  // The writer has to finish before the rest: the trail files are saved only once the samples are
  // stored. If saving one fails, the samples remain, and another run needs `--force` or a new
  // store.
  if (auto status = writer->finish(); !status.ok()) return fail(status.error().message);
  bar.update(1.0, writer->written());
  if (auto status = store->authorizeAll(); !status.ok()) return fail(status.error().message);
  if (auto status = health::saveLockStateTrail(lockPath, trails.value().lockTrail); !status.ok()) {
    return fail(status.error().message);
  }
  if (auto status = platform::motion::MotionActivityHistory(trails.value().motionActivities).save(motionPath);
      !status.ok()) {
    return fail(status.error().message);
  }
  char end[16];
  std::snprintf(end, sizeof end, "%04d-%02d-%02d", options.end.year, options.end.month, options.end.day);
  std::cout << nlohmann::ordered_json{{"store", storePath},
                                      {"samples", writer->written()},
                                      {"days", days},
                                      {"end", end},
                                      {"lockTrail", lockPath},
                                      {"lockEntries", trails.value().lockTrail.size()},
                                      {"motion", motionPath},
                                      {"motionActivities", trails.value().motionActivities.size()}}
                   .dump()
            << '\n';
  return 0;
}

const CommandRegistration registration{"health", [](CLI::App& parent) -> CommandAction {
  auto* command = parent.add_subcommand("health", "Fill a health store from files or with a generated sample");
  command->require_subcommand(1);

  struct Options {
    std::vector<std::string> files;
    std::string store;
    int days = 7;
    std::string end;
    std::uint64_t seed = 20260101;
    std::string lockTrail;
    std::string motion;
    bool force = false;
    // The leading `!` in the option's name below makes `--no-bundle-inference` store false here;
    // without that option, inference stays on.
    bool inferWatchBundle = true;
  };
  // `import` and `generate` can share this object because only one of them is parsed in a run.
  // Shared ownership keeps the fields alive from set-up, through parsing, until the action reads
  // them.
  auto options = std::make_shared<Options>();

  auto* import = command->add_subcommand(
      "import",
      "Import samples from JSON-lines files (our format) or the health app's XML export; prints a JSON summary");
  import->add_option("files", options->files, "Files to import")->required()->check(CLI::ExistingFile);
  import->add_option("--store", options->store, "The health store's database file (created when missing)")
      ->required();
  import->add_flag("!--no-bundle-inference", options->inferWatchBundle,
                   "Keep the XML export's watch samples without the health app's bundle identifier (by default "
                   "they are given it, the export naming none)");

  auto* generate = command->add_subcommand(
      "generate",
      "Write a deterministic, realistic sample of the N days up to today (or --end): watch heart rate, active "
      "energy, stand time, mindful sessions, staged sleep, and the phone's lock-state trail and motion history");
  generate->add_option("--days", options->days, "Number of days, the last one being --end")->required();
  generate->add_option("--store", options->store, "The health store's database file")->required();
  generate->add_option("--end", options->end, "The last day, YYYY-MM-DD (default: today)");
  generate->add_option("--seed", options->seed, "Seed of the sample (default 20260101)");
  generate->add_option("--lock-trail", options->lockTrail, "Lock-state trail file (default: STORE.locktrail.jsonl)");
  generate->add_option("--motion", options->motion, "Motion-activity history file (default: STORE.motion.jsonl)");
  generate->add_flag("--force", options->force, "Replace an existing store");

  return [options, import, generate]() -> int {
    if (import->parsed()) return runImport(options->files, options->store, options->inferWatchBundle);
    if (generate->parsed()) {
      return runGenerate(options->days, options->store, options->end, options->seed, options->lockTrail,
                         options->motion, options->force);
    }
    return fail("health: no subcommand given; see --help");
  };
}};

}  // namespace
}  // namespace nocterra::cli
