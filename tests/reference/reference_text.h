// The replace-all as its rule reads: walk the text character by character
// and try the pattern at each one.
#pragma once

#include <string>
#include <string_view>

#include "velmora/code_page.h"

namespace velmora::reference {

std::string referenceReplaceAll(std::string_view text, std::string_view pattern,
                                std::string_view replacement, CodePage cp, bool ignoreCase);

}  // namespace velmora::reference
