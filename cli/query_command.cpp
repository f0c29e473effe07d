// velmora-cli query: the Query page's search, printed as hits (and, with the
// rendering, as the pane's saved text).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "display_options.h"
#include "velmora/commands/concordance_run.h"
#include "velmora/commands/search_run.h"
#include "velmora/query.h"
#include "velmora/text.h"

namespace velmora::cli {
namespace {

struct QueryOptions {
  CommonOptions common;
  std::string expression;
  bool literal = false;
  bool pos = false;
  std::string modes;  // Default: POS,WORD,POS (BOTH,BOTH,BOTH for raw data)
  std::string sort = "RIGHT-L";
  std::string format = "plain";
  bool noFileNames = false;
  int fontSize = 11;
};

void writeHits(const TArrResultStr& hits, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < hits.size(); ++i) {
    const TResultStr& hit = hits[i];
    out += hit.FileName;
    out += '\t';
    out += hit.Left;
    out += '\t';
    out += hit.Center;
    out += '\t';
    out += hit.Right;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int runQuery(QueryOptions& options) {
  validateCommonOptions(options.common);
  if (trim(options.expression).empty()) {
    throw UsageError("EXPR must not be empty");
  }
  requireOneOf("--format", options.format, {"hits", "plain", "rtf"});
  requireOneOf("--sort", options.sort, {"FILE", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"});
  if (options.fontSize < 9 || options.fontSize > 18) {
    throw UsageError("--font-size takes a number from 9 to 18");
  }
  const DisplayModes modes = parseModes(
      options.modes, options.common.raw ? DisplayModes{"BOTH", "BOTH", "BOTH"} : DisplayModes{});
  const bool rendered = options.format != "hits";
  const std::string sepClass = options.common.separatorClass();
  const std::string expr =
      PrepareExpression(options.expression, {.literal = options.literal, .pos = options.pos},
                        sepClass, options.common.left, options.common.right);
  const std::vector<std::string> files = resolveCorpus(options.common);

  TQuery engine;
  SearchRunHooks hooks = terminalProgressHooks();
  if (!rendered) {
    // Hits are printed file by file and then dropped, so memory stays that of one file.
    hooks.fileSearched = [&](std::size_t firstHit) {
      writeHits(engine.Hits, firstHit);
      engine.Hits.clear();
    };
  }
  const SearchRunResult result =
      RunSearch(engine, files, expr, sepClass, options.common.caseSensitive, options.common.left,
                options.common.right, false, hooks);
  bool written = true;
  if (rendered && result.status.isOk()) {
    // The pane as the Query page renders it; with no hits it stays empty.
    RenderSettings settings;
    settings.showFileNames = !options.noFileNames;
    settings.displayInColor = options.format == "rtf";
    settings.fontSize = options.fontSize;
    if (!engine.Hits.empty()) {
      TArrResultStr rows;
      TColumnWidths widths;
      TLineLayout layout;
      ProjectHits(modes.left, modes.center, modes.right, engine.Hits, rows, widths, sepClass);
      TArrResultStr().swap(engine.Hits);  // the rendering needs only the display records
      written = writeStdout(RenderConcordance(options.sort, widths, rows, layout,
                                              options.common.caseSensitive, settings));
    }
  }
  std::fflush(stdout);
  warnIfPatternInvalid(result.patternInvalid, result.patternError);
  if (!result.status.isOk()) {
    reportError(result.status.message());
    return kExitFailure;
  }
  if (!written || std::ferror(stdout) != 0) {
    reportError("cannot write the output");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

CommandRunner registerQueryCommand(CLI::App& app) {
  auto options = std::make_shared<QueryOptions>();
  CLI::App* command = app.add_subcommand("query", "Keyword-in-context concordance of EXPR");
  addCommonOptions(*command, options->common);
  command->add_flag("--literal", options->literal, "EXPR is a word sequence");
  command->add_flag("--pos", options->pos, "EXPR is a tag sequence");
  command->add_option("--modes", options->modes, "Display modes L,C,R (default POS,WORD,POS)");
  command->add_option("--sort", options->sort, "FILE, LEFT-R, CENTER-L, CENTER-R or RIGHT-L");
  command->add_option("--format", options->format, "hits, plain or rtf (default plain)");
  command->add_flag("--no-file-names", options->noFileNames, "Leave file names out");
  addCountOption(*command, "--font-size", options->fontSize, "9 to 18 (default 11)");
  command->add_option("EXPR", options->expression, "The search expression")->required();
  command->add_option("PATH", options->common.paths, "Corpus files or folders")->required();
  return [options, command]() {
    applyLastShortcutForm(*command, options->literal, options->pos);
    rejectWithRaw(*command, options->common, {"--literal", "--pos", "--modes"});
    return runQuery(*options);
  };
}

}  // namespace velmora::cli
