#include "sort/decimal_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The numbers sorted as their decimal texts, the order both walks must give.
std::vector<uint32_t> sortedAsText(std::size_t count) {
  std::vector<uint32_t> numbers(count);
  for (std::size_t i = 0; i < count; ++i) {
    numbers[i] = static_cast<uint32_t>(i);
  }
  std::sort(numbers.begin(), numbers.end(),
            [](uint32_t a, uint32_t b) { return std::to_string(a) < std::to_string(b); });
  return numbers;
}

TEST(DecimalOrder, IsTheByteOrderOfTheDecimalsAndDescendingItsReverse) {
  // Counts at and beside the powers of ten, where the walk turns back.
  for (const std::size_t count :
       {0, 1, 2, 9, 10, 11, 19, 20, 90, 99, 100, 101, 110, 999, 1000, 1001, 1234, 10000, 10001}) {
    SCOPED_TRACE(count);
    const std::vector<uint32_t> expected = sortedAsText(count);
    EXPECT_EQ(decimalOrder(count), expected);
    EXPECT_EQ(descendingDecimalOrder(count),
              std::vector<uint32_t>(expected.rbegin(), expected.rend()));
  }
}

}  // namespace
}  // namespace velmora
