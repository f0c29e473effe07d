// The search that the Query, Count and Colligate commands share: trim and
// expand the expression, apply the word-boundary rule, then load and search
// every checked file in order with one engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/query.h"
#include "velmora/status.h"

namespace velmora {

// The shortcut forms. Literal: a word sequence, each word any tag
// (make a -> make[_]\S+ a[_]\S+\b). Otherwise a tag sequence, each tag any
// word (VV0 AT -> \S+[_]VV0 \S+[_]AT\b). Every space of the input becomes one
// token pattern; the separator class goes in unchanged.
std::string ExpandQuery(std::string_view expr, std::string_view sepClass, bool literal);

struct ExpressionSettings {
  bool literal = false;      // Default: off
  bool pos = false;          // Default: off; "Literal" wins when both are set
  bool wordBoundary = true;  // Default: on; the Colligate page searches without it
};

// The expression as the engine searches it: trimmed, expanded by the
// shortcut forms and, when wordBoundary is set and the data is raw or both
// spans are 0, wrapped in \b ... \b.
std::string PrepareExpression(std::string_view typed, const ExpressionSettings& settings,
                              std::string_view sepClass, int leftSpan, int rightSpan);

struct SearchRunSettings {
  std::string sepClass;         // Default: empty, raw data; the separator class of every Load
  SearchOptions search;         // Default: case off, spans 5 and 5, no matrix, hits kept
  int* progressLine = nullptr;  // Default: none; the line being searched, 0 after each file
  // Default: none. Given, it runs after each file is loaded and before it is
  // searched, with the engine holding the file's Lines.
  std::function<void(const TQuery& engine)> fileLoaded;
};

struct SearchRunResult {
  Status status;                // the first load error or resource limit; the run stops there
  bool patternInvalid = false;  // the expression did not compile (no hits, no error)
  std::string patternError;     // the engine's text for it
};

// Clears the engine, then loads and searches every path in order with one
// compiled pattern. progress hears of each file as it starts (fileStarted,
// then range with its line count) and yields through the search.
SearchRunResult RunSearch(TQuery& engine, const std::vector<std::string>& paths,
                          std::string_view expression, const SearchRunSettings& settings,
                          Progress& progress = noProgress());

// "Analyzing file 2...   5 file(s) in queue...  "
std::string analyzingFileText(int fileNo, int fileCount);

}  // namespace velmora
