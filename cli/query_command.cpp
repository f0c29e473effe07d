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
  int sample = 0;       // Default: 0, not given: every line
  std::string seed;     // Default: none; required with --sample
  std::string partial;  // Default: none; the file the partial result is written to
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
  if (sampled) {
    settings.sample = SampleChoice{.count = static_cast<std::size_t>(options.sample),
                                   .seed = parseSeed(options.seed)};
  }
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
  command.add_option("--partial", options.partial,
                     "Write this file list's partial result to FILE, for velmora-cli merge");
  command.add_option("EXPR", options.expression, "The search expression")->required();
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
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
  settings.render.textSink = [&](std::string_view piece) {
    progress.finish();
    printed = true;
    written = writeStdout(piece) && written;
  };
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
  return kExitOk;
}

int runQueryCommand(QueryInvocation& invocation) {
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  return writeQueryOutput(engine, files, invocation);
}

// The shard's hits in the order found, whatever the format: the merge writes
// them as hits or renders the joined list. They go to the file as they are
// found, so the shard's memory stays that of the blocks in flight.
int writeQueryPartial(QueryInvocation& invocation, const PartialHeader& header,
                      const std::string& path) {
  struct SearchFailed {};  // ends the write: a failed search leaves no partial
  QuerySettings& settings = invocation.settings;
  settings.keepHits = false;
  const std::vector<std::string> files = resolveCorpus(invocation.common);
  TQuery engine;
  TerminalProgress progress;
  QueryRunResult result;
  Status written;
  try {
    written = writePartialFile(path, header, [&](const PieceSink& sink) {
      FormattedHitReceiver encoder(
          PartialWriter::appendHit,
          [&](std::string_view encoded, std::size_t /*hits*/) { sink(encoded); });
      settings.receiver = &encoder;
      result = runQuery(engine, files, invocation.expression, invocation.common.separatorClass(),
                        settings, progress);
      settings.receiver = nullptr;
      if (!result.search.status.isOk()) {
        throw SearchFailed{};
      }
    });
  } catch (const SearchFailed&) {
    progress.finish();
    warnIfPatternInvalid(result.search.patternInvalid, result.search.patternError);
    reportError(result.search.status.message() + "; no partial was written");
    return kExitFailure;
  }
  progress.finish();
  warnIfPatternInvalid(result.search.patternInvalid, result.search.patternError);
  if (!written.isOk()) {
    throw CommandFailure(written.message());
  }
  return kExitOk;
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
