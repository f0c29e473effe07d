#include "sort/decimal_order.h"

#include <algorithm>

namespace velmora {

std::vector<uint32_t> decimalOrder(std::size_t count) {
  std::vector<uint32_t> order;
  order.reserve(count);
  if (count == 0) {
    return order;
  }
  // A walk of the tree of decimals in which n's children are n0 .. n9; "0"
  // has none, as no other decimal starts with a zero.
  order.push_back(0);
  uint64_t n = 1;
  while (order.size() < count) {
    order.push_back(static_cast<uint32_t>(n));
    if (n * 10 < count) {
      n *= 10;
      continue;
    }
    while (n % 10 == 9 || n + 1 >= count) {
      n /= 10;
    }
    ++n;
  }
  return order;
}

std::vector<uint32_t> descendingDecimalOrder(std::size_t count) {
  std::vector<uint32_t> order = decimalOrder(count);
  std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace velmora
