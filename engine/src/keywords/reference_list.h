// A frequency list as the reference of a keyword table: the length-1 list
// file that the frequency lists write (ITEM TAB COUNT lines; the WORD and
// POS list's lines split as WORD TAB TAG TAB COUNT, joined back with "_"),
// or any file of ITEM TAB FREQUENCY lines. Blank lines are skipped; the
// list's size is the sum of its frequencies.
#pragma once

#include <string>

#include "keywords/keyword_count_table.h"
#include "velmora/progress.h"
#include "velmora/status.h"

namespace velmora {

// Adds every line of the file at path to table's reference. A file that
// cannot be read, or a line that is not of that form (no TAB, an empty
// item, a frequency that is not a whole number in decimal digits or that
// overflows), is an error naming the file and the line. yield (if set) runs
// every few thousand lines.
Status readReferenceList(const std::string& path, KeywordCountTable& table,
                         const YieldFn& yield = {});

}  // namespace velmora
