// velmora-cli: the window's commands without a window, on the same engine.
#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "velmora/version.h"

using namespace velmora::cli;

int main(int argc, char** argv) {
  // A write past a file-size limit then fails with EFBIG and is reported,
  // instead of the signal killing the program mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "Velmora concordancer: keyword-in-context concordances, pattern counts, "
      "collocates, frequency lists, dispersion plots and keyword lists of corpus files.",
      "velmora-cli"};
  app.set_version_flag("--version", std::string("velmora-cli ") + velmora::kVersion);
  app.require_subcommand(1, 1);

  std::vector<std::pair<CLI::App*, CommandRunner>> commands;
  auto add = [&](CommandRunner runner) {
    commands.emplace_back(app.get_subcommands({}).back(), std::move(runner));
  };
  add(registerQueryCommand(app));
  add(registerCountCommand(app));
  add(registerFreqlistCommand(app));
  add(registerColligateCommand(app));
  add(registerDispersionCommand(app));
  add(registerKeywordsCommand(app));
  add(registerMergeCommand(app));

  try {
    parseArguments(app, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "velmora-cli: " << e.what() << " (see velmora-cli --help)" << std::endl;
    return kExitUsage;
  }
  for (auto& [command, run] : commands) {
    if (command->parsed()) {
      try {
        return checkStandardOutput(run());
      } catch (const UsageError& e) {
        std::cerr << "velmora-cli: " << e.what() << " (see velmora-cli --help)" << std::endl;
        return kExitUsage;
      } catch (const std::bad_alloc&) {
        // The command's memory is freed by the unwinding; the message is
        // written without building a string all the same.
        std::cerr << "velmora-cli: out of memory while running " << command->get_name()
                  << "; nothing more was written" << std::endl;
        return kExitFailure;
      } catch (const std::exception& e) {
        // Out of memory and the like: one line and a failure, never an abort.
        reportError(e.what());
        return kExitFailure;
      }
    }
  }
  return kExitUsage;
}
