/*
 * Turns the settings of a run into the words of a velmora-cli command, and those words into one
 * line for a shell. Each builder starts with the command's name, adds the corpus options shared by
 * all, then its own options, and ends with the positionals. Values equal to a default are mostly
 * left out, so the defaults compared against here must stay the same as those of the command's
 * parser. corpusPathsStart walks such a list again to find the paths, which works because a value
 * stays inside its option's word, except after "--min". Nothing is kept between calls.
 */
#include "velmora/commands/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "velmora/code_page.h"

namespace velmora {
namespace {

// Values are written as --name=VALUE, so that a value that starts with "-"
// is never read as an option.
void addValue(std::vector<std::string>& arguments, std::string_view name,
              const std::string& value) {
  arguments.push_back(std::string(name) + "=" + value);
}

// Writes what differs from the defaults: separator "_", encoding "utf-8", five tokens on either
// side, case ignored, no filter. With left 5 and right 3 only "--right=3" appears. Commands
// without spans or case pass 5, 5 and false, so that none of those options is written.
void addCommon(std::vector<std::string>& arguments, const CorpusArguments& corpus, int left,
               int right, bool caseSensitive) {
  if (corpus.raw) {
    arguments.emplace_back("--raw");
  } else if (corpus.separators != std::vector<std::string>{"_"}) {
    // Once the list is not exactly the default, each separator is written, "_" included: "_" and
    // "/" give "--sep=_" and "--sep=/".
    for (const auto& separator : corpus.separators) {
      addValue(arguments, "--sep", separator);
    }
  }
  if (corpus.encoding != "utf-8") {
    addValue(arguments, "--encoding", corpus.encoding);
  }
  if (left != 5) {
    addValue(arguments, "--left", std::to_string(left));
  }
  if (right != 5) {
    addValue(arguments, "--right", std::to_string(right));
  }
  if (caseSensitive) {
    arguments.emplace_back("--case");
  }
  if (!corpus.filter.empty()) {
    addValue(arguments, "--filter", corpus.filter);
  }
}

// The shortcut form and the modes: the controls raw data disables are left out then.
void addExpressionForm(std::vector<std::string>& arguments, const CorpusArguments& corpus,
                       const ExpressionSettings& expression, const DisplayModes& modes,
                       const DisplayModes& defaultModes) {
  if (corpus.raw) {
    return;
  }
  // Literal wins when both flags are set, so at most one of the two options is written.
  if (expression.literal) {
    arguments.emplace_back("--literal");
  } else if (expression.pos) {
    arguments.emplace_back("--pos");
  }
  // One differing mode writes all three, since the value is read by position. For a count, whose
  // defaults are all POS, a left mode of WORD gives "--modes=WORD,POS,POS".
  if (modes.left != defaultModes.left || modes.center != defaultModes.center ||
      modes.right != defaultModes.right) {
    addValue(arguments, "--modes", modes.left + "," + modes.center + "," + modes.right);
  }
}

// EXPR and the paths; after "--" when one of them starts with "-".
void addPositionals(std::vector<std::string>& arguments, const std::string& expression,
                    const std::vector<std::string>& paths) {
  // An empty word is not dashed; the test for it also keeps word[0] from being read as an option's
  // dash.
  const auto dashed = [](const std::string& word) { return !word.empty() && word[0] == '-'; };
  if (dashed(expression) || std::any_of(paths.begin(), paths.end(), dashed)) {
    arguments.emplace_back("--");
  }
  // The expression goes before the paths; corpusPathsStart counts on that order when it skips one
  // word to reach them.
  arguments.push_back(expression);
  arguments.insert(arguments.end(), paths.begin(), paths.end());
}

}  // namespace

// Names the folder alone when that stands for the same files, and otherwise lists the checked
// files one by one. Only the paths are filled in; the other fields keep their initial values for
// the caller to set.
CorpusArguments corpusArgumentsOf(const std::string& folder, const std::vector<CorpusFile>& files) {
  CorpusArguments corpus;
  std::vector<CorpusFile> listed;
  // all_of is true for an empty list, which is why the condition below asks for files as well.
  const bool allChecked =
      std::all_of(files.begin(), files.end(), [](const CorpusFile& file) { return file.checked; });
  const auto sameNames = [&] {
    return std::equal(files.begin(), files.end(), listed.begin(), listed.end(),
                      [](const CorpusFile& a, const CorpusFile& b) { return a.name == b.name; });
  };
  // The order matters: the folder is listed only if every file is checked, and sameNames reads the
  // list which that call fills. The names must match in number and order, so a file added to the
  // folder since, or another order, falls back to the explicit paths.
  if (allChecked && !files.empty() && listCorpusFolder(folder, "", listed).isOk() && sameNames()) {
    corpus.paths = {folder};
  } else {
    corpus.paths = checkedPaths(folder, files);
  }
  return corpus;
}

std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings) {
  return queryArguments(corpus, expression, settings, {});
}

