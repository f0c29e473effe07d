// Building hit and display records in tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "velmora/tokens.h"

namespace velmora::testing {

// Builds a hit record in one call, moving the texts in; a test that does not care about file name
// or hit index gets "a.txt" and 0.
inline TResultStr record(std::string left, std::string center, std::string right,
                         std::string file = "a.txt", int32_t hitIndex = 0) {
  TResultStr r;
  r.Left = std::move(left);
  r.Center = std::move(center);
  r.Right = std::move(right);
  r.FileName = std::move(file);
  r.HitIndex = hitIndex;
  return r;
}

}  // namespace velmora::testing
