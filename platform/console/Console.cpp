/*
 * Routes each printed line through one process-wide sink. Printing and swapping take the same
 * mutex, so a swap falls between two lines.
 */
#include "platform/console/Console.h"

#include <cstdio>

namespace platform::console {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<Sink> sink = std::make_shared<StandardOutputSink>();
};

State& state() {
  static auto* shared = new State();  // lives as long as the process: lines may come at exit
  return *shared;
}

}  // namespace

void StandardOutputSink::writeLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void StandardErrorSink::writeLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void printLine(std::string_view text) {
  auto& shared = state();
  std::lock_guard lock(shared.mutex);
  shared.sink->writeLine(text);
}

std::shared_ptr<Sink> setSink(std::shared_ptr<Sink> sink) {
  auto& shared = state();
  if (!sink) {
    // printLine dereferences the sink without a check, so null must become a real sink before it
    // is stored.
    sink = std::make_shared<StandardOutputSink>();
  }
  std::lock_guard lock(shared.mutex);
  // Afterwards the parameter holds the former sink, which the return passes to the caller.
  shared.sink.swap(sink);
  return sink;
}

}  // namespace platform::console