namespace {

// searchCase: the case of the search when it differs from the sorts'.
std::vector<std::string> queryArgumentsWith(const CorpusArguments& corpus,
                                            const std::string& expression,
                                            const QuerySettings& settings,
                                            const std::vector<HighlightRequest>& highlights,
                                            std::optional<bool> searchCase) {
  // The shared case flag here is that of the sorts; a search with another case adds its own option
  // further down.
  std::vector<std::string> arguments{"query"};
  addCommon(arguments, corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive);
  addExpressionForm(arguments, corpus, settings.expression, settings.modes, DisplayModes{});
  if (settings.sortType != "RIGHT-L") {
    addValue(arguments, "--sort", settings.sortType);
  }
  if (settings.render.displayInColor) {
    addValue(arguments, "--format", "rtf");
  }
  if (!settings.render.showFileNames) {
    arguments.emplace_back("--no-file-names");
  }
  if (settings.render.fontSize != 11) {
    addValue(arguments, "--font-size", std::to_string(settings.render.fontSize));
  }
  // Count and seed are written together and without a default, so the command states the seed
  // along with the size of the sample.
  if (settings.sample) {
    addValue(arguments, "--sample", std::to_string(settings.sample->count));
    addValue(arguments, "--seed", std::to_string(settings.sample->seed));
  }
  // Highlights are written only for coloured output. Colour and scope come right after their own
  // "--highlight", as neither names the expression it belongs to; keep the three together when
  // adding options.
  if (settings.render.displayInColor) {
    for (const HighlightRequest& highlight : highlights) {
      addValue(arguments, "--highlight", highlight.expression);
      if (highlight.color != "red") {
        addValue(arguments, "--highlight-color", highlight.color);
      }
      if (highlight.scope != "ALL") {
        addValue(arguments, "--highlight-scope", highlight.scope);
      }
    }
  }
  // Both answers are spelled out because "--case" can only switch case on. Sorts that heed case
  // over a search that does not give "--case" and "--search-case=no".
  if (searchCase) {
    addValue(arguments, "--search-case", *searchCase ? "yes" : "no");
  }
  addPositionals(arguments, expression, corpus.paths);
  return arguments;
}

// The case of search where it differs from caseSensitive.
std::optional<bool> differingCase(const SearchArguments& search, bool caseSensitive) {
  // Empty when both agree, so that the single "--case" rule covers the search too.
  return search.caseSensitive != caseSensitive ? std::optional(search.caseSensitive) : std::nullopt;
}

}  // namespace

std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings,
                                        const std::vector<HighlightRequest>& highlights) {
  return queryArgumentsWith(corpus, expression, settings, highlights, std::nullopt);
}

// Writes the command for a search already described by its own arguments: its form and spans
// replace those of the settings, while the settings' case still rules the sorts. The caller's
// settings are left untouched, as the changes go into a copy.
std::vector<std::string> queryArguments(const SearchArguments& search,
                                        const QuerySettings& settings,
                                        const std::vector<HighlightRequest>& highlights) {
  QuerySettings both = settings;
  both.expression = search.form;
  both.leftSpan = search.leftSpan;
  both.rightSpan = search.rightSpan;
  return queryArgumentsWith(search.corpus, search.expression, both, highlights,
                            differingCase(search, settings.caseSensitive));
}

namespace {

// searchCase: the case of the search when it differs from the grouping's.
std::vector<std::string> countArgumentsWith(const CorpusArguments& corpus,
                                            const std::string& expression,
                                            const CountSettings& settings,
                                            std::optional<bool> searchCase) {
  std::vector<std::string> arguments{"count"};
  addCommon(arguments, corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive);
  // A count starts from POS in all three places, unlike a query, so the same modes can be left out
  // of one command and written in the other.
  addExpressionForm(arguments, corpus, settings.expression, settings.modes,
                    DisplayModes{"POS", "POS", "POS"});
  if (settings.sortType != "Freq.") {
    addValue(arguments, "--sort", settings.sortType);
  }
  if (searchCase) {
    addValue(arguments, "--search-case", *searchCase ? "yes" : "no");
  }
  addPositionals(arguments, expression, corpus.paths);
  return arguments;
}

}  // namespace

