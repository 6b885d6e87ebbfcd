/*
 * Registers a `version` subcommand without options, whose action prints a fixed line and returns
 * 0.
 */
#include "tools/nocterra/Command.h"

#include <iostream>

namespace nocterra::cli {
namespace {

const CommandRegistration registration{"version", [](CLI::App& parent) -> CommandAction {
  parent.add_subcommand("version", "Print the tool's version");
  return [] {
    std::cout << "nocterra 0.1.0\n";
    return 0;
  };
}};

}  // namespace
}  // namespace nocterra::cli
