/*
 * Checks the list sort and the two string lists against results written out by hand or made with
 * std::sort. The sort cases pin the order of equal entries as well as the sorted order, since a
 * stable sort would give other output. The list tests cover the text form, a custom sort that can
 * read its list, and lookup by name, where the index has to follow changes of case setting and
 * clearing.
 */
#include "velmora/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace velmora {
namespace {

struct Counted {
  std::string name;
  int count;
};

std::string namesOf(const std::vector<Counted>& items) {
  std::string order;
  for (const auto& item : items) {
    order += item.name;
  }
  return order;
}

// A positive result puts y before x, so higher counts come first.
int byCountDescending(const Counted& x, const Counted& y) {
  return y.count - x.count;
}

TEST(ListQuickSort, OrderOfTiesIsTheProcedures) {
  struct Case {
    std::vector<Counted> items;
    std::string expected;
  };
  const Case cases[] = {
      {{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}, "cdab"},
      {{{"a", 1}, {"b", 1}}, "ba"},  // two equal entries come out reversed
      {{{"a", 1}}, "a"},
      {{{"a", 1}, {"b", 1}, {"c", 1}}, "cba"},
      {{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 2}}, "dbac"},
      {{{"a", 3}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 3}}, "eacbd"},
  };
  for (const auto& c : cases) {
    std::vector<Counted> items = c.items;
    // In "dbac" the entries with count 2 come out reversed while those with count 1 keep their
    // order, so std::sort or std::stable_sort is no substitute here.
    listQuickSort(items, byCountDescending);
    EXPECT_EQ(c.expected, namesOf(items)) << namesOf(c.items);
  }
}

TEST(ListQuickSort, SortsAnyInput) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Sizes from 0 to 39 with only six values give empty lists and many duplicates.
    std::vector<int> items(random() % 40);
    for (int& item : items) {
      item = static_cast<int>(random() % 6);
    }
    std::vector<int> expected = items;
    std::sort(expected.begin(), expected.end());
    listQuickSort(items, [](int a, int b) { return a - b; });
    EXPECT_EQ(expected, items);
  }
}

TEST(TStringList, NewListAndTextForm) {
  TStringList list;
  EXPECT_FALSE(list.caseSensitive);
  EXPECT_EQ('=', list.nameValueSeparator);
  EXPECT_EQ("", list.text());
  list.add("b");
  list.add("");
  list.add("a=1");
  // Every entry ends with a line break, the last one too, and an empty entry is an empty line.
  EXPECT_EQ("b\r\n\r\na=1\r\n", list.text());
}

TEST(TStringList, CustomSortSeesTheList) {
  TStringList list;
  list.caseSensitive = true;
  for (const char* entry : {"b", "A", "a", "B"}) {
    list.add(entry);
  }
  list.customSort([](const TStringList& owner, const std::string& x, const std::string& y) {
    EXPECT_TRUE(owner.caseSensitive);
    return x.compare(y);
  });
  EXPECT_EQ((std::vector<std::string>{"A", "B", "a", "b"}), list.entries);
}

TEST(THashedStringList, LookupByName) {
  THashedStringList list;
  list.add("AT=article");
  list.add("NN1=singular noun");
  list.add("no separator");
  list.add("at=second");
  EXPECT_EQ(3, list.indexOfName("AT"));  // case ignored: the last "at" counts
  EXPECT_EQ("second", list.value("At"));
  EXPECT_EQ("singular noun", list.value("nn1"));
  EXPECT_EQ(-1, list.indexOfName("no separator"));
  EXPECT_EQ(-1, list.indexOfName("VV0"));
  EXPECT_EQ("", list.value("VV0"));

  // Changing the case setting must renew the index: "AT" now leads to 0 instead of 3.
  list.setCaseSensitive(true);
  EXPECT_EQ(0, list.indexOfName("AT"));
  EXPECT_EQ(3, list.indexOfName("at"));
  EXPECT_EQ(-1, list.indexOfName("At"));
  EXPECT_EQ(-1, list.indexOfName("nn1"));

  list.clear();
  EXPECT_EQ(0u, list.size());
  EXPECT_EQ(-1, list.indexOfName("AT"));
}

TEST(THashedStringList, OwnSeparatorAndEmptyValues) {
  THashedStringList list(true, '\t');
  list.add("x\ty=z");
  list.add("e\t");
  EXPECT_EQ("y=z", list.value("x"));
  EXPECT_EQ(1, list.indexOfName("e"));
  // An empty value looks like a missing name; only indexOfName tells them apart.
  EXPECT_EQ("", list.value("e"));
  EXPECT_EQ(-1, list.indexOfName("x\ty"));
}

}  // namespace
}  // namespace velmora
