// How often a byte occurs in a run of bytes: the line count of a corpus
// file, which a plain std::count leaves a byte at a time at -O2.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

std::size_t countByte(std::string_view bytes, char byte);

}  // namespace velmora
