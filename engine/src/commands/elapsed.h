// The milliseconds of the status lines' "Query Time" and "Output Time".
#pragma once

#include <chrono>

namespace velmora {

inline long long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace velmora
