// velmora-cli dispersion: where the hits of a query fall, as the figures of
// each file and of the whole result, and optionally as the plot in SVG.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "display_options.h"
#include "invocations.h"
#include "merges.h"
#include "partial_output.h"
#include "terminal_progress.h"
#include "velmora/commands/dispersion_run.h"
#include "velmora/dispersion_plot.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora::cli {
namespace {

// Filled by CLI11 through the references given out in addDispersionOptions, and turned into a
// DispersionInvocation once parsing is done. Both file names use the empty string for not given.
struct DispersionOptions {
  CommonOptions common;
  std::string expression;
  bool literal = false;
  bool pos = false;
  std::string svg;      // Default: none; the file the plot is written to
  std::string partial;  // Default: none; the file the partial result is written to
};

// Gives the full run, the partial run and the merge the same checked settings. A bad value throws
// UsageError here, before a search starts or a file is written.
DispersionInvocation dispersionInvocationOf(const CLI::App& command, DispersionOptions options) {
  applyLastShortcutForm(command, options.literal, options.pos);
  rejectWithRaw(command, options.common, {"--literal", "--pos"});
  validateCommonOptions(options.common);
  if (trim(options.expression).empty()) {
    throw UsageError("EXPR must not be empty");
  }
  // The plot's file name travels with the invocation, so a merge that parses the stored arguments
  // again knows whether a plot was asked for. The partial's file name is left out, as only the
  // registered runner needs it.
  DispersionInvocation invocation{
      .common = options.common, .expression = options.expression, .svg = options.svg};
  QuerySettings& settings = invocation.settings;
  settings.expression = {.literal = options.literal, .pos = options.pos};
  settings.caseSensitive = options.common.caseSensitive;
  settings.leftSpan = options.common.left;
  settings.rightSpan = options.common.right;
  return invocation;
}

void addDispersionOptions(CLI::App& command, DispersionOptions& options) {
  addCommonOptions(command, options.common);
  command.add_flag("--literal", options.literal, "EXPR is a word sequence");
  command.add_flag("--pos", options.pos, "EXPR is a tag sequence");
  command.add_option("--svg", options.svg, "Also write the dispersion plot to this SVG file");
  command.add_option("--partial", options.partial,
                     "Write this file list's partial result to FILE, for velmora-cli merge");
  // Positionals are filled in the order they are added: with the arguments walk a.txt b.txt, walk
  // becomes EXPR and the two files become PATH.
  command.add_option("EXPR", options.expression, "The search expression")->required();
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
}

// Writes the plot, when asked for, and the table of files' figures.
int writeDispersionOutput(const DispersionInvocation& options,
                          const std::vector<FileDispersion>& files,
                          const DispersionMeasures& measures) {
  // The plot is written before the table, so when its file cannot be written the command fails
  // without having printed any figures.
  if (!options.svg.empty()) {
    // The title is trimmed for display; the search itself gets the expression as typed.
    const PlotStyle style{.title = trim(options.expression)};
    const std::string svg =
        dispersionSvg(buildDispersionPlot(files, measures, style), style.fontFamily);
    if (Status written = writeFileAtomically(options.svg, svg, WriteTarget::kUserOutput);
        !written.isOk()) {
      reportError(written.message());
      return kExitFailure;
    }
  }
  if (!writeStdout(dispersionTable(files, measures)) || std::fflush(stdout) != 0) {
    reportError("cannot write the output");
    return kExitFailure;
  }
  return kExitOk;
}

// Searches the corpus; a failure is reported and gives nothing to write.
std::optional<DispersionRunResult> runDispersionSearch(const DispersionInvocation& options) {
  const std::vector<std::string> files = resolveCorpus(options.common);
  TQuery engine;
  TerminalProgress progress;
  DispersionRunResult result =
      runDispersion(engine, files, options.expression, options.common.separatorClass(),
                    options.settings, progress);
  // The gauge is finished before the pattern warning or an error is reported. The warning does not
  // depend on the status, so it can appear for a search that succeeded as well as for one that
  // failed.
  progress.finish();
  warnIfPatternInvalid(result.search.patternInvalid, result.search.patternError);
  if (!result.search.status.isOk()) {
    reportError(result.search.status.message());
    return std::nullopt;
  }
  return result;
}

// The failure was already reported inside runDispersionSearch, so an empty result needs only the
// exit code.
int runDispersionCommand(const DispersionInvocation& options) {
  const std::optional<DispersionRunResult> result = runDispersionSearch(options);
  if (!result) {
    return kExitFailure;
  }
  return writeDispersionOutput(options, result->files, result->measures);
}

// The shard's per-file rows; the plot and the totals wait for the merge.
int writeDispersionPartial(const DispersionInvocation& options, const PartialHeader& header,
                           const std::string& path) {
  const std::optional<DispersionRunResult> result = runDispersionSearch(options);
  if (!result) {
    return kExitFailure;
  }
  PartialWriter partial(header);
  // The row count goes first because mergeDispersionPartials reads it to know how many rows
  // follow. The two functions must keep the same order of number and rows.
  partial.addNumber(result->files.size());
  for (const FileDispersion& row : result->files) {
    partial.addDispersionRow(row);
  }
  writePartialOrFail(partial, path);
  return kExitOk;
}

}  // namespace

