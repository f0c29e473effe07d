// velmora-cli keywords: the items of the target against a reference corpus
// or frequency list, one tab-separated row each with every keyword figure,
// then one summary line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "display_options.h"
#include "invocations.h"
#include "terminal_progress.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/keywords_run.h"
#include "velmora/commands/settings_files.h"

namespace velmora::cli {
namespace {

// Option values before checking. confidence and lambda stay text until parseSettings converts
// them, so an error can quote what was typed. reference and referenceList exclude each other,
// which keywordsInvocationOf enforces.
struct KeywordsOptions {
  CommonOptions common;
  std::string type = "WORD";
  int minFreq = 1;
  std::string minFreqIn = "either";
  std::string stoplist;  // Default: the default stop expression
  bool noStoplist = false;
  std::string sort = "LRC";
  std::string confidence = "0.95";
  bool noCorrection = false;
  std::string lambda = "1";
  std::vector<std::string> reference;
  std::string referenceList;
};

// Converts the options that need no file access. The parse helpers for type, side and sort column
// store their result in settings and return false for an unknown name, which becomes a UsageError
// here.
KeywordSettings parseSettings(const KeywordsOptions& options) {
  KeywordSettings settings;
  if (!parseKeywordItemType(options.type, settings.type)) {
    throw UsageError("--type takes WORD, POS or WORD and POS, not '" + options.type + "'");
  }
  // Tested after the type is parsed, since it compares the parsed value: with --raw only WORD is
  // accepted.
  if (options.common.raw && settings.type != KeywordItemType::kWord) {
    throw UsageError("--type " + options.type + " needs tagged data, not --raw");
  }
  if (!parseMinFrequencySide(options.minFreqIn, settings.minFrequencyIn)) {
    throw UsageError("--min-freq-in takes either, target, reference or both, not '" +
                     options.minFreqIn + "'");
  }
  settings.minFrequency = options.minFreq;
  if (!parseKeywordSortColumn(options.sort, settings.sort)) {
    throw UsageError("--sort takes a column name other than rank, not '" + options.sort + "'");
  }
  settings.confidence = static_cast<double>(parseDecimalNumber("--confidence", options.confidence));
  // The ends are excluded, so 0 and 1 are both refused. Writing the test as a negated range also
  // refuses a NaN, for which each comparison is false.
  if (!(settings.confidence > 0 && settings.confidence < 1)) {
    throw UsageError("--confidence takes a number between 0 and 1, not '" + options.confidence +
                     "'");
  }
  settings.lambda = static_cast<double>(parseDecimalNumber("--lambda", options.lambda));
  if (!(settings.lambda > 0)) {
    throw UsageError("--lambda takes a number above 0, not '" + options.lambda + "'");
  }
  // The command line has switches that turn things off, while the settings say what is on, so both
  // flags are inverted.
  settings.bonferroni = !options.noCorrection;
  settings.useStopList = !options.noStoplist;
  settings.sepClass = options.common.separatorClass();
  return settings;
}

// Runs the cheap checks before the file work: options first, then the stop list, then the target
// and the reference. A mistyped option is thus reported without waiting for the corpus to be
// resolved.
KeywordsInvocation keywordsInvocationOf(const KeywordsOptions& options) {
  validateCommonOptions(options.common);
  // Equal means both are missing or both are given, so this one test refuses either mistake.
  if (options.reference.empty() == options.referenceList.empty()) {
    throw UsageError("give either --reference PATH... or --reference-list FILE");
  }
  // parseSettings runs inside this initialiser, so its errors come before the stop list is read.
  KeywordsInvocation invocation{.common = options.common,
                                .settings = parseSettings(options),
                                .stopListFile = options.stoplist,
                                .referencePaths = options.reference};
  KeywordSettings& settings = invocation.settings;
  settings.stopExpression = stopExpressionOf(options.stoplist, settings.useStopList);
  settings.target = resolveCorpus(options.common);
  settings.referenceList = options.referenceList;
  if (!options.reference.empty()) {
    // The reference takes all of the target's common options and changes only the paths, so both
    // sides are resolved under the same options and their counts can be compared.
    CommonOptions reference = options.common;
    reference.paths = options.reference;
    settings.reference = resolveCorpus(reference);
    // Can only be tested once both path lists are resolved, because different arguments, such as a
    // folder and the files in it, may name the same files. A reference list is not compared with
    // the target.
    if (namesSameFiles(settings.target, settings.reference)) {
      throw UsageError("the reference names the same files as the target");
    }
  }
  return invocation;
}

// Builds the invocation itself, so a UsageError leaves this function before the gauge or any
// output starts. Failures of the run are reported here and give the failure exit code.
int runKeywordsCommand(const KeywordsOptions& options) {
  const KeywordsInvocation invocation = keywordsInvocationOf(options);
  const KeywordSettings& settings = invocation.settings;
  TerminalProgress progress;
  const KeywordResult result = runKeywords(settings, progress);
  progress.finish();
  if (!result.status.isOk()) {
    reportError(result.status.message());
    return kExitFailure;
  }
  // The table is built as one text after the run has succeeded, so a failed run prints no rows.
  if (!writeStdout(keywordTableText(result, settings)) || std::fflush(stdout) != 0) {
    reportError("cannot write the output");
    return kExitFailure;
  }
  return kExitOk;
}

// Binds each option to a field of options, which must stay in place until parsing is done. Shared
// by the real command and parseKeywordsInvocation, so a new option added here is known to both.
void addKeywordsOptions(CLI::App* command, KeywordsOptions* options) {
  addCommonOptions(*command, options->common);
  command->add_option("--type", options->type,
                      "Items counted: WORD, POS or WORD and POS (default WORD)");
  addCountOption(*command, "--min-freq", options->minFreq,
                 "Lowest frequency listed (default 1), on the side --min-freq-in names");
  command->add_option("--min-freq-in", options->minFreqIn,
                      "Where --min-freq applies: either, target, reference, both (default either)");
  command->add_option("--stoplist", options->stoplist,
                      "Stop-list file (default: the default stop expression)");
  command->add_flag("--no-stoplist", options->noStoplist, "Do not apply the stop list");
  command->add_option("--sort", options->sort,
                      "Column the rows are ordered by, descending (default LRC)");
  command->add_option("--confidence", options->confidence,
                      "Confidence of LRC's interval, two-sided (default 0.95)");
  command->add_flag("--no-correction", options->noCorrection,
                    "No Bonferroni correction of LRC's confidence for the rows listed");
  command->add_option("--lambda", options->lambda, "Simple Maths' constant (default 1)");
  command->add_option("--reference", options->reference, "Reference corpus files or folders");
  command->add_option("--reference-list", options->referenceList,
                      "Reference frequency list: a length-1 list file or item TAB frequency lines");
  // The target is the positional argument and is required. The two reference options are not
  // marked so, because exactly one of them is needed, and keywordsInvocationOf checks that.
  command->add_option("TARGET", options->common.paths, "Target corpus files or folders")
      ->required();
}

}  // namespace

CommandRunner registerKeywordsCommand(CLI::App& app) {
  // addKeywordsOptions keeps only a plain pointer to the record, so the runner's copy of the
  // shared pointer is what keeps it alive until the command has run.
  auto options = std::make_shared<KeywordsOptions>();
  CLI::App* command = app.add_subcommand(
      "keywords",
      "Keywords of the TARGET files against a reference corpus or frequency list: G2, "
      "Log Ratio, LRC, %DIFF, Simple Maths, range and DP per item");
  addKeywordsOptions(command, options.get());
  return [options] { return runKeywordsCommand(*options); };
}

// Gives the invocation without running the keyword comparison. The stop list and the corpus paths
// are still read from disk, so the files named in arguments have to be there.
KeywordsInvocation parseKeywordsInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  KeywordsOptions options;
  CLI::App* command = app.add_subcommand("keywords");
  addKeywordsOptions(command, &options);
  parseArguments(app, arguments);
  return keywordsInvocationOf(options);
}

}  // namespace velmora::cli
