// Literal transcriptions of the record sorts and of pattern grouping: keys
// recomputed at every comparison, records exchanged whole, the payload list
// built by text search and prepending. The fast routines must give exactly
// these results.
#pragma once

#include <string>
#include <string_view>

#include "velmora/projection.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora::reference {

void referenceSortByFile(TArrResultStr& records, int lo, int hi);
void referenceSortByLeft(TArrResultStr& records, int lo, int hi, bool caseSensitive);
void referenceSortByCenter(TArrResultStr& records, int lo, int hi, std::string_view sortName,
                           bool caseSensitive);
void referenceSortByRight(TArrResultStr& records, int lo, int hi, bool caseSensitive);
void referenceSortByFreq(TArrResultStr& records, int lo, int hi);

// The rendering step by step: the sort by the name's word, one line per
// record through a string list, WrapRtf or the empty first line, every line
// followed by CR LF.
std::string referenceRender(std::string_view sortName, const TColumnWidths& widths,
                            TArrResultStr& records, bool caseSensitive, bool showFileNames,
                            bool color, int fontSize);

void referenceGroupPatterns(TStringList& entries, TStringList& output, bool foldCase);
void referenceGroupHits(TArrResultStr& hits, bool caseSensitive);

}  // namespace velmora::reference
