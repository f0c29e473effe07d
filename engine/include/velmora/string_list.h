// The ordered string list the counting and settings code leans on, its
// quicksort (whose handling of equal entries fixes the order of ties in every
// output file), and a list with lookup by name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

// Steps 1 to 4 of the list quicksort on items[lo..hi]: one partition around
// the pivot entry (followed through the exchanges). On return items[lo..j]
// and items[i..hi] are what remains to be sorted.
template <typename T, typename Compare>
void listQuickSortPartition(std::vector<T>& items, long lo, long hi, Compare& compare, long& i,
                            long& j) {
  using std::swap;
  i = lo;
  j = hi;
  long p = (lo + hi) >> 1;
  do {
    while (compare(items[i], items[p]) < 0) {
      ++i;
    }
    while (compare(items[j], items[p]) > 0) {
      --j;
    }
    if (i <= j) {
      if (i != j) {
        swap(items[i], items[j]);
      }
      if (p == i) {
        p = j;
      } else if (p == j) {
        p = i;
      }
      ++i;
      --j;
    }
  } while (i <= j);
}

// Sorts items[lo..hi] with the list quicksort. compare(a, b) answers
// negative, zero or positive. Equal entries are exchanged, so the procedure
// is not stable (four equal entries a, b, c, d come out c, d, a, b). Callers
// may sort precomputed keys with this routine as long as compare gives the
// answers the entries themselves would.
template <typename T, typename Compare>
void listQuickSort(std::vector<T>& items, long lo, long hi, Compare&& compare) {
  do {
    long i;
    long j;
    listQuickSortPartition(items, lo, hi, compare, i, j);
    if (lo < j) {
      listQuickSort(items, lo, j, compare);
    }
    lo = i;
  } while (lo < hi);  // the right part is sorted by the loop
}

template <typename T, typename Compare>
void listQuickSort(std::vector<T>& items, Compare&& compare) {
  if (items.size() > 1) {
    listQuickSort(items, 0, static_cast<long>(items.size()) - 1, compare);
  }
}

class TStringList {
 public:
  std::vector<std::string> entries;
  bool caseSensitive = false;     // read by the alphabetical compare rule
  char nameValueSeparator = '=';  // between an entry's text and its count

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  void add(std::string entry) { entries.push_back(std::move(entry)); }
  void clear() { entries.clear(); }
  const std::string& operator[](std::size_t i) const { return entries[i]; }
  std::string& operator[](std::size_t i) { return entries[i]; }

  // Every entry followed by CR LF.
  std::string text() const;

  // Sorts by compare(list, a, b) with the list quicksort.
  template <typename Compare>
  void customSort(Compare&& compare) {
    listQuickSort(entries,
                  [&](const std::string& a, const std::string& b) { return compare(*this, a, b); });
  }
};

// Lookup by name: an entry "name=value" (with the list's separator) is found
// by its name, with or without regard to ASCII letter case. When a name
// occurs more than once, the last entry counts; an entry without the
// separator names nothing.
class THashedStringList {
 public:
  explicit THashedStringList(bool caseSensitive = false, char separator = '=')
      : m_caseSensitive(caseSensitive), m_separator(separator) {}

  void setCaseSensitive(bool caseSensitive);
  bool caseSensitive() const { return m_caseSensitive; }
  void clear();
  void add(std::string entry);
  std::size_t size() const { return m_entries.size(); }
  const std::string& operator[](std::size_t i) const { return m_entries[i]; }

  // Index of the entry named name, or -1.
  long indexOfName(std::string_view name) const;
  // The value of the entry named name, or empty.
  std::string value(std::string_view name) const;

 private:
  std::string keyOf(std::string_view name) const;
  std::string_view nameOf(const std::string& entry) const;
  void rebuildIndex();

  bool m_caseSensitive;
  char m_separator;
  std::vector<std::string> m_entries;
  std::unordered_map<std::string, std::size_t> m_index;
};

}  // namespace velmora
