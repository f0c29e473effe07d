// The order of hit numbers written as decimals: entries "KEY###i" that tie
// on their keys order by the bytes of i, so "10" comes before "9".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// The numbers 0 .. count-1 in the byte order of their decimals
// ("0", "1", "10", "100", "101", ..., "2", ...).
std::vector<uint32_t> decimalOrder(std::size_t count);

// The same numbers in the reverse of that order ("9", "89", "88", ...,
// "10", "1", "0" for 90).
std::vector<uint32_t> descendingDecimalOrder(std::size_t count);

}  // namespace velmora
