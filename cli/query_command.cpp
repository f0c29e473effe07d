// velmora-cli query: the Query page's search, printed as hits (and, with the
// rendering, as the pane's saved text).
#include <algorithm>
#include <charconv>
#include <cstdint>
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
#include "merges.h"
#include "partial_output.h"
#include "terminal_progress.h"
#include "velmora/commands/missing_tag_note.h"
#include "velmora/commands/query_run.h"
#include "velmora/display_lines.h"
#include "velmora/highlight.h"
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
  int sample = 0;    // Default: 0, not given: every line
  std::string seed;  // Default: none; required with --sample
  // Each option's values in its own order; the groups are read from the parse.
  std::vector<std::string> highlights;
  std::vector<std::string> highlightColors;
  std::vector<std::string> highlightScopes;
  std::string searchCase;  // Default: "", as --case; "yes" or "no"
  std::string partial;     // Default: none; the file the partial result is written to
};

// A seed as velmora-cli takes numbers: decimal digits only, at most 2^64 - 1.
uint64_t parseSeed(const std::string& text) {
  uint64_t seed = 0;
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (!digits || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError("--seed takes a decimal number from 0 to 18446744073709551615");
  }
  return seed;
}

// The highlight groups in the order given: each --highlight starts one, and
// a --highlight-color or --highlight-scope after it sets its colour or scope.
std::vector<HighlightRequest> highlightsOf(const CLI::App& command, const QueryOptions& options) {
  const CLI::Option* expression = command.get_option("--highlight");
  const CLI::Option* color = command.get_option("--highlight-color");
  const CLI::Option* scope = command.get_option("--highlight-scope");
  std::size_t expressions = 0;
  std::size_t colors = 0;
  std::size_t scopes = 0;
  std::vector<HighlightRequest> requests;
  bool colorGiven = false;
  bool scopeGiven = false;
  for (const CLI::Option* given : command.parse_order()) {
    if (given == expression && expressions < options.highlights.size()) {
      requests.push_back({.expression = options.highlights[expressions++]});
      if (trim(requests.back().expression).empty()) {
        throw UsageError("--highlight needs an expression");
      }
      colorGiven = scopeGiven = false;
    } else if ((given == color && colors < options.highlightColors.size()) ||
               (given == scope && scopes < options.highlightScopes.size())) {
      const bool isColor = given == color;
      const char* name = isColor ? "--highlight-color" : "--highlight-scope";
      if (requests.empty() || (isColor ? colorGiven : scopeGiven)) {
        throw UsageError(std::string(name) + " belongs after its --highlight, once");
      }
      if (isColor) {
        requests.back().color = options.highlightColors[colors++];
        uint32_t rgb = 0;
        if (!parseHighlightColor(requests.back().color, rgb)) {
          throw UsageError(
              "--highlight-color takes a colour box name (red, navy, money green...) "
              "or #rrggbb, not '" +
              requests.back().color + "'");
        }
        colorGiven = true;
      } else {
        requests.back().scope = options.highlightScopes[scopes++];
        requireOneOf("--highlight-scope", requests.back().scope,
                     {"ALL", "LEFT", "CENTER", "RIGHT", "FILE"});
        scopeGiven = true;
      }
    }
  }
  return requests;
}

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
  const bool sampled = command.count("--sample") > 0;
  if (sampled != (command.count("--seed") > 0)) {
    throw UsageError("--sample and --seed go together");
  }
  if (sampled && options.sample < 1) {
    throw UsageError("--sample takes a number of lines from 1");
  }
  if (sampled && options.format == "hits") {
    throw UsageError("--sample draws from the rendered lines: not with --format hits");
  }
  QueryInvocation invocation{.common = options.common,
                             .expression = options.expression,
                             .format = options.format,
                             .highlights = highlightsOf(command, options)};
  if (!invocation.highlights.empty() && options.format != "rtf") {
    throw UsageError("--highlight marks the rich text: it needs --format rtf");
  }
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
  if (sampled) {
    settings.sample = SampleChoice{.count = static_cast<std::size_t>(options.sample),
                                   .seed = parseSeed(options.seed)};
  }
  invocation.searchCaseSensitive = searchCaseOf(options.searchCase, settings.caseSensitive);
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
  addCountOption(command, "--sample", options.sample,
                 "Print N lines drawn without replacement, in the sort (with --seed)");
  command.add_option("--seed", options.seed, "The sample's seed, a decimal 64-bit number");
  command
      .add_option("--highlight", options.highlights,
                  "Mark the matches of EXPR in the rich text; repeat for several")
      ->type_name("EXPR")
      ->allow_extra_args(false);
  command
      .add_option("--highlight-color", options.highlightColors,
                  "The colour of the --highlight before it: a colour box name or #rrggbb "
                  "(default red)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  command
      .add_option("--highlight-scope", options.highlightScopes,
                  "Where the --highlight before it marks: ALL, LEFT, CENTER, RIGHT or FILE "
                  "(default ALL)")
      ->type_name("SCOPE")
      ->allow_extra_args(false);
  command
      .add_option("--search-case", options.searchCase,
                  "yes or no: the search's own Case box, where the sorts' (--case) differs, "
                  "as after Change Mode (default: as --case)")
      ->type_name("yes|no");
  command.add_option("--partial", options.partial,
                     "Write this file list's partial result to FILE, for velmora-cli merge");
  command.add_option("EXPR", options.expression, "The search expression")->required();
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
}

