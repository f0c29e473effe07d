// The record of one hit in the hits format, as `velmora-cli query --format
// hits` prints it and the benchmarks compare it byte for byte:
// FileName TAB Left TAB Center TAB Right LF.
#pragma once

#include <string>
#include <string_view>

#include "velmora/hit_list.h"

namespace velmora {

// Appends name with TAB, LF and backslash written \t, \n, \\, so that a file
// name holding them cannot break a tab-separated record.
void appendEscapedName(std::string_view name, std::string& out);

// Appends the record of hit, its file name escaped and a TAB inside a
// context written as a blank (a line holds no LF), so that every record is
// one line of four fields.
void appendHitRecord(const HitView& hit, std::string& out);

}  // namespace velmora
