// `nocterra reanalyze` on a log the exporter wrote gives the staging of the pairs it was written from.
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/RawSignalExporter.h"
#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/files/Files.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace nocterra {
namespace {

#ifdef NOCTERRA_TOOL

// The status is what pclose() returns, a wait status and not the exit code: zero means a normal
// exit with code 0, while an exit code of 1 appears as 256.
struct ToolRun {
  int status;
  std::string output;
};

ToolRun runTool(const std::string& command) {
  ToolRun result{0, ""};
  // The command passes through a shell, which is why callers put paths in single quotes. Standard
  // error is discarded so that the output can be parsed as JSON.
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  result.status = ::pclose(pipe);
  return result;
}

TEST(ReanalyzeCommandTest, ReproducesTheStagingOfTheExportedPairs) {
  // The process id keeps test processes running side by side out of each other's directory.
  const auto base = std::filesystem::path(::testing::TempDir()) / ("sonar-reanalyze-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  platform::files::setTemporaryDirectoryBase(base.string());
  ::setenv("TZ", "UTC", 1);
  // The TZ variable reaches the tool as a child process, this call the present one; both must read
  // the log's times in the same zone.
  platform::TimeZone::setCurrent(platform::TimeZone::gmt());
  platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());

  const platform::Date start(788999400.0);  // 2026-01-01 22:30 UTC
  std::vector<RegisteredSignal> signals;
  std::uint32_t state = 11;
  for (int i = 0; i < 3 * 3600 * 2; ++i) {
    // A generator with a fixed seed, relying on unsigned wrap-around, so every run sees the same
    // 21 600 signals.
    state = state * 1664525u + 1013904223u;
    const double t = 0.5 * i;
    const double burst = std::fmod(t, 2400.0) < 150.0 ? 30.0 : 0.0;
    // The top 12 bits give noise from 0 to 4.095; the bursts of 30 stand well above it for 150 s
    // in every 40 minutes.
    signals.push_back({start + t, 0.002 + burst + static_cast<double>(state >> 20) * 1e-3});
  }
  const RawSignalExporter exporter(start);
  exporter.exportSignal(signals);
  const std::string path = exporter.filePath().value();

  // Staged from the pairs in memory, whereas the tool sees only the exported file.
  const auto expected =
      AudioMotionStaging(signals, start).calculateSleepStages(signals.back().timestamp, start, 0.0);
  ASSERT_TRUE(expected.has_value());

  const ToolRun json = runTool(std::string(NOCTERRA_TOOL) + " reanalyze --json '" + path + "'");
  ASSERT_EQ(json.status, 0) << json.output;
  const auto document = platform::json::parse(json.output);
  ASSERT_TRUE(document.ok()) << json.output;
  const auto& entries = document.value()["entries"];
  ASSERT_EQ(entries.size(), expected->size());
  for (std::size_t i = 0; i < expected->size(); ++i) {
    // Exact equality: timestamps may lose nothing on their way through the log and the JSON.
    EXPECT_EQ(entries[i]["timestamp"].template get<double>(), (*expected)[i].timestamp.timeIntervalSinceReferenceDate()) << i;
    EXPECT_EQ(entries[i]["sleepStage"].template get<std::string>(), caseName((*expected)[i].sleepStage)) << i;
  }
  EXPECT_EQ(document.value()["signals"].template get<std::size_t>(), signals.size());

  const ToolRun text = runTool(std::string(NOCTERRA_TOOL) + " reanalyze '" + path + "'");
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.output.find("Stage totals:"), std::string::npos);

  // Under a name without the date the tool has to refuse the log, until --date supplies the day.
  std::filesystem::rename(path, base / "renamed.csv");
  EXPECT_NE(runTool(std::string(NOCTERRA_TOOL) + " reanalyze '" + (base / "renamed.csv").string() + "'").status, 0);
  EXPECT_EQ(runTool(std::string(NOCTERRA_TOOL) + " reanalyze --date 2026-01-01 '" + (base / "renamed.csv").string() + "'")
                .status,
            0);

  // Both overrides are process-wide and would otherwise leak into later tests.
  platform::files::setTemporaryDirectoryBase(std::nullopt);
  platform::TimeZone::setCurrent(std::nullopt);
  std::filesystem::remove_all(base);
}

#endif

}  // namespace
}  // namespace nocterra