// The rendered lines with the marks of every highlight, in order, written as
// the pane's rich-text Save writes them. A highlight that does not compile
// marks nothing, as in the window; one stopped by a limit fails the command.
Status writeHighlighted(QueryRunResult& result, const QueryInvocation& options,
                        const PieceSink& print) {
  const QuerySettings& settings = options.settings;
  const DisplayLines lines(std::move(result.view.rows), result.view.widths, settings.render,
                           settings.sortType == kSortCenterR);
  std::vector<MarkLayer> marks;
  int progressLine = 0;
  for (const HighlightRequest& request : options.highlights) {
    uint32_t rgb = 0;
    parseHighlightColor(request.color, rgb);
    const HighlightResult highlighted = highlightConcordance(
        lines, result.view.layout, request, rgb, !settings.caseSensitive, marks, progressLine);
    if (highlighted.status.code() == Status::Code::kInvalidPattern) {
      reportError("warning: the --highlight expression '" + request.expression +
                  "' does not compile; it marks nothing");
    } else if (!highlighted.status.isOk()) {
      return highlighted.status;
    }
  }
  lines.writeRichText(print, marks);
  return Status();
}

// The query's run; with --search-case, as Change Mode makes it: the hits of
// a search with that case, shown anew with the sorts' own. The hits format
// shows the search's hits as found.
QueryRunResult searchAndShow(TQuery& engine, const std::vector<std::string>& files,
                             QueryInvocation& invocation, Progress& progress) {
  QuerySettings& settings = invocation.settings;
  const std::string sepClass = invocation.common.separatorClass();
  if (invocation.searchCaseSensitive == settings.caseSensitive) {
    return runQuery(engine, files, invocation.expression, sepClass, settings, progress);
  }
  QuerySettings search = settings;
  search.caseSensitive = invocation.searchCaseSensitive;
  if (search.receiver != nullptr) {
    return runQuery(engine, files, invocation.expression, sepClass, search, progress);
  }
  search.keepHits = true;
  search.render.documentText = false;
  search.render.textSink = {};
  QueryRunResult searched =
      runQuery(engine, files, invocation.expression, sepClass, search, progress);
  if (!searched.search.status.isOk()) {
    return searched;
  }
  settings.changeMode = true;
  QueryRunResult shown =
      runQuery(engine, files, invocation.expression, sepClass, settings, progress);
  shown.search = std::move(searched.search);
  return shown;
}

