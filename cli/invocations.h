// A command line parsed into the settings records its command runs with,
// without running it: the command itself runs from these, and a test checks
// that a command line built from a record parses back to the same record.
#pragma once

#include <string>
#include <vector>

#include "cli_common.h"
#include "velmora/collocate_edits.h"
#include "velmora/commands/colligate_run.h"
#include "velmora/commands/count_run.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/keywords_run.h"
#include "velmora/commands/query_run.h"
#include "velmora/highlight.h"

namespace velmora::cli {

struct QueryInvocation {
  CommonOptions common;
  std::string expression;
  std::string format;  // hits, plain or rtf
  QuerySettings settings;
  std::vector<HighlightRequest> highlights;  // in the order given; rtf only
  bool searchCaseSensitive = false;  // --search-case; as settings.caseSensitive when not given
};

struct CountInvocation {
  CommonOptions common;
  std::string expression;
  CountSettings settings;
  bool searchCaseSensitive = false;  // --search-case; as settings.caseSensitive when not given
};

struct ColligateInvocation {
  CommonOptions common;
  ColligateSettings settings;        // checkedFiles: the corpus resolved from the PATHs
  std::vector<CollocateEdit> edits;  // --delete, --merge, --rename, --sort-rows in order
};

struct DispersionInvocation {
  CommonOptions common;
  std::string expression;
  std::string svg;  // empty: no plot file
  QuerySettings settings;
};

struct FreqlistInvocation {
  CommonOptions common;
  std::string out;
  std::string stopListFile;   // empty: the default stop expression
  FreqListSettings settings;  // files: the corpus resolved from the PATHs
};

struct KeywordsInvocation {
  CommonOptions common;
  KeywordSettings settings;                 // target, reference: resolved from the PATHs
  std::string stopListFile;                 // empty: the default stop expression
  std::vector<std::string> referencePaths;  // --reference as given; empty with a list
};

// Parses arguments (those after "velmora-cli", starting with the command's
// name) as velmora-cli does and checks them, which sets the code page and the
// worker budget as the command would. Throws CLI::ParseError or UsageError,
// where the command fails with exit 2.
QueryInvocation parseQueryInvocation(const std::vector<std::string>& arguments);
CountInvocation parseCountInvocation(const std::vector<std::string>& arguments);
ColligateInvocation parseColligateInvocation(const std::vector<std::string>& arguments);
DispersionInvocation parseDispersionInvocation(const std::vector<std::string>& arguments);
// Reads the stop-list file too; one that cannot be read throws CommandFailure.
FreqlistInvocation parseFreqlistInvocation(const std::vector<std::string>& arguments);
// Reads the stop-list file too; one that cannot be read (or does not
// compile) throws CommandFailure.
KeywordsInvocation parseKeywordsInvocation(const std::vector<std::string>& arguments);

}  // namespace velmora::cli
