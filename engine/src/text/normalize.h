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

// True when normalising the line makes no letter, digit or "_" and joins no
// two runs of them: the line is ASCII and holds no apostrophe, so it only
// gains spaces around its marks, tabs become spaces and runs of spaces get
// shorter. Each run of word bytes (letters, digits, "_") of the normalised
// line, also with pads around it, is then a whole run of the line.
bool keepsWords(std::string_view line);

// The ASCII rules alone (the middle stage of NormalizeRaw).
std::string SpacePunctuation(std::string_view text);

}  // namespace velmora::TDisplay
