/*
 * Keeps the registry that command objects fill during static initialisation, and turns it into one
 * command line. main sorts the commands by name, lets each add its subcommand and options, parses,
 * and runs the action of the subcommand that was named. The action's result becomes the exit
 * status, while exceptions end as a message through fail.
 */
#include "tools/nocterra/Command.h"

#include "platform/console/Console.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace nocterra::cli {

std::vector<RegisteredCommand>& registeredCommands() {
  // Local to the function so that it is constructed on first use: registrations in other source
  // files may run before this file's own globals are initialised.
  static std::vector<RegisteredCommand> commands;
  return commands;
}

CommandRegistration::CommandRegistration(std::string name, CommandSetup setup) {
  registeredCommands().push_back({std::move(name), std::move(setup)});
}

int fail(const std::string& message) {
  std::cerr << "nocterra: " << message << '\n';
  return 1;
}

}  // namespace nocterra::cli

int main(int argc, char** argv) {
  using namespace nocterra::cli;
  CLI::App app{"nocterra: the sleep-analysis engine from the command line"};
  app.require_subcommand(1);

  auto commands = registeredCommands();
  std::sort(commands.begin(), commands.end(),
            [](const RegisteredCommand& a, const RegisteredCommand& b) { return a.name < b.name; });
  std::vector<CommandAction> actions;
  for (auto& command : commands) {
    // Setup adds the options, so it must precede parsing. actions[i] belongs to commands[i];
    // reordering either list afterwards would run the wrong command.
    actions.push_back(command.setup(app));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  // With --json the standard output is one document: the engine's own lines go to standard error.
  for (int i = 1; i < argc; ++i) {
    // The flag belongs to the subcommands, so main looks for it in the raw arguments.
    if (std::string_view(argv[i]) == "--json") {
      platform::console::setSink(std::make_shared<platform::console::StandardErrorSink>());
    }
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (app.got_subcommand(commands[i].name)) {
      try {
        return actions[i]();
      } catch (const std::exception& e) {
        return fail(e.what());
      }
    }
  }
  return fail("no command given; see --help");
}