std::vector<std::string> countArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const CountSettings& settings) {
  return countArgumentsWith(corpus, expression, settings, std::nullopt);
}

// As for a query, the search supplies the form and spans, and the settings' case is the one for
// grouping.
std::vector<std::string> countArguments(const SearchArguments& search,
                                        const CountSettings& settings) {
  CountSettings both = settings;
  both.expression = search.form;
  both.leftSpan = search.leftSpan;
  both.rightSpan = search.rightSpan;
  return countArgumentsWith(search.corpus, search.expression, both,
                            differingCase(search, settings.caseSensitive));
}

std::vector<std::string> colligateArguments(const CorpusArguments& corpus,
                                            const ColligateSettings& settings) {
  return colligateArguments(corpus, settings, {});
}

std::vector<std::string> colligateArguments(const CorpusArguments& corpus,
                                            const ColligateSettings& settings,
                                            const std::vector<CollocateEdit>& edits) {
  std::vector<std::string> arguments{"colligate"};
  // "--left" and "--right" take the context widths, not the spans in which collocates are counted.
  addCommon(arguments, corpus, settings.leftRangeNum, settings.rightRangeNum,
            settings.caseSensitive);
  if (!corpus.raw) {
    if (settings.nodeMode != "Literal") {
      addValue(arguments, "--node-mode", settings.nodeMode);
    }
    if (settings.collMode != "WORD") {
      addValue(arguments, "--coll-mode", settings.collMode);
    }
  }
  // A span is written only where it differs from its context width. Width 5 with span 3 gives just
  // "--span-left=3"; width 8 with span 8 gives just "--left=8".
  if (settings.leftSpan != settings.leftRangeNum) {
    addValue(arguments, "--span-left", std::to_string(settings.leftSpan));
  }
  if (settings.rightSpan != settings.rightRangeNum) {
    addValue(arguments, "--span-right", std::to_string(settings.rightSpan));
  }
  if (settings.minFilter != "None") {
    // Two values: never in the --name=VALUE form, and a value is never
    // negative text that could pass for an option ("-0.5" is written so).
    arguments.insert(arguments.end(),
                     {"--min", settings.minFilter, exactDecimal(settings.minValue)});
  }
  // Edits keep their order, and an edit with several values repeats its option once for each.
  for (const CollocateEdit& edit : edits) {
    for (const std::string& value : collocateEditValues(edit)) {
      addValue(arguments, collocateEditOption(edit.kind), value);
    }
  }
  addPositionals(arguments, settings.node, corpus.paths);
  return arguments;
}

std::vector<std::string> dispersionArguments(const CorpusArguments& corpus,
                                             const std::string& expression,
                                             const QuerySettings& settings) {
  std::vector<std::string> arguments{"dispersion"};
  addCommon(arguments, corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive);
  // The default modes are passed on both sides of the comparison, so "--modes" is never written
  // here, whatever the settings hold.
  addExpressionForm(arguments, corpus, settings.expression, DisplayModes{}, DisplayModes{});
  addPositionals(arguments, expression, corpus.paths);
  return arguments;
}

std::vector<std::string> freqListArguments(const CorpusArguments& corpus,
                                           const FreqListSettings& settings,
                                           const std::string& outFolder,
                                           const std::string& stopListFile) {
  std::vector<std::string> arguments{"freqlist"};
  addCommon(arguments, corpus, 5, 5, false);
  addValue(arguments, "--out", outFolder);
  std::string types;
  // Joins the chosen names with commas, in the fixed order of the calls below: words and tags give
  // "WORD,POS".
  const auto addType = [&types](bool chosen, const char* name) {
    if (chosen) {
      types += (types.empty() ? "" : ",") + std::string(name);
    }
  };
  addType(settings.types.word, "WORD");
  addType(settings.types.pos, "POS");
  addType(settings.types.wordAndPos, "WORD and POS");
  addType(settings.types.wordByPos, "WORD by POS");
  addType(settings.types.posByWord, "POS by WORD");
  if (types != "WORD") {
    addValue(arguments, "--types", types);
  }
  std::string lengths;
  // Lengths keep the order of the settings: 1, 2 and 3 become "1,2,3", while 1 alone is the
  // default and is left out.
  for (const int length : settings.clusterLengths) {
    lengths += (lengths.empty() ? "" : ",") + std::to_string(length);
  }
  if (lengths != "1") {
    addValue(arguments, "--lengths", lengths);
  }
  if (settings.order != "Freq.") {
    addValue(arguments, "--order", settings.order);
  }
  if (settings.groupOrder != "Freq.") {
    addValue(arguments, "--group-order", settings.groupOrder);
  }
  if (settings.minFrequency != 1) {
    addValue(arguments, "--min-freq", std::to_string(settings.minFrequency));
  }
  // Three cases: no stop list, a named file, or a stop list in use without a file name, which
  // writes neither option.
  if (!settings.useStopList) {
    arguments.emplace_back("--no-stoplist");
  } else if (!stopListFile.empty()) {
    addValue(arguments, "--stoplist", stopListFile);
  }
  // Every PATH is a positional of its own: after "--" when one starts with "-".
  const auto dashed = [](const std::string& word) { return !word.empty() && word[0] == '-'; };
  if (std::any_of(corpus.paths.begin(), corpus.paths.end(), dashed)) {
    arguments.emplace_back("--");
  }
  arguments.insert(arguments.end(), corpus.paths.begin(), corpus.paths.end());
  return arguments;
}

