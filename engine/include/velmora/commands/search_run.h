// The search that the Query, Count and Colligate commands share: trim and
// expand the expression, apply the word-boundary rule, then load and search
// every checked file in order with one engine.
#pragma once

#include <cstddef>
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
std::string prepareExpression(std::string_view typed, const ExpressionSettings& settings,
                              std::string_view sepClass, int leftSpan, int rightSpan);

struct SearchRunSettings {
  std::string sepClass;         // Default: empty, raw data; the separator class of every Load
  SearchOptions search;         // Default: case off, spans 5 and 5, no matrix
  int* progressLine = nullptr;  // Default: none; the line being searched, 0 after each file
  // Default: none. Given, it hears every file's lines on the calling thread,
  // in file order, before the receiver hears the hits in them: the engine holds
  // them in Lines, with CurrentFile and Separator set. A file larger than
  // blockBytes is heard block by block (each block that holds lines),
  // engine.FirstLine telling where each block starts (0: a new file).
  std::function<void(const TQuery& engine)> fileLoaded;
  // Default: 1 MiB. A file is read and searched in blocks of whole lines of
  // about this many bytes, so that a large file is never held whole; several
  // files, and the blocks of one, are searched side by side.
  std::size_t blockBytes = std::size_t{1} << 20;
  // Default: none, the engine keeps the hits (engine.keeper(search)).
  // Given, every block of hits goes to it instead, in file and block order,
  // and the engine's Hits stay empty.
  HitReceiver* receiver = nullptr;
};

struct SearchRunResult {
  Status status;                // the first load error or resource limit; the run stops there
  bool patternInvalid = false;  // the expression did not compile (no hits, no error)
  std::string patternError;     // the engine's text for it
};

// Clears the engine, then reads and searches every path in order with one
// expression: the hits, their order, and the first error with the hits
// before it, are those of one thread searching the files in turn, whatever
// the worker budget. progress hears of each file, on the calling thread and
// in order, as its turn comes (fileStarted, then range with its line count)
// and yields through the search; with several workers the progress line
// moves by files and blocks rather than by lines. A file of several blocks
// has its lines counted before its search only for a progress that follows
// lines (a gauge); any other hears range(0) for it, which spares a pass over
// the file. The engine's Lines are empty afterwards.
SearchRunResult runSearch(TQuery& engine, const std::vector<std::string>& paths,
                          std::string_view expression, const SearchRunSettings& settings,
                          Progress& progress = noProgress());

// "Analyzing file 2...   5 file(s) in queue...  "
std::string analyzingFileText(int fileNo, int fileCount);

}  // namespace velmora
