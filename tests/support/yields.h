// What the tests ask of the yield over inputs large enough to be split
// between workers: the calling thread yields per unit of its own part and
// while the others finish, so at least once every kMostUnitsPerYield units
// (records, lines, entries), whatever the number of workers.
#pragma once

namespace velmora::testing {

inline constexpr long kMostUnitsPerYield = 64;  // the engine's most workers

inline bool yieldsOftenEnough(long yields, long units) {
  return yields * kMostUnitsPerYield >= units;
}

}  // namespace velmora::testing
