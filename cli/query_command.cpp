// velmora-cli query: the Query page's search, printed as hits (and, with the
// rendering, as the pane's saved text).
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli_common.h"
#include "commands.h"
#include "display_options.h"
#include "invocations.h"
#include "terminal_progress.h"
#include "velmora/commands/missing_tag_note.h"
#include "velmora/commands/query_run.h"
#include "velmora/hit_record.h"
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

// The hits format's records, written in the runs the search gives them in.
class HitWriter {
 public:
  void add(std::string_view text, std::size_t hits) {
    // In writes of a moderate size: the system takes them as fast as one
    // large one, and a file's pages are written back meanwhile.
    for (std::size_t at = 0; at < text.size(); at += kWriteSize) {
      const std::size_t size = std::min(kWriteSize, text.size() - at);
      std::fwrite(text.data() + at, 1, size, stdout);
    }
    m_count += hits;
  }
  std::size_t count() const { return m_count; }

 private:
  static constexpr std::size_t kWriteSize = std::size_t{1} << 16;
  std::size_t m_count = 0;
};

QueryInvocation queryInvocationOf(const CLI::App& command, QueryOptions options) {
  applyLastShortcutForm(command, options.literal, options.pos);
  rejectWithRaw(command, options.common, {"--literal", "--pos", "--modes"});
  validateCommonOptions(options.common);
  if (trim(options.expression).empty()) {
    throw UsageError("EXPR must not be empty");
  }
  requireOneOf("--format", options.format, {"hits", "plain", "rtf"});
  requireOneOf("--sort", options.sort, {"FILE", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"});
  if (options.fontSize < 9 || options.fontSize > 18) {
    throw UsageError("--font-size takes a number from 9 to 18");
  }
  QueryInvocation invocation{
      .common = options.common, .expression = options.expression, .format = options.format};
  QuerySettings& settings = invocation.settings;
  settings.expression = {.literal = options.literal, .pos = options.pos};
  settings.modes = parseModes(
      options.modes, options.common.raw ? DisplayModes{"BOTH", "BOTH", "BOTH"} : DisplayModes{});
  settings.sortType = options.sort;
  settings.caseSensitive = options.common.caseSensitive;
  settings.leftSpan = options.common.left;
  settings.rightSpan = options.common.right;
  settings.render = {.showFileNames = !options.noFileNames,
                     .displayInColor = options.format == "rtf",
                     .fontSize = options.fontSize};
  return invocation;
}

void addQueryOptions(CLI::App& command, QueryOptions& options) {
  addCommonOptions(command, options.common);
  command.add_flag("--literal", options.literal, "EXPR is a word sequence");
  command.add_flag("--pos", options.pos, "EXPR is a tag sequence");
  command.add_option("--modes", options.modes, "Display modes L,C,R (default POS,WORD,POS)");
  command.add_option("--sort", options.sort, "FILE, LEFT-R, CENTER-L, CENTER-R or RIGHT-L");
  command.add_option("--format", options.format, "hits, plain or rtf (default plain)");
  command.add_flag("--no-file-names", options.noFileNames, "Leave file names out");
  addCountOption(command, "--font-size", options.fontSize, "9 to 18 (default 11)");
  command.add_option("EXPR", options.expression, "The search expression")->required();
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
}

int runQueryCommand(QueryInvocation& invocation) {
  const QueryInvocation& options = invocation;
  QuerySettings& settings = invocation.settings;
  settings.keepHits = false;  // one run: nothing shows the hits again
  const bool streamed = options.format == "hits";
  HitWriter hits;
  std::optional<FormattedHitReceiver> formatted;
  if (streamed) {
    // The hits are written block by block as they are found: memory stays
    // that of the blocks in flight, however many hits the corpus holds.
    settings.receiver = &formatted.emplace(
        appendHitRecord, [&](std::string_view text, std::size_t count) { hits.add(text, count); });
  }
  const std::vector<std::string> files = resolveCorpus(options.common);

  TQuery engine;
  TerminalProgress progress;
  // The document is written as its blocks of lines are made: the output of
  // millions of lines is never held whole. A progress line shown on the
  // terminal is ended first.
  bool written = true;
  bool printed = false;
  settings.render.textSink = [&](std::string_view piece) {
    progress.finish();
    printed = true;
    written = writeStdout(piece) && written;
  };
  // A query that finds nothing names the tags the files never use.
  const MissingTagNote missingTags(settings, options.expression, options.common.separatorClass(),
                                   files);
  QueryRunResult result;
  try {
    result = runQuery(engine, files, options.expression, options.common.separatorClass(), settings,
                      progress);
  } catch (const std::bad_alloc&) {
    if (!printed && hits.count() == 0) {
      throw;  // nothing was printed, as the program's own message says
    }
    progress.finish();
    std::fflush(stdout);
    std::cerr << "velmora-cli: out of memory while running query; "
              << (streamed ? "the hits found" : "the lines rendered")
              << " before it were printed, the output is partial" << std::endl;
    return kExitFailure;
  }
  progress.finish();
  std::fflush(stdout);
  warnIfPatternInvalid(result.search.patternInvalid, result.search.patternError);
  if (!result.search.status.isOk()) {
    // The hits streamed so far stay printed: a script must know the output
    // is partial.
    reportError(
        result.search.status.message() +
        (hits.count() > 0 ? "; the hits found before it were printed, the output is partial" : ""));
    return kExitFailure;
  }
  if (!written || std::ferror(stdout) != 0) {
    reportError("cannot write the output");
    return kExitFailure;
  }
  if (const std::string note = missingTags.note(streamed ? hits.count() : result.hitCount);
      !note.empty()) {
    reportError("warning: " + note);
  }
  return kExitOk;
}

}  // namespace

CommandRunner registerQueryCommand(CLI::App& app) {
  auto options = std::make_shared<QueryOptions>();
  CLI::App* command = app.add_subcommand("query", "Keyword-in-context concordance of EXPR");
  addQueryOptions(*command, *options);
  return [options, command]() {
    QueryInvocation invocation = queryInvocationOf(*command, *options);
    return runQueryCommand(invocation);
  };
}

QueryInvocation parseQueryInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  QueryOptions options;
  CLI::App* command = app.add_subcommand("query");
  addQueryOptions(*command, options);
  parseArguments(app, arguments);
  return queryInvocationOf(*command, options);
}

}  // namespace velmora::cli
