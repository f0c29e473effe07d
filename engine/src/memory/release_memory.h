// Giving a container's memory back before the next large step. Writing
// `held = {}` would not: it assigns an empty initializer list, which keeps
// the capacity.
#pragma once

#include <utility>

namespace velmora {

template <typename Container>
void releaseMemory(Container& held) {
  Container empty;
  std::swap(held, empty);
}

}  // namespace velmora