namespace {

// The shortest plain decimal that reads back as the double value.
std::string doubleDecimal(double value) {
  char text[128];
  // Tries one more decimal each time until the text reads back as the same double: 0.05 gives "0",
  // then "0.1", then "0.05" and stops. Fixed notation keeps exponents out. If none matches, the
  // text with 40 decimals is returned.
  for (int digits = 0; digits <= 40; ++digits) {
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    if (std::strtod(text, nullptr) == value) {
      break;
    }
  }
  return text;
}

std::string_view minFrequencySideName(MinFrequencySide side) {
  switch (side) {
    case MinFrequencySide::kTarget:
      return "target";
    case MinFrequencySide::kReference:
      return "reference";
    case MinFrequencySide::kBoth:
      return "both";
    case MinFrequencySide::kEither:
      // Leaves the switch for the return below, so that a value outside the enumeration also
      // yields a name.
      break;
  }
  return "either";
}

}  // namespace

std::vector<std::string> keywordsArguments(const CorpusArguments& corpus,
                                           const KeywordSettings& settings,
                                           const std::vector<std::string>& referencePaths,
                                           const std::string& stopListFile) {
  std::vector<std::string> arguments{"keywords"};
  addCommon(arguments, corpus, 5, 5, false);
  if (settings.type != KeywordItemType::kWord) {
    addValue(arguments, "--type", std::string(keywordItemTypeName(settings.type)));
  }
  if (settings.minFrequency != 1) {
    addValue(arguments, "--min-freq", std::to_string(settings.minFrequency));
  }
  if (settings.minFrequencyIn != MinFrequencySide::kEither) {
    addValue(arguments, "--min-freq-in",
             std::string(minFrequencySideName(settings.minFrequencyIn)));
  }
  if (!settings.useStopList) {
    arguments.emplace_back("--no-stoplist");
  } else if (!stopListFile.empty()) {
    addValue(arguments, "--stoplist", stopListFile);
  }
  if (settings.sort != KeywordColumn::kLRC) {
    addValue(arguments, "--sort", std::string(keywordColumnName(settings.sort)));
  }
  if (settings.confidence != 0.95) {
    addValue(arguments, "--confidence", doubleDecimal(settings.confidence));
  }
  if (!settings.bonferroni) {
    arguments.emplace_back("--no-correction");
  }
  if (settings.lambda != 1) {
    addValue(arguments, "--lambda", doubleDecimal(settings.lambda));
  }
  // A reference list takes precedence: the reference paths are then not written at all, and the
  // test for "--" below repeats this condition.
  if (!settings.referenceList.empty()) {
    addValue(arguments, "--reference-list", settings.referenceList);
  } else {
    for (const std::string& path : referencePaths) {
      addValue(arguments, "--reference", path);
    }
  }
  // The targets are positionals, after "--" when one starts with "-" and
  // always after reference paths: "--reference" takes every path up to the
  // next option.
  const auto dashed = [](const std::string& word) { return !word.empty() && word[0] == '-'; };
  if ((settings.referenceList.empty() && !referencePaths.empty()) ||
      std::any_of(corpus.paths.begin(), corpus.paths.end(), dashed)) {
    arguments.emplace_back("--");
  }
  arguments.insert(arguments.end(), corpus.paths.begin(), corpus.paths.end());
  return arguments;
}

