// velmora-cli merge: the partials of an ordered split of one file list
// joined into exactly what the command writes for the whole list.
//
// How each command merges:
// - query --format hits: concatenation; the hits format is the hits in the
//   order found, so the shards' hits are written in turn.
// - query plain and rtf: a re-sort of the whole; the joined hits go to the
//   Query command's own projection, record sort and renderer (its Change
//   Mode), so the sort's ties and the line numbers are those of one list.
// - dispersion: concatenation of the per-file rows (each shard's hit
//   numbers moved past the hits before it); the totals, the measures and the
//   plot are recomputed from the joined rows by the command's own routines.
// - count: a regrouping of the whole; the joined hits go to the Count
//   command's own grouping and sort (its Change Mode), so the groups, their
//   order and ties are those of one list.
// colligate, freqlist and keywords write no partials yet.
//
// Partials given in another order than the corpus's are not detected: the
// output is then that of the whole list in the order the partials were given.
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "merges.h"
#include "velmora/version.h"

namespace velmora::cli {
namespace {

struct MergeOptions {
  std::vector<std::string> partials;
  CommonOptions resources;  // only --threads, --memory and --temp: the merge reads no corpus
};

int runMergeCommand(const MergeOptions& options) {
  // The merge's own workers and memory, checked as every command's; the
  // partials' settings, parsed next, name none of them.
  CommonOptions resources = options.resources;
  resources.paths = {"."};
  validateCommonOptions(resources);
  std::vector<PartialReader> partials;
  try {
    for (const std::string& path : options.partials) {
      partials.push_back(readPartial(path));
    }
    checkPartialsMatch(partials, kVersion);
  } catch (const PartialError& e) {
    throw UsageError(e.what());
  }
  const std::string& command = partials.front().header().command;
  int code = kExitOk;
  auto mergeWith = [&](int (*merge)(std::vector<PartialReader>&)) {
    try {
      code = merge(partials);
    } catch (const PartialError& e) {
      throw UsageError(e.what());
    }
  };
  if (command == "query") {
    mergeWith(mergeQueryPartials);
  } else if (command == "count") {
    mergeWith(mergeCountPartials);
  } else if (command == "dispersion") {
    mergeWith(mergeDispersionPartials);
  } else {
    throw UsageError(options.partials.front() + " is a partial of " + command +
                     ", which velmora-cli merge cannot join yet");
  }
  return code;
}

}  // namespace

CommandRunner registerMergeCommand(CLI::App& app) {
  auto options = std::make_shared<MergeOptions>();
  CLI::App* command = app.add_subcommand(
      "merge", "Join the partial results of an ordered split of one file list (in corpus order)");
  CommonOptions& resources = options->resources;
  addCountOption(*command, "--threads", resources.threads,
                 "Threads to work with, from 1 (default: the machine's cores)");
  command->add_option("--memory", resources.memory,
                      "Memory to keep within, e.g. 4G or 512M (default: a quarter of the "
                      "machine's, at least 1G)");
  command->add_option("--temp", resources.temp,
                      "Folder for what does not fit in memory (default: TMPDIR or /tmp)");
  command->add_option("FILE", options->partials, "Partial results, in corpus order")->required();
  return [options]() { return runMergeCommand(*options); };
}

}  // namespace velmora::cli
