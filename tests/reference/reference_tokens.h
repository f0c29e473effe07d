// The literal count of tokens that the fast countTokens is checked against.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::reference {

// The pieces of text between the five blank bytes (space, TAB, LF, CR, form
// feed) that are not empty.
std::size_t countTokens(std::string_view text);

}  // namespace velmora::reference
