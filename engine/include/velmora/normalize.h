// The normaliser of raw (untagged) text: punctuation split off as tokens,
// English contractions spelled out, full-width marks made ASCII, runs of
// spaces shortened. A fixed, ordered list of plain replacements; later rules
// see the output of earlier ones. Tagged data is never normalised.
#pragma once

#include <string>
#include <string_view>

namespace velmora::TDisplay {

// One line in the program's code page; the non-ASCII rules use the byte
// forms of their characters in that code page.
std::string NormalizeRaw(std::string_view text);

// The same into out, whose buffer is reused from line to line; text may be a
// view of out.
void NormalizeRaw(std::string_view text, std::string& out);

// The ASCII rules alone (the middle stage of NormalizeRaw).
std::string SpacePunctuation(std::string_view text);

}  // namespace velmora::TDisplay
