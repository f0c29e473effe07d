// The raw normaliser as its rules read: 48 ordered passes of a plain
// replace-all over the whole line, each pass seeing the output of the ones
// before. The fast one-pass normaliser is checked against it.
#pragma once

#include <string>
#include <string_view>

namespace velmora::reference {

// One line in the program's code page; the same contract as
// TDisplay::NormalizeRaw.
std::string referenceNormalizeRaw(std::string_view text);

// The 20 ASCII rules alone, as TDisplay::SpacePunctuation.
std::string referenceSpacePunctuation(std::string_view text);

}  // namespace velmora::reference
