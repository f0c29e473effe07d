// velmora-cli count: the Count page's search and grouping, printed as the
// bytes of its saved list.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "display_options.h"
#include "invocations.h"
#include "merges.h"
#include "partial_output.h"
#include "terminal_progress.h"
#include "velmora/commands/count_run.h"
#include "velmora/count_rows.h"
#include "velmora/hit_receiver.h"
#include "velmora/text.h"

namespace velmora::cli {
namespace {

// CLI11 writes the parsed values straight into these fields, because addCountOptions hands it
// references to them. The record must therefore stay at one address until parsing ends;
// countInvocationOf then checks it and builds the settings.
struct CountOptions {
  CommonOptions common;
  std::string expression;
  bool literal = false;
  bool pos = false;
  std::string modes;           // Default: POS,POS,POS (BOTH,BOTH,BOTH for raw data)
  std::string sort = "Freq.";  // Default: "Freq."
  std::string searchCase;      // Default: "", as --case; "yes" or "no"
  std::string partial;         // Default: none; the file the partial result is written to
};

// Checks the parsed values and copies them into the settings, throwing UsageError before the
// corpus is resolved. options is a copy, so changes made here do not reach the record the parser
// filled.
CountInvocation countInvocationOf(const CLI::App& command, CountOptions options) {
  applyLastShortcutForm(command, options.literal, options.pos);
  rejectWithRaw(command, options.common, {"--literal", "--pos", "--modes"});
  validateCommonOptions(options.common);
  // Blanks alone count as empty, but any other expression is passed on as typed, outer blanks
  // included.
  if (trim(options.expression).empty()) {
    throw UsageError("EXPR must not be empty");
  }
  requireOneOf("--sort", options.sort, {"Freq.", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"});
  CountInvocation invocation{.common = options.common, .expression = options.expression};
  CountSettings& settings = invocation.settings;
  settings.expression = {.literal = options.literal, .pos = options.pos};
  settings.modes =
      parseModes(options.modes, options.common.raw ? DisplayModes{"BOTH", "BOTH", "BOTH"}
                                                   : DisplayModes{"POS", "POS", "POS"});
  settings.sortType = options.sort;
  settings.caseSensitive = options.common.caseSensitive;
  settings.leftSpan = options.common.left;
  settings.rightSpan = options.common.right;
  // Without --search-case this equals the grouping's case. With --search-case yes and a grouping
  // that ignores case the two differ, which sends writeCountOutput into its two-step branch.
  invocation.searchCaseSensitive = searchCaseOf(options.searchCase, settings.caseSensitive);
  return invocation;
}

void addCountOptions(CLI::App& command, CountOptions& options) {
  addCommonOptions(command, options.common);
  command.add_flag("--literal", options.literal, "EXPR is a word sequence");
  command.add_flag("--pos", options.pos, "EXPR is a tag sequence");
  command.add_option("--modes", options.modes, "Grouping modes L,C,R (default POS,POS,POS)");
  command.add_option("--sort", options.sort,
                     "Freq., LEFT-R, CENTER-L, CENTER-R or RIGHT-L (default Freq.)");
  command
      .add_option("--search-case", options.searchCase,
                  "yes or no: the search's own Case box, where the grouping's (--case) "
                  "differs, as after Change Mode (default: as --case)")
      ->type_name("yes|no");
  command.add_option("--partial", options.partial,
                     "Write this file list's partial result to FILE, for velmora-cli merge");
  // CLI11 fills positionals in the order they are added, so EXPR has to come before PATH: the
  // first bare argument is the expression and the rest are paths.
  command.add_option("EXPR", options.expression, "The search expression")->required();
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
}

// Writes the count's saved list for files, or, with settings.changeMode set,
// for the engine's hits: the merge of partials gives the joined hits to the
// same regrouping.
int writeCountOutput(TQuery& engine, const std::vector<std::string>& files,
                     CountInvocation& invocation) {
  // options and settings both refer into invocation, so a change made through settings also shows
  // through options.
  const CountInvocation& options = invocation;
  CountSettings& settings = invocation.settings;
  settings.keepHits = false;  // the saved list shows no hits
  const std::string sepClass = options.common.separatorClass();

  bool written = true;
  // Called for each piece of the saved list. The write comes first in the condition, so later
  // pieces are still tried after a failure, while written stays false once one piece has failed.
  settings.saveTo = [&written](std::string_view piece) { written = writeStdout(piece) && written; };

  TerminalProgress progress;
  CountRunResult result;
  // One run is enough when both cases agree. It is also enough for a merge, even if they differ:
  // the shards already searched with the search's case, and only the grouping is left to do.
  if (settings.changeMode || options.searchCaseSensitive == settings.caseSensitive) {
    result = runCount(engine, files, options.expression, sepClass, settings, progress);
  } else {
    // As Change Mode does: the hits of a search with the other case,
    // grouped anew with this one.
    CountSettings search = settings;
    search.caseSensitive = options.searchCaseSensitive;
    // The second run groups the hits held in engine, so the first has to leave them there.
    search.keepHits = true;
    search.saveTo = {};  // only the regrouping is written
    result = runCount(engine, files, options.expression, sepClass, search, progress);
    if (result.search.status.isOk()) {
      CountSettings regroup = settings;
      regroup.changeMode = true;
      // The second run overwrites result. The search's own record is set aside and put back, since
      // the pattern warning and the error message below are read from it.
      const SearchRunResult searched = std::move(result.search);
      result = runCount(engine, files, options.expression, sepClass, regroup, progress);
      result.search = searched;
    }
  }
  progress.finish();
  warnIfPatternInvalid(result.search.patternInvalid, result.search.patternError);
  if (!result.search.status.isOk()) {
    reportError(result.search.status.message());
    return kExitFailure;
  }
  if (!written) {
    reportError("cannot write the output");
    return kExitFailure;
  }
  return kExitOk;
}

int runCountCommand(CountInvocation& invocation) {
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  return writeCountOutput(engine, files, invocation);
}

// The shard's hits in the order found, searched with the search's own case
// (--search-case): the merge regroups the joined list as Change Mode does.
int writeCountPartial(CountInvocation& invocation, const PartialHeader& header,
                      const std::string& path) {
  // A copy, so that the search's case replaces the grouping's for this run only.
  CountSettings settings = invocation.settings;
  settings.caseSensitive = invocation.searchCaseSensitive;
  settings.keepHits = false;
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  return writeHitsPartial(path, header, [&](HitReceiver& receiver, Progress& progress) {
    // The hits go to the receiver that writeHitsPartial supplies, and no saveTo is set, so no list
    // is printed here.
    settings.receiver = &receiver;
    CountRunResult result = runCount(engine, files, invocation.expression,
                                     invocation.common.separatorClass(), settings, progress);
    // The receiver belongs to the caller of this callback, while settings lives on outside it;
    // clearing the pointer keeps it from dangling.
    settings.receiver = nullptr;
    return std::move(result.search);
  });
}

}  // namespace

CommandRunner registerCountCommand(CLI::App& app) {
  // Parsing happens after this function has returned, so the options live on the heap and the
  // returned runner shares their ownership.
  auto options = std::make_shared<CountOptions>();
  CLI::App* command = app.add_subcommand("count", "Patterns of EXPR's hits with their frequency");
  addCountOptions(*command, *options);
  return [options, command]() {
    // Built before the choice of output, so a partial run passes the same checks as a full one.
    CountInvocation invocation = countInvocationOf(*command, *options);
    if (wantsPartial(*command, options->partial)) {
      return writeCountPartial(invocation, partialHeaderOf(*command), options->partial);
    }
    return runCountCommand(invocation);
  };
}

// Rebuilds the command line from the first partial's header, so there must be at least one
// partial. Hits are appended in the order of partials, which is thus the order of the joined list.
int mergeCountPartials(std::vector<PartialReader>& partials) {
  CountInvocation invocation =
      parseCountInvocation(invocationArgumentsOf(partials.front().header()));
  TQuery engine;
  for (PartialReader& partial : partials) {
    while (!partial.atEnd()) {
      engine.Hits.push_back(partial.hit());
    }
    partial.releasePayload();  // the hits hold their own copies
  }
  // Makes writeCountOutput group the hits just loaded. The file list passed with it is empty, so a
  // search would have nothing to read.
  invocation.settings.changeMode = true;
  return writeCountOutput(engine, {}, invocation);
}

// Uses an app of its own with the same options as the real command, so defaults and checks cannot
// drift apart. Here the options can be local, because parsing ends before the function returns.
CountInvocation parseCountInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  CountOptions options;
  CLI::App* command = app.add_subcommand("count");
  addCountOptions(*command, options);
  parseArguments(app, arguments);
  return countInvocationOf(*command, options);
}

}  // namespace velmora::cli