// Gives the index of the first corpus path, or the list's length if there is none. For colligate,
// --min, a filter, 3, node, a.txt the walk goes from 1 to 4, stops at the node and returns 5.
std::size_t corpusPathsStart(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return 0;
  }
  // Every option is one word but "--min FILTER VALUE"; EXPR or the first
  // PATH is the first word that is not an option, or the one after "--".
  std::size_t at = 1;
  while (at < arguments.size()) {
    const std::string& word = arguments[at];
    if (word == "--") {
      ++at;
      break;
    }
    // An empty word is a positional too, such as an empty expression, and must end the walk before
    // word[0] is looked at.
    if (word.empty() || word[0] != '-') {
      break;
    }
    at += word == "--min" ? 3 : 1;
  }
  // These two commands take no expression, so their first positional is already a path. A new
  // command without one must be added here.
  const bool expression = arguments.front() != "freqlist" && arguments.front() != "keywords";
  // The limit matters for a list that ends early: the three-word step of "--min", or a missing
  // expression, can carry the index past the end.
  return std::min(arguments.size(), at + (expression ? 1 : 0));
}

// The long double counterpart of doubleDecimal, with the matching format and strtold, since
// reading back as a double could lose digits. 3 gives "3" at once; -0.5 fails as "-0" and stops at
// "-0.5".
std::string exactDecimal(long double value) {
  char text[128];
  for (int digits = 0; digits <= 40; ++digits) {
    std::snprintf(text, sizeof text, "%.*Lf", digits, value);
    if (std::strtold(text, nullptr) == value) {
      return text;
    }
  }
  return text;  // the nearest in 40 decimals: a number no box gives
}

std::string shellQuote(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

namespace {

// Words of these bytes alone mean the same to the shell unquoted.
bool isPlainWord(const std::string& word) {
  // An empty word is not plain: unquoted it would vanish from the line, whereas shellQuote makes
  // it ''.
  return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '/' || c == ',' || c == '=' || c == '+' || c == ':';
  });
}

// Quotes word; with asText, the bytes that are not text are made by printf.
std::string quoteWord(const std::string& word, bool asText, bool utf8) {
  if (isPlainWord(word)) {
    return word;
  }
  if (!asText) {
    return shellQuote(word);
  }
  // Built from pieces set side by side, which the shell joins into one word. With utf8 false, the
  // bytes of "caf" and 0xE9 become 'caf'"$(printf '\351')".
  std::string quoted;
  std::string run;  // the text bytes not yet quoted
  const auto flush = [&] {
    if (!run.empty()) {
      quoted += shellQuote(run);
      run.clear();
    }
  };
  for (std::size_t at = 0; at < word.size();) {
    const auto byte = static_cast<unsigned char>(word[at]);
    std::size_t length = 1;
    // Without utf8, each byte from 0x80 up is escaped, even where several would form a valid
    // character.
    bool text = byte < 0x80;
    if (!text && utf8) {
      // A byte from 0x80 that starts no valid character stands alone.
      length = charLength(CodePage::Utf8, word, at);
      text = length > 1;
    }
    if (text) {
      run += word.substr(at, length);
    } else {
      // The pending text must go out first, or the escaped byte would land ahead of it.
      flush();
      char escape[32];
      // Always three octal digits, so that the escape has a fixed length. The double quotes stop
      // the shell from splitting the result. Command substitution drops trailing newlines, which
      // does no harm here because only bytes from 0x80 up are written this way.
      std::snprintf(escape, sizeof escape, "\"$(printf '\\%03o')\"", byte);
      quoted += escape;
    }
    at += length;
  }
  // Text after the last escaped byte, or the whole word if there was none, is still waiting here.
  flush();
  return quoted;
}

}  // namespace

// Keeps the bytes of each argument as they are, so the line may hold bytes that are not valid
// text; the last argument of quoteWord has no effect in this form.
std::string shellCommandLine(const std::vector<std::string>& arguments) {
  std::string line = "velmora-cli";
  for (const auto& argument : arguments) {
    line += ' ' + quoteWord(argument, false, true);
  }
  return line;
}

// For a line that must itself be text, to show or copy: bytes that are no text are spelled out
// through printf, and utf8 says whether valid UTF-8 characters may stay as they are.
std::string shellCommandText(const std::vector<std::string>& arguments, bool utf8) {
  std::string line = "velmora-cli";
  for (const auto& argument : arguments) {
    line += ' ' + quoteWord(argument, true, utf8);
  }
  return line;
}

}  // namespace velmora
