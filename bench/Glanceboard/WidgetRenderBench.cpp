// Drawing the widgets: one frame of each kind and family at scale 3, PNG included (target: under
// 5 ms a frame), and the peak memory of an `exthost widgets render` process that loads the
// plug-in, builds the report widget's timelines and renders its families (target: under 30 MB).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/Console.h"
#include "platform/extension/Extension.h"
#include "platform/ui/Host.h"
#include "platform/widgets/Widgets.h"

extern char** environ;

namespace {

namespace ui = platform::ui;
namespace widgets = platform::widgets;

struct Frame {
  std::string label;
  ui::View content;
  ui::WidgetFamily family;
};

// Each kind's first timeline entry in each of its families, over the sample week exthost writes.
const std::vector<Frame>& frames() {
  static const std::vector<Frame> all = [] {
    platform::console::setSink(std::make_shared<platform::console::SilentSink>());
    std::vector<Frame> list;
    auto module = platform::extension::ExtensionModule::load(GLANCEBOARD_MODULE);
    if (!module.ok()) return list;
    widgets::WidgetService service(module.value()->context().provided<widgets::WidgetBundleRegistration>().front());
    const auto bundle = service.bundle();
    for (const auto* widget : bundle.membersOf(widgets::MemberRole::widget)) {
      for (auto family : widget->families) {
        widgets::TimelineProviderContext context;
        context.family = family;
        context.isPreview = true;
        auto entry = service.placeholder(widget->kind, context);
        if (!entry.ok()) continue;
        list.push_back({widget->kind + "/" + ui::familyName(family), widget->content(entry.value()), family});
      }
    }
    return list;
  }();
  return all;
}

// range(1): 0 draws the whole picture at once, 64 in the bands of 64 rows `exthost widgets render` uses.
void RenderFrame(benchmark::State& state) {
  const auto& all = frames();
  if (static_cast<std::size_t>(state.range(0)) >= all.size()) {
    state.SkipWithError("no such frame");
    return;
  }
  const auto& frame = all[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(frame.label);
  ui::EnvironmentValues environment;
  environment.displayScale = 3;
  environment.set<ui::WidgetFamilyKey>(frame.family);
  const auto size = widgets::familySize(frame.family);
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    ui::ViewHost host(ui::WidgetContainer(frame.content), environment);
    host.update(size);
    png.clear();
    const auto bandRows = static_cast<int>(state.range(1));
    (void)(bandRows == 0 ? host.pngData(png, 3) : host.pngDataInBands(png, 3, bandRows));
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(RenderFrame)->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {0, 64}})->Unit(benchmark::kMillisecond);

void ExthostRenderPeakMemory(benchmark::State& state) {
  const auto out = std::filesystem::temp_directory_path() / ("widget-render-bench-" + std::to_string(getpid()));
  long peakKiB = 0;
  for (auto _ : state) {
    // The report widget, the largest: its timeline with the health query, both families.
    std::vector<std::string> words = {PEAK_MEMORY, EXTHOST, "widgets", "render", "--kind", "Glanceboard", "--mode",
                                      "fullColor", "--scheme", "dark", "--out", out.string()};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, PEAK_MEMORY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("exthost widgets render failed");
      return;
    }
    const auto last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
    peakKiB = std::stol(text.substr(last == std::string::npos ? 0 : last + 1));
  }
  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
  // Memory megabytes of 2^20 bytes, as `time` and `top` count them.
  state.counters["peak_MB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(ExthostRenderPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
