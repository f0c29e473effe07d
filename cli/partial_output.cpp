/*
 * Records a command's settings in a partial's header, turns that header back into arguments for
 * the merge to parse, and writes the partials. The settings come from the parsed command line, so
 * a header can be made only after parsing. A hits partial is filled while its search runs: the
 * search feeds an encoder, which passes each encoded piece to the file's sink. Failures end as an
 * exit code or as an exception for main to report.
 */
#include "partial_output.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "cli_common.h"
#include "terminal_progress.h"
#include "velmora/version.h"

namespace velmora::cli {
namespace {

// Shards run with other threads, memory or folders thus keep equal arguments and an equal digest.
bool changesNoOutput(const std::string& name) {
  static constexpr std::array<std::string_view, 4> kNames{"--threads", "--memory", "--temp",
                                                          "--partial"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace

PartialHeader partialHeaderOf(const CLI::App& command) {
  PartialHeader header{.command = command.get_name(), .version = kVersion};
  std::vector<std::string>& arguments = header.arguments;
  arguments.push_back(command.get_name());
  // A flag is written once per time given, as "--case --case" counts; an
  // option with values gives them all at its first place in the order.
  std::set<const CLI::Option*> written;
  for (const CLI::Option* option : command.parse_order()) {
    const std::string name = option->get_name();
    if (option->get_positional() || changesNoOutput(name)) {
      continue;
    }
    if (option->get_expected_max() == 0) {
      arguments.push_back(name);
      continue;
    }
    if (!written.insert(option).second) {
      continue;
    }
    for (const std::string& value : option->results()) {
      // Joined by "=", a value that begins with a dash stays with its option.
      arguments.push_back(name + "=" + value);
    }
  }
  // Whatever follows is read as positional, even an expression such as "-x".
  arguments.emplace_back("--");
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional() && option->get_name() != "PATH") {
      for (const std::string& value : option->results()) {
        arguments.push_back(value);
      }
    }
  }
  // Taken last, to cover the positionals too: "query --threads 4 --sort FILE run corpus" gives
  // query, --sort=FILE, --, run.
  header.settingsDigest = PartialHeader::digestOf(arguments);
  return header;
}

std::vector<std::string> invocationArgumentsOf(const PartialHeader& header) {
  std::vector<std::string> arguments = header.arguments;
  // PATH is required, so the parse would fail without one; it goes last, after the command's other
  // positionals.
  arguments.emplace_back(".");
  return arguments;
}

bool wantsPartial(const CLI::App& command, const std::string& path) {
  // The count tells an option left out from one given an empty name.
  if (command.count("--partial") == 0) {
    return false;
  }
  if (path.empty()) {
    throw UsageError("--partial needs a file name");
  }
  return true;
}

void writePartialOrFail(const PartialWriter& partial, const std::string& path) {
  if (Status written = partial.writeTo(path); !written.isOk()) {
    throw CommandFailure(written.message());
  }
}

int writeHitsPartial(const std::string& path, const PartialHeader& header,
                     const ShardSearch& search) {
  struct SearchFailed {};  // ends the write: a failed search leaves no partial
  TerminalProgress progress;
  SearchRunResult searched;
  Status written;
  try {
    written = writePartialFile(path, header, [&](const PieceSink& sink) {
      FormattedHitReceiver encoder(
          PartialWriter::appendHit,
          [&](std::string_view encoded, std::size_t /*hits*/) { sink(encoded); });
      searched = search(encoder, progress);
      // Throwing is how the callback, which returns nothing, stops the write; searched is declared
      // outside it so the handler can still read the status.
      if (!searched.status.isOk()) {
        throw SearchFailed{};
      }
    });
  } catch (const SearchFailed&) {
    progress.finish();
    warnIfPatternInvalid(searched.patternInvalid, searched.patternError);
    reportError(searched.status.message() + "; no partial was written");
    return kExitFailure;
  }
  progress.finish();
  warnIfPatternInvalid(searched.patternInvalid, searched.patternError);
  if (!written.isOk()) {
    throw CommandFailure(written.message());
  }
  return kExitOk;
}

}  // namespace velmora::cli
