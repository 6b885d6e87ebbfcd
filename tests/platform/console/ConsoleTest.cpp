/*
 * Checks that printLine hands each whole line to the sink installed at that moment, also from four
 * threads at once, and that leaving a ScopedSink puts the outer sink back.
 */
#include "platform/console/Console.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::console {
namespace {

TEST(Console, LinesGoToTheInstalledSinkWholeAndTheOldSinkComesBack) {
  auto outer = std::make_shared<CapturingSink>();
  ScopedSink outerScope(outer);
  {
    ScopedSink silenced(std::make_shared<SilentSink>());
    printLine("dropped");
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) printLine("thread " + std::to_string(t) + " line");
    });
  }
  for (auto& thread : threads) thread.join();
  printLine("\nstarts with a line feed");
  // 4 threads x 100 lines + the last one = 401; "dropped" went to the silent sink.
  ASSERT_EQ(outer->lines().size(), 401u);
  for (std::size_t i = 0; i < 400; ++i) {
    EXPECT_EQ(outer->lines()[i].size(), std::string("thread 0 line").size());
  }
  EXPECT_EQ(outer->lines().back(), "\nstarts with a line feed");
}

}  // namespace
}  // namespace platform::console