// Writes the query's output for files, or, in Change Mode, for the engine's
// hits: the merge of partials gives the joined hits to the same writer.
int writeQueryOutput(TQuery& engine, const std::vector<std::string>& files,
                     QueryInvocation& invocation) {
  const QueryInvocation& options = invocation;
  QuerySettings& settings = invocation.settings;
  settings.keepHits = false;  // one run: nothing shows the hits again
  const bool streamed = options.format == "hits" && !settings.changeMode;
  HitWriter hits;
  std::optional<FormattedHitReceiver> formatted;
  if (streamed) {
    // The hits are written block by block as they are found: memory stays
    // that of the blocks in flight, however many hits the corpus holds.
    settings.receiver = &formatted.emplace(
        appendHitRecord, [&](std::string_view text, std::size_t count) { hits.add(text, count); });
  }
  TerminalProgress progress;
  // The document is written as its blocks of lines are made: the output of
  // millions of lines is never held whole. A progress line shown on the
  // terminal is ended first.
  bool written = true;
  bool printed = false;
  const auto print = [&](std::string_view piece) {
    progress.finish();
    printed = true;
    written = writeStdout(piece) && written;
  };
  const bool marked = !options.highlights.empty();
  if (marked) {
    // The marks are made on the lines whole, then written with them.
    settings.render.documentText = false;
  } else {
    settings.render.textSink = print;
  }
  // A query that finds nothing names the tags the files never use.
  const MissingTagNote missingTags(settings, options.expression, options.common.separatorClass(),
                                   files);
  QueryRunResult result;
  try {
    result = searchAndShow(engine, files, invocation, progress);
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
  if (marked && !result.view.rows.empty()) {
    if (const Status status = writeHighlighted(result, options, print); !status.isOk()) {
      reportError(status.message());
      return kExitFailure;
    }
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

int runQueryCommand(QueryInvocation& invocation) {
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  return writeQueryOutput(engine, files, invocation);
}

// The shard's hits in the order found, whatever the format: the merge writes
// them as hits or renders the joined list.
int writeQueryPartial(QueryInvocation& invocation, const PartialHeader& header,
                      const std::string& path) {
  QuerySettings& settings = invocation.settings;
  settings.keepHits = false;
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  return writeHitsPartial(path, header, [&](HitReceiver& receiver, Progress& progress) {
    settings.receiver = &receiver;
    QueryRunResult result = runQuery(engine, files, invocation.expression,
                                     invocation.common.separatorClass(), settings, progress);
    settings.receiver = nullptr;
    return std::move(result.search);
  });
}

}  // namespace

int mergeQueryPartials(std::vector<PartialReader>& partials) {
  QueryInvocation invocation =
      parseQueryInvocation(invocationArgumentsOf(partials.front().header()));
  if (invocation.format == "hits") {
    // The hits format is the hits in the order found: the shards' in turn.
    HitWriter hits;
    std::string records;
    for (PartialReader& partial : partials) {
      while (!partial.atEnd()) {
        appendHitRecord(partial.hit(), records);
        if (records.size() >= std::size_t{1} << 16) {
          hits.add(records, 0);
          records.clear();
        }
      }
    }
    hits.add(records, 0);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      reportError("cannot write the output");
      return kExitFailure;
    }
    return kExitOk;
  }
  TQuery engine;
  for (PartialReader& partial : partials) {
    while (!partial.atEnd()) {
      engine.Hits.push_back(partial.hit());
    }
    partial.releasePayload();  // the hits hold their own copies
  }
  invocation.settings.changeMode = true;
  return writeQueryOutput(engine, {}, invocation);
}

CommandRunner registerQueryCommand(CLI::App& app) {
  auto options = std::make_shared<QueryOptions>();
  CLI::App* command = app.add_subcommand("query", "Keyword-in-context concordance of EXPR");
  addQueryOptions(*command, *options);
  return [options, command]() {
    QueryInvocation invocation = queryInvocationOf(*command, *options);
    if (wantsPartial(*command, options->partial)) {
      return writeQueryPartial(invocation, partialHeaderOf(*command), options->partial);
    }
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
