// The velmora-cli command that prints what a page's Save writes, built from
// the settings records the commands run with: the window copies it, the CLI
// parses it back to the same records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/colligate_run.h"
#include "velmora/commands/corpus.h"
#include "velmora/commands/count_run.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/query_run.h"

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

// The arguments after "velmora-cli" that print the Query page's Save: the
// plain text, or the coloured document when the pane displays in colour.
std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings);

// The arguments after "velmora-cli" that print the Count page's Save.
std::vector<std::string> countArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const CountSettings& settings);

// The arguments after "velmora-cli" that print the Colligate page's Save for
// the table as the run leaves it. The corpus and separators come from
// corpus; settings.checkedFiles and settings.separatorClass are not read.
std::vector<std::string> colligateArguments(const CorpusArguments& corpus,
                                            const ColligateSettings& settings);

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
