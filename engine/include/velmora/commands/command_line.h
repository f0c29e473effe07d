// The velmora-cli command that prints what a page's Save writes, built from
// the settings records the commands run with: the window copies it, the CLI
// parses it back to the same records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/corpus.h"
#include "velmora/commands/count_run.h"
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

// The window's corpus as paths: the folder itself when every listed entry is
// checked and no filter applies (the folder then lists exactly those), else
// each checked file, in list order.
CorpusArguments corpusArgumentsOf(const std::string& folder, const std::vector<CorpusFile>& files,
                                  const std::string& filter);

// The arguments after "velmora-cli" that print the Query page's Save: the
// plain text, or the coloured document when the pane displays in colour.
std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings);

// The arguments after "velmora-cli" that print the Count page's Save.
std::vector<std::string> countArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const CountSettings& settings);

// One word for a POSIX shell: single-quoted, a ' written '\''. Any bytes
// (TAB, LF, invalid UTF-8) come out as themselves and run nothing.
std::string shellQuote(std::string_view word);

// "velmora-cli" followed by every argument quoted where it needs it.
std::string shellCommandLine(const std::vector<std::string>& arguments);

}  // namespace velmora
