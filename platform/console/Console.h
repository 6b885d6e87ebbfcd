// The standard output of the engine and the extensions, through one sink a host can redirect.
//
// Stands in for the platform's `print`: the lines the system writes to standard output (progress
// lines, "creating file", a decoding error) go through `printLine`, which hands them to the
// installed sink. The default sink writes to standard output; a command-line tool can install a
// `SilentSink` so its own output stays readable, and a test a `CapturingSink` to read the lines.
// Every call is thread-safe and each line is written whole.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::console {

// Receives whole lines (without their final line feed). Called under the console's lock, so
// implementations need no locking of their own and must not print from inside `writeLine`.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void writeLine(std::string_view line) = 0;
};

// Writes each line and a line feed to standard output.
class StandardOutputSink final : public Sink {
 public:
  void writeLine(std::string_view line) override;
};

// Writes each line and a line feed to standard error: for a tool whose standard output is a document.
class StandardErrorSink final : public Sink {
 public:
  void writeLine(std::string_view line) override;
};

// Drops every line.
class SilentSink final : public Sink {
 public:
  void writeLine(std::string_view) override {}
};

// Keeps every line, for tests.
class CapturingSink final : public Sink {
 public:
  void writeLine(std::string_view line) override { lines_.emplace_back(line); }
  // The lines so far; read it when no other thread is printing.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Prints `text` followed by a line feed through the installed sink.
void printLine(std::string_view text);

// Installs `sink` (null: standard output) and returns the one installed before.
std::shared_ptr<Sink> setSink(std::shared_ptr<Sink> sink);

// Installs a sink for the lifetime of the scope, then puts the previous one back.
class ScopedSink {
 public:
  explicit ScopedSink(std::shared_ptr<Sink> sink) : previous_(setSink(std::move(sink))) {}
  ~ScopedSink() { setSink(previous_); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  std::shared_ptr<Sink> previous_;
};

}  // namespace platform::console
