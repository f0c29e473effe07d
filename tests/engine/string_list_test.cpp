#include "velmora/string_list.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct Counted {
  std::string name;
  int count;
};

TEST(ListQuickSort, EqualCountsComeOutInTheProceduresOrder) {
  std::vector<Counted> items = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}};
  listQuickSort(items, [](const Counted& x, const Counted& y) { return y.count - x.count; });
  std::string order;
  for (const auto& item : items) {
    order += item.name;
  }
  EXPECT_EQ("cdab", order);
}

}  // namespace
}  // namespace velmora
