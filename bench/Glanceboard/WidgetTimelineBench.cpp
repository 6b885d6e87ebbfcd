// The widget extension as the widget service drives it: loading the plug-in, and one timeline of
// each kind over the sample week with a year of heart rate in the health store (target: under
// 20 ms a timeline). `ExthostPeakMemory` runs `exthost widgets timeline` for every kind on the
// same data and reports the largest peak resident size of the process (target: under 30 MB, the
// platform's budget for a widget extension).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/extension/Extension.h"
#include "platform/health/HealthStore.h"
#include "platform/widgets/Widgets.h"
#include "platform/console/Console.h"
#include "tools/widget-fixture/WidgetFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kKinds = {"Sleep_Summary_Widget", "Sleep_Rings_Widget", "Sleep_Quality_Widget",
                                         "Sleep_Duration_Widget", "Glanceboard", "Start_Sleep_Widget",
                                         "Week_Rings_Widget"};

// A defaults directory with the sample week and a health database with a year of heart rate.
struct BenchData {
  fs::path directory;
  std::string healthPath;

  static BenchData& shared() {
    static BenchData data;
    return data;
  }

 private:
  BenchData() {
    platform::console::setSink(std::make_shared<platform::console::SilentSink>());
    std::string pattern = (fs::temp_directory_path() / "widget-bench-XXXXXX").string();
    directory = mkdtemp(pattern.data());
    platform::UserDefaults::setStorageDirectory(directory.string());
    const auto now = platform::currentClock().now();
    glanceboard::WidgetSharedStoreManager store(glanceboard::AppGroupUtils::sharedUserDefaults());
    glanceboard::fixture::writeSampleSuite(store, now);
    healthPath = (directory / "health.sqlite").string();
    auto health = platform::health::HealthStore::open(healthPath);
    if (health.ok()) {
      (void)glanceboard::fixture::writeSampleHeartRate(*health.value(), now, 365);
      platform::health::installDefaultStore(health.value());
    }
  }
  ~BenchData() {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
};

std::shared_ptr<platform::extension::ExtensionModule> loadModule() {
  auto module = platform::extension::ExtensionModule::load(GLANCEBOARD_MODULE);
  return module.ok() ? module.value() : nullptr;
}

void LoadPlugin(benchmark::State& state) {
  for (auto _ : state) {
    auto module = loadModule();
    if (!module) {
      state.SkipWithError("cannot load the plug-in");
      return;
    }
    benchmark::DoNotOptimize(module);
  }
}
BENCHMARK(LoadPlugin)->Unit(benchmark::kMillisecond);

void Timeline(benchmark::State& state) {
  (void)BenchData::shared();
  const auto& kind = kKinds.at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(kind);
  auto module = loadModule();
  if (!module) {
    state.SkipWithError("cannot load the plug-in");
    return;
  }
  platform::widgets::WidgetService service(
      module->context().provided<platform::widgets::WidgetBundleRegistration>().front());
  const auto bundle = service.bundle();
  platform::widgets::TimelineProviderContext context;
  context.family = bundle.widget(kind)->families.front();
  context.displaySize = platform::widgets::familySize(context.family);
  for (auto _ : state) {
    auto timeline = service.timeline(kind, context);
    if (!timeline.ok()) {
      state.SkipWithError(timeline.error().describe().c_str());
      return;
    }
    benchmark::DoNotOptimize(timeline);
  }
}
BENCHMARK(Timeline)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void ExthostPeakMemory(benchmark::State& state) {
  auto& data = BenchData::shared();
  long peakKiB = 0;
  for (auto _ : state) {
    for (const auto& kind : kKinds) {
      std::vector<std::string> words = {PEAK_MEMORY, EXTHOST,  "widgets", "timeline", "--kind", kind,
                                        "--defaults", data.directory.string(), "--health", data.healthPath};
      std::vector<char*> argv;
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      int out[2];
      if (pipe(out) != 0) {
        state.SkipWithError("no pipe");
        return;
      }
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_addclose(&actions, out[0]);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t child = 0;
      const int spawned = posix_spawn(&child, PEAK_MEMORY, &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      close(out[1]);
      if (spawned != 0) {
        close(out[0]);
        state.SkipWithError("cannot start exthost");
        return;
      }
      // exthost's JSON comes first; the helper's figure is the last line.
      std::string text;
      char buffer[4096];
      for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
      close(out[0]);
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError(("exthost failed for " + kind).c_str());
        return;
      }
      const auto lastLine = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
      peakKiB = std::max(peakKiB, std::stol(text.substr(lastLine == std::string::npos ? 0 : lastLine + 1)));
    }
  }
  // Memory megabytes of 2^20 bytes, as `time` and `top` count them.
  state.counters["peak_MB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(ExthostPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
