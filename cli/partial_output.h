// What the commands share for `--partial FILE`: the settings a partial is
// named by, taken from the parsed command line, and the partial's writing.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "velmora/commands/partial_result.h"
#include "velmora/commands/search_run.h"
#include "velmora/hit_receiver.h"
#include "velmora/progress.h"

namespace velmora::cli {

// The header of command's partial: its name, this program's version and the
// settings as arguments that parse back to them (every option given, in the
// order given, but --threads, --memory, --temp and --partial, which change
// no output; then "--" and every positional but the corpus PATHs).
PartialHeader partialHeaderOf(const CLI::App& command);

// The arguments that parse a partial's settings back into its command's
// invocation, with a stand-in corpus that the merge never reads.
std::vector<std::string> invocationArgumentsOf(const PartialHeader& header);

// Whether command was given --partial; an empty FILE throws UsageError.
bool wantsPartial(const CLI::App& command, const std::string& path);

// Writes partial to path atomically. Throws CommandFailure with the system's
// message when it cannot be written.
void writePartialOrFail(const PartialWriter& partial, const std::string& path);

// A command's own search with receiver set to hear its hits; returns the
// search's outcome.
using ShardSearch = std::function<SearchRunResult(HitReceiver& receiver, Progress& progress)>;

// Writes the shard's hits, in the order search finds them, to the partial at
// path as they are found, so the shard's memory stays that of the blocks in
// flight. A failed search leaves no partial and gives exit 1 with its
// message; a partial that cannot be written throws CommandFailure.
int writeHitsPartial(const std::string& path, const PartialHeader& header,
                     const ShardSearch& search);

}  // namespace velmora::cli
