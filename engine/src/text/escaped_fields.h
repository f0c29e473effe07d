// Tab-separated fields whose text may hold a TAB, a line end or a backslash:
// each is written \t, \n, \r, \\ so that a field never splits its line. The
// session record and the category files keep their fields so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Appends text to out with TAB, LF, CR and backslash escaped.
void appendEscapedField(std::string& out, std::string_view text);

// The text of a field appendEscapedField wrote (any other escaped byte
// stands for itself; a lone backslash at the end is kept).
std::string unescapedField(std::string_view field);

// The fields of line between its TABs, as they stand (still escaped).
std::vector<std::string_view> tabFields(std::string_view line);

}  // namespace velmora