CommandRunner registerDispersionCommand(CLI::App& app) {
  // The parser and the returned runner both use this record after the function has returned.
  // Capturing the shared pointer keeps it alive as long as the runner.
  auto options = std::make_shared<DispersionOptions>();
  CLI::App* command = app.add_subcommand(
      "dispersion",
      "Where the hits of EXPR fall: per file tokens, hits, per million; range, D, DP");
  addDispersionOptions(*command, *options);
  return [options, command]() {
    const DispersionInvocation invocation = dispersionInvocationOf(*command, *options);
    // Both branches get the same invocation, so a command line that is wrong for a full run is
    // refused for a partial one too.
    if (wantsPartial(*command, options->partial)) {
      return writeDispersionPartial(invocation, partialHeaderOf(*command), options->partial);
    }
    return runDispersionCommand(invocation);
  };
}

// Joins the shards' rows and measures them as one corpus. The settings come from the first
// partial's header, so partials must not be empty, and the files keep the order in which the
// partials are given.
int mergeDispersionPartials(std::vector<PartialReader>& partials) {
  const DispersionInvocation invocation =
      parseDispersionInvocation(invocationArgumentsOf(partials.front().header()));
  // The rows of the files in turn; each shard numbered its hits from 0.
  std::vector<FileDispersion> files;
  // Hits in the shards already read. If the first shard has 5 hits, a row of the second with
  // firstHit 2 becomes 7.
  std::size_t hitsBefore = 0;
  for (PartialReader& partial : partials) {
    const std::uint64_t rows = partial.number();
    std::size_t shardHits = 0;
    for (std::uint64_t i = 0; i < rows; ++i) {
      FileDispersion row = partial.dispersionRow();
      row.firstHit += hitsBefore;
      shardHits += row.hits();
      files.push_back(std::move(row));
    }
    // Added only after the whole shard is read, because firstHit already counts the earlier rows
    // of its own shard; adding row by row would count those twice.
    hitsBefore += shardHits;
  }
  // The measures are computed anew from all rows, as the partials carry none.
  return writeDispersionOutput(invocation, files, measureDispersion(files));
}

// Repeats the command's own registration on a private app, so arguments from a partial's header
// meet the same defaults and checks as a typed command line. The first argument must be the
// command's name.
DispersionInvocation parseDispersionInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  DispersionOptions options;
  CLI::App* command = app.add_subcommand("dispersion");
  addDispersionOptions(*command, options);
  parseArguments(app, arguments);
  return dispersionInvocationOf(*command, options);
}

}  // namespace velmora::cli
