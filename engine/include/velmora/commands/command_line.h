// The velmora-cli command that prints what a page's Save writes, built from
// the settings records the commands run with: the window copies it, the CLI
// parses it back to the same records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/collocate_edits.h"
#include "velmora/commands/colligate_run.h"
#include "velmora/commands/corpus.h"
#include "velmora/commands/count_run.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/keywords_run.h"
#include "velmora/commands/query_run.h"
#include "velmora/highlight.h"

namespace velmora {

// The corpus and the options every command shares, as the CLI takes them.
struct CorpusArguments {
  std::vector<std::string> paths;       // files or folders, searched in order
  std::string filter;                   // Default: none; applies to folder paths only
  bool raw = false;                     // Default: tagged data
  std::vector<std::string> separators;  // Default: one entry, "_"
  std::string encoding = "utf-8";       // Default: utf-8
};

// The window's corpus as paths: the folder itself when it lists now exactly
// the names of files, all checked; else each checked file, in list order.
CorpusArguments corpusArgumentsOf(const std::string& folder, const std::vector<CorpusFile>& files);

// A search of the shared engine (the Query or the Count page's) as the
// command line repeats it: the same settings find the same hits.
struct SearchArguments {
  CorpusArguments corpus;
  std::string expression;      // as typed
  ExpressionSettings form;     // Default: neither "Literal" nor "POS"
  bool caseSensitive = false;  // Default: the "Case" box unchecked
  int leftSpan = 5;            // Default: 5
  int rightSpan = 5;           // Default: 5
};

// The arguments after "velmora-cli" that print the Query page's Save: the
// plain text, or the coloured document when the pane displays in colour.
std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings);
// The same with the highlights that marked the coloured pane, in order (the
// plain text shows no marks: they are left out unless the pane is coloured).
// Each is searched with the case of settings.
std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings,
                                        const std::vector<HighlightRequest>& highlights);
// The same after Change Mode showed the hits of search anew with the modes,
// sort, "Case" box and rendering of settings (its expression form and spans
// are not read): --search-case where the two cases differ.
std::vector<std::string> queryArguments(const SearchArguments& search,
                                        const QuerySettings& settings,
                                        const std::vector<HighlightRequest>& highlights);

// The arguments after "velmora-cli" that print the Count page's Save.
std::vector<std::string> countArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const CountSettings& settings);

// The arguments that print the Count page's Save after Change Mode grouped
// the hits of search anew with the modes, "Case" box and sort of settings
// (its expression form and spans are not read): the search's settings, and
// --search-case where its case differs from the grouping's.
std::vector<std::string> countArguments(const SearchArguments& search,
                                        const CountSettings& settings);

// The arguments after "velmora-cli" that print the Colligate page's Save for
// the table as the run leaves it. The corpus and separators come from
// corpus; settings.checkedFiles and settings.separatorClass are not read.
std::vector<std::string> colligateArguments(const CorpusArguments& corpus,
                                            const ColligateSettings& settings);
// The same for the table after edits, applied in their order.
std::vector<std::string> colligateArguments(const CorpusArguments& corpus,
                                            const ColligateSettings& settings,
                                            const std::vector<CollocateEdit>& edits);

// The arguments after "velmora-cli" that print the dispersion plot's figures
// for the expression as the Query page searched it.
std::vector<std::string> dispersionArguments(const CorpusArguments& corpus,
                                             const std::string& expression,
                                             const QuerySettings& settings);

// The arguments after "velmora-cli" that write the frequency lists of
// settings into outFolder. stopListFile: the file the stop expression was
// read from, or empty for the default one. The corpus comes from corpus.
std::vector<std::string> freqListArguments(const CorpusArguments& corpus,
                                           const FreqListSettings& settings,
                                           const std::string& outFolder,
                                           const std::string& stopListFile);

// The arguments after "velmora-cli" that print the Keywords page's Save:
// the target from corpus, the reference folder or files (or, with
// settings.referenceList, the list), the listing and scoring of settings.
// stopListFile: the file the stop expression was read from, or empty for
// the default one. settings.target, .reference, .sepClass and
// .stopExpression are not read.
std::vector<std::string> keywordsArguments(const CorpusArguments& corpus,
                                           const KeywordSettings& settings,
                                           const std::vector<std::string>& referencePaths,
                                           const std::string& stopListFile);

// Where the corpus PATHs begin in arguments made by the functions above:
// after the command's options and its EXPR; they run to the end.
std::size_t corpusPathsStart(const std::vector<std::string>& arguments);

// A number as the shortest plain decimal (digits, one ".", no exponent) that
// reads back as value.
std::string exactDecimal(long double value);

// One word for a POSIX shell: single-quoted, a ' written '\''. Any bytes
// (TAB, LF, invalid UTF-8) come out as themselves and run nothing.
std::string shellQuote(std::string_view word);

// "velmora-cli" followed by every argument quoted where it needs it.
std::string shellCommandLine(const std::vector<std::string>& arguments);

// The same line as text a clipboard holds: every byte that is not part of a
// valid UTF-8 character (every byte from 0x80 when utf8 is false) is written
// as "$(printf '\ooo')" beside the quotes, so that the text is plain UTF-8 and
// the shell still makes the very bytes of each argument.
std::string shellCommandText(const std::vector<std::string>& arguments, bool utf8);

}  // namespace velmora
