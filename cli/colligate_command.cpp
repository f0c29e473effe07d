// velmora-cli colligate: the Colligate page's run, printed as the file that
// the page's "Save" writes for the table the run leaves.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "invocations.h"
#include "terminal_progress.h"
#include "velmora/cache_folder.h"
#include "velmora/collocate_edits.h"
#include "velmora/collocate_table.h"
#include "velmora/commands/colligate_run.h"
#include "velmora/query.h"
#include "velmora/stat.h"
#include "velmora/text.h"

namespace velmora::cli {
namespace {

// What the parser writes into, before any check. An empty mode text means "not given", so
// settingsOf can choose the default by --raw. A span of 0 may also be the user's own value, so
// settingsOf asks the parser whether the option was given.
struct ColligateOptions {
  CommonOptions common;
  std::string expression;
  std::string nodeMode;          // Default: Literal (Default with --raw)
  std::string collMode;          // Default: WORD (BOTH with --raw)
  int spanLeft = 0;              // Default: --left
  int spanRight = 0;             // Default: --right
  std::vector<std::string> min;  // FILTER VALUE; default: none
  // The edits' values, each option's in its own order; the command line's
  // order of them all is read from the parse.
  std::vector<std::string> deletes;
  std::vector<std::string> merges;
  std::vector<std::string> renames;
  std::vector<std::string> sorts;
};

// Position k here pairs with position k of values in editsOf. The static_assert there compares
// only the lengths, so a new order must be made in both places.
constexpr CollocateEditKind kEditKinds[] = {CollocateEditKind::kDelete, CollocateEditKind::kMerge,
                                            CollocateEditKind::kRename, CollocateEditKind::kSort};

// The edits in the order given on the command line.
std::vector<CollocateEdit> editsOf(const CLI::App& command, const ColligateOptions& options) {
  // Rebuilds one sequence from four lists: parse_order tells which option came next, and taken[k]
  // which of its values is next. For "--delete a --merge b,c=d --delete e" the result is delete a,
  // the merge, delete e. This needs one value per use of an option, which allow_extra_args(false)
  // in addColligateOptions ensures.
  const std::vector<std::string>* values[] = {&options.deletes, &options.merges, &options.renames,
                                              &options.sorts};
  static_assert(std::size(values) == std::size(kEditKinds));
  std::size_t taken[std::size(kEditKinds)] = {};
  std::vector<CollocateEdit> edits;
  for (const CLI::Option* given : command.parse_order()) {
    for (std::size_t k = 0; k < std::size(kEditKinds); ++k) {
      const std::string_view name = collocateEditOption(kEditKinds[k]);
      // The size test also keeps the read below inside the list. get_option throws for an unknown
      // name, so all four options must be registered on command.
      if (given != command.get_option(std::string(name)) || taken[k] >= values[k]->size()) {
        continue;
      }
      CollocateEdit edit;
      const Status status = parseCollocateEdit(kEditKinds[k], (*values[k])[taken[k]++], edit);
      if (!status.isOk()) {
        throw UsageError(status.message());
      }
      edits.push_back(std::move(edit));
    }
  }
  return edits;
}

// An exact comparison, case included: "word" is not "WORD". A template, as it is called with
// arrays of choices and with kMinFilterTexts.
template <typename Choices>
bool isOneOf(const std::string& text, const Choices& choices) {
  for (const std::string_view choice : choices) {
    if (text == choice) {
      return true;
    }
  }
  return false;
}

// Makes the run's settings from the parsed options. validateCommonOptions goes first because it
// sets the code page and proves that the filter compiles, which resolveCorpus relies on. Throws
// UsageError for a bad value and CommandFailure when the corpus cannot be resolved.
ColligateSettings settingsOf(const CLI::App& command, const ColligateOptions& options) {
  validateCommonOptions(options.common);
  rejectWithRaw(command, options.common, {"--node-mode", "--coll-mode"});
  if (trim(options.expression).empty()) {
    throw UsageError("EXPR must not be empty");
  }
  const bool raw = options.common.raw;
  ColligateSettings settings;
  settings.nodeMode = options.nodeMode.empty() ? (raw ? "Default" : "Literal") : options.nodeMode;
  settings.collMode = options.collMode.empty() ? (raw ? "BOTH" : "WORD") : options.collMode;
  if (!isOneOf(settings.nodeMode, std::array<std::string_view, 3>{"Default", "Literal", "POS"})) {
    throw UsageError("--node-mode must be Default, Literal or POS, not '" + settings.nodeMode +
                     "'");
  }
  if (!isOneOf(settings.collMode, std::array<std::string_view, 3>{"WORD", "POS", "BOTH"})) {
    throw UsageError("--coll-mode must be WORD, POS or BOTH, not '" + settings.collMode + "'");
  }
  // Asks the parser, not the value, whether the span was given: with --left 3, no --span-left
  // means 3, while "--span-left 0" means 0.
  const int spanLeft = command.count("--span-left") > 0 ? options.spanLeft : options.common.left;
  const int spanRight =
      command.count("--span-right") > 0 ? options.spanRight : options.common.right;
  // With --left 5, a left span of 5 passes and 6 is refused.
  if (spanLeft < 0 || spanRight < 0 || spanLeft > options.common.left ||
      spanRight > options.common.right) {
    throw UsageError("--span-left and --span-right take a number from 0 to --left and --right");
  }
  // Also reached without any span option, when --left and --right are both 0.
  if (spanLeft == 0 && spanRight == 0) {
    throw UsageError("--span-left and --span-right cannot both be 0");
  }
  if (!options.min.empty()) {
    // The size is tested first, so min[0] is read only when it exists.
    if (options.min.size() != 2 || !isOneOf(options.min[0], kMinFilterTexts)) {
      throw UsageError(
          "--min takes a filter (\"Min f(c)\", \"Min f(n,c)\", \"Min MI\", "
          "\"Min MI3\", \"Min Z-Score\", \"Min T-Score\", \"Min Log-log\", "
          "\"Min Log-Likelihood\") and a number");
    }
    settings.minFilter = options.min[0];
    settings.minValue = parseDecimalNumber("--min", trim(options.min[1]));
  }
  // Left until the checks above have passed, so a usage error found here costs no listing of
  // folders.
  settings.checkedFiles = resolveCorpus(options.common);
  settings.separatorClass = options.common.separatorClass();
  settings.rawText = raw;
  settings.caseSensitive = options.common.caseSensitive;
  settings.node = options.expression;
  // The collocation spans and the wider --left and --right travel in separate fields; the check
  // above keeps each span within its range.
  settings.leftSpan = spanLeft;
  settings.rightSpan = spanRight;
  settings.leftRangeNum = options.common.left;
  settings.rightRangeNum = options.common.right;
  return settings;
}

// Runs the command, applies the edits and prints the table. A bad edit found on the way throws
// UsageError instead of giving an exit code.
int runColligate(const ColligateInvocation& invocation) {
  ColligateSettings settings = invocation.settings;
  // One run: nothing reads the hits after their collocates (a merge joins
  // the hit lists the collocate tables keep of their own).
  settings.keepHits = false;
  // Only a merge needs the hit lists, so one merge among the edits keeps them for the whole run.
  settings.keepHitLists =
      std::any_of(invocation.edits.begin(), invocation.edits.end(),
                  [](const CollocateEdit& edit) { return edit.kind == CollocateEditKind::kMerge; });
  settings.countsCacheFolder = corpusCountsCacheFolder();
  // Both objects are handed to the command and must outlive it; stats is read again after the run
  // for the table and the printed counts.
  TStat stats;
  TQuery nodeEngine;
  ColligateCommand colligate(stats, nodeEngine);
  TerminalProgress progress;
  const ColligateRunResult result = colligate.run(settings, progress);
  progress.finish();
  warnIfPatternInvalid(result.patternInvalid, result.patternError);
  switch (result.end) {
    case ColligateEnd::kFailed:
      reportError(result.status.message());
      return kExitFailure;
    // No tokens or no hits is a success with nothing on standard output.
    case ColligateEnd::kNoTokens:
    case ColligateEnd::kNoHits:
      return kExitOk;
    case ColligateEnd::kTable:
      break;
  }
  if (result.leftOutCollocates > 0) {
    reportError("warning: " + leftOutCollocatesText(result.leftOutCollocates));
  }
  // result is const, so the edits work through this local, which is also what collocateFileText
  // prints afterwards.
  CollocateRows rows = result.rows;
  CollocateTableState table{
      rows,
      stats,
      result.params,
      {.N = stats.Counts.N, .Fn = stats.Counts.Fn, .Span = stats.Counts.Span}};
  // Some edits can be judged only against the finished table. Nothing has been printed yet at this
  // point, so a refused edit leaves standard output empty.
  if (const Status status = applyCollocateEdits(table, invocation.edits); !status.isOk()) {
    throw UsageError(status.message());
  }
  const std::string text = collocateFileText(rows, stats.Counts);
  // fwrite may only fill the buffer, so a full disk can show up first at the flush; both are
  // tested.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    reportError("cannot write the standard output");
    return kExitFailure;
  }
  return kExitOk;
}

// Used for the real command and for parseColligateInvocation, so both accept the same options. The
// parser writes through options, which must live until the parse is over.
void addColligateOptions(CLI::App* command, ColligateOptions* options) {
  addCommonOptions(*command, options->common);
  command->add_option("--node-mode", options->nodeMode,
                      "Default, Literal or POS (default Literal; Default with --raw)");
  command->add_option("--coll-mode", options->collMode,
                      "WORD, POS or BOTH (default WORD; BOTH with --raw)");
  addCountOption(*command, "--span-left", options->spanLeft,
                 "Left collocation span, at most --left (default --left)");
  addCountOption(*command, "--span-right", options->spanRight,
                 "Right collocation span, at most --right (default --right)");
  command->add_option("--min", options->min, "FILTER VALUE, e.g. \"Min MI\" 3 (default none)")
      ->expected(2)
      ->allow_extra_args(false);  // exactly two values, even when positionals follow
  // Without allow_extra_args(false) a list option goes on taking arguments, and "--delete ITEM
  // EXPR PATH" would lose EXPR and PATH to the deletes.
  command->add_option("--delete", options->deletes, "Delete the row of collocate ITEM")
      ->type_name("ITEM")
      ->allow_extra_args(false);
  command
      ->add_option("--merge", options->merges,
                   "Merge the rows ITEM,ITEM[,ITEM...] into one row named NAME")
      ->type_name("ITEMS=NAME")
      ->allow_extra_args(false);
  command->add_option("--rename", options->renames, "Rename collocate OLD to NEW")
      ->type_name("OLD=NEW")
      ->allow_extra_args(false);
  command
      ->add_option("--sort-rows", options->sorts,
                   "Sort the rows by the column of CAPTION, desc or asc, as a header click does")
      ->type_name("CAPTION=desc|asc")
      ->allow_extra_args(false);
  // Positionals fill in the order they are added: the first free argument is EXPR, the rest are
  // paths.
  command->add_option("EXPR", options->expression, "The node expression")->required();
  command->add_option("PATH", options->common.paths, "Corpus files or folders")->required();
}

}  // namespace

// The options live in a shared_ptr that the returned runner holds, since the parser writes to them
// after this function has returned. command belongs to app, so app must outlive the runner.
CommandRunner registerColligateCommand(CLI::App& app) {
  auto options = std::make_shared<ColligateOptions>();
  CLI::App* command =
      app.add_subcommand("colligate", "Collocates of the node EXPR with their association scores");
  addColligateOptions(command, options.get());
  // Settings and edits are worked out when the runner is called, which must be after the parse.
  // Braces evaluate left to right, so an error in the settings is thrown before one in the edits.
  return [command, options]() {
    return runColligate({.common = options->common,
                         .settings = settingsOf(*command, *options),
                         .edits = editsOf(*command, *options)});
  };
}

// Parses without running, on a parser of its own; arguments must begin with "colligate" for the
// options to be known. The checks in settingsOf still set the program's code page and any budgets
// given.
ColligateInvocation parseColligateInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  ColligateOptions options;
  CLI::App* command = app.add_subcommand("colligate");
  addColligateOptions(command, &options);
  parseArguments(app, arguments);
  return {.common = options.common,
          .settings = settingsOf(*command, options),
          .edits = editsOf(*command, options)};
}

}  // namespace velmora::cli
