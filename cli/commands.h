// The velmora-cli commands. Each registers its sub-command and returns the
// function that runs it once the command line has been parsed; the function
// returns the exit code and may throw UsageError.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace velmora::cli {

using CommandRunner = std::function<int()>;

CommandRunner registerQueryCommand(CLI::App& app);
CommandRunner registerCountCommand(CLI::App& app);
CommandRunner registerFreqlistCommand(CLI::App& app);
CommandRunner registerColligateCommand(CLI::App& app);
CommandRunner registerDispersionCommand(CLI::App& app);
CommandRunner registerKeywordsCommand(CLI::App& app);
CommandRunner registerMergeCommand(CLI::App& app);

}  // namespace velmora::cli
