// The search of a file, or of a block of one, apart from the engine that
// keeps its hits: workers search files and blocks side by side, each with its
// own compiled pattern, and the calling thread keeps what they found in file
// and block order, so that the hits are those of one engine searching them
// in turn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "velmora/hit_list.h"
#include "velmora/query.h"
#include "velmora/status.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora {

class CompiledSearch;

// What one search of lines found, in order: the hits, their slots when a
// matrix is asked for and no sink takes the hits, their places when a place
// sink is given, and the limit that stopped it, if any.
struct FoundHits {
  HitList hits;  // with their text
  TWordMatrix matrix;
  std::vector<HitPlace> places;
  // Instead of the hits, when options format them: their text and number.
  std::string text;
  std::size_t textHits = 0;
  Status status;
};

// Searches every line of lines, the file fileName's lines from its line
// firstLine on, as TQuery::Search does (raw: the data has no separator).
// Runs on any thread. REQUIRES: compiled was prepared, with success, for the
// expression and options' case and spans; padded is this thread's scratch.
void searchLinesApart(CompiledSearch& compiled, const TextLines& lines, std::size_t firstLine,
                      const std::string& fileName, bool raw, const SearchOptions& options,
                      std::string& padded, FoundHits& out);

// Gives what one search found to the engine's hits (or options' sinks), in
// order, as TQuery::Search keeps its own; the hits are moved out of found.
void keepFoundHits(FoundHits& found, const SearchOptions& options, HitList& hits,
                   TWordMatrix& matrix);

}  // namespace velmora
