// The group line of a run of equal pattern keys and the group record read
// from it, shared by the groupings of projected hits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "velmora/tokens.h"

namespace velmora::detail {

// Appends a context to a pattern key with each TAB as a blank: a TAB
// between two tokens is white space, and in the key it would cut the
// group line into the wrong fields.
void appendContext(std::string& key, std::string_view context);

// KEY TAB COUNT TAB PAYLOADS
std::string groupLine(std::string_view key, std::size_t runLength, const std::string& payloads);

// The record read from the trimmed group line of key, runLength and
// payloads (LEFT TAB CENTER TAB RIGHT TAB COUNT TAB PAYLOADS): the
// placeholder reads as an empty context, Freq is the count, HitList the
// payloads, FileName empty and HitIndex -1.
TResultStr groupRecordOf(std::string_view key, std::size_t runLength, const std::string& payloads);

}  // namespace velmora::detail
