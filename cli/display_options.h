// The display options shared by query and count: the three column modes,
// the sort names each command offers, and writing a rendered text out.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "velmora/commands/concordance_run.h"

namespace velmora::cli {

// "L,C,R", each POS, WORD or BOTH; empty gives fallback. Throws UsageError.
DisplayModes parseModes(const std::string& text, const DisplayModes& fallback);

// Throws UsageError unless name is one of names.
void requireOneOf(std::string_view option, const std::string& value,
                  std::initializer_list<std::string_view> names);

// The case of the search whose hits Change Mode shows anew: as given to
// --search-case ("yes" or "no"), else the sorts' own (caseSensitive). Throws
// UsageError for any other value.
bool searchCaseOf(const std::string& searchCase, bool caseSensitive);

// Writes text to standard output; false when it could not be written.
bool writeStdout(std::string_view text);

}  // namespace velmora::cli
