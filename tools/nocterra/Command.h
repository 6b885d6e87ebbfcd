// The `nocterra` command-line host: each subcommand lives in its own cmd_*.cpp and registers
// itself here at start-up, so adding a command never edits a shared list.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace nocterra::cli {

// A subcommand's set-up adds one subcommand named as registered to `parent`, with its options, and returns the action to run when chosen.
// The action returns the process's exit status.
using CommandAction = std::function<int()>;
using CommandSetup = std::function<CommandAction(CLI::App& parent)>;

struct CommandRegistration {
  CommandRegistration(std::string name, CommandSetup setup);
};

struct RegisteredCommand {
  std::string name;
  CommandSetup setup;
};

// Every registered subcommand, sorted by name when read after start-up.
std::vector<RegisteredCommand>& registeredCommands();

// Writes `message` with the tool's prefix to standard error and returns exit status 1.
int fail(const std::string& message);

}  // namespace nocterra::cli
