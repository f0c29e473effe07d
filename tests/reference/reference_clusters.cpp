/*
 * Counts word clusters and word and tag pairs by sorting whole strings and measuring runs of equal
 * neighbours. collectClusters adds the clusters of one line to a list; countFrequencies and
 * countByPart sort the list they are given, append an empty entry that closes the last run, and
 * write a line per run. That input list stays reordered and extended afterwards. compareEntries
 * takes its case setting, and the count comparisons their separator, from the list being sorted,
 * so these must be set before the sort.
 */
#include "reference_clusters.h"

#include <cstdlib>
#include <string>

#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora::reference {
namespace {

unsigned char upperByte(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Delphi-like StrToInt of the counting code's own numbers.
long long wholeNumber(const std::string& text) {
  return std::atoll(text.c_str());
}

std::string afterFirstUnderscore(const std::string& s) {
  const std::size_t p = s.find('_');
  return p == std::string::npos ? s : s.substr(p + 1);
}

std::string lowered(const std::string& s, bool fold) {
  return fold ? asciiLower(s) : s;
}

}  // namespace

// Bytes compare as unsigned, and a text that begins another comes first. Folding goes to upper
// case, which puts "_" (95) after the letters: "ab" sorts before "a_", as B is 66.
int compareEntries(const TStringList& list, const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (!list.caseSensitive) {
      x = upperByte(x);
      y = upperByte(y);
    }
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Larger counts first. The count follows the last separator, so a separator inside the cluster
// itself is passed over.
int compareByCount(const TStringList& list, const std::string& a, const std::string& b) {
  const long long x = wholeNumber(a.substr(a.rfind(list.nameValueSeparator) + 1));
  const long long y = wholeNumber(b.substr(b.rfind(list.nameValueSeparator) + 1));
  return x > y ? -1 : (x < y ? 1 : 0);
}

// The group's count stands after the first separator, and wholeNumber stops at the tab behind it:
// with "=" as separator, "cat =5\tNN1 (3)" gives 5.
int compareByGroupCount(const TStringList& list, const std::string& a, const std::string& b) {
  auto count = [&](const std::string& s) {
    const std::string rest = s.substr(s.find(list.nameValueSeparator) + 1);
    return wholeNumber(rest.substr(0, rest.find(list.nameValueSeparator)));
  };
  const long long x = count(a);
  const long long y = count(b);
  return x > y ? -1 : (x < y ? 1 : 0);
}

int compareByTag(const TStringList&, const std::string& a, const std::string& b) {
  // The C locale: byte order of the upper-cased texts.
  TStringList folded;
  return compareEntries(folded, afterFirstUnderscore(a), afterFirstUnderscore(b));
}

void collectClusters(std::string_view line, int n, TStringList& output) {
  Matcher matcher;
  matcher.compile("(\\s(\\S+)){" + std::to_string(n) + "}", {});
  // The expression wants a white space before each word, so the first word needs this leading
  // space to match.
  const std::string text = " " + std::string(line) + " ";
  std::size_t pos = 0;
  bool found = false;
  while (matcher.search(text, pos, found).isOk() && found) {
    output.add(" " + trim(matcher.group(0)) + " ");
    // Steps past the first character of the match, not past the whole match, so clusters overlap:
    // "a b c" with n = 2 gives "a b", then "b c".
    pos = matcher.groupPosition(0) + charLength(activeCodePage(), text, matcher.groupPosition(0));
  }
}

void countFrequencies(TStringList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase) {
  if (entries.empty()) {
    return;
  }
  entries.caseSensitive = !foldCase;
  entries.customSort(compareEntries);
  entries.add("");
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    const std::string current = lowered(trim(entries[i]), foldCase);
    const std::string next = lowered(trim(entries[i + 1]), foldCase);
    if (current != next) {
      // For a, a, b, "" the run of a closes at i = 1 with 2 - 0 = 2, that of b at i = 2 with 3 - 2
      // = 1. The run's last entry gives the spelling, unfolded.
      output.add(trim(entries[i]) + " " + output.nameValueSeparator +
                 std::to_string(i + 1 - start));
      start = i + 1;
    }
  }
  if (sortType == "Freq.") {
    output.customSort(compareByCount);
  } else {
    output.customSort(compareEntries);
  }
}

void countByPart(TStringList& entries, TStringList& output, bool wordFirst,
                 std::string_view listOrder, std::string_view groupOrder, bool foldCase) {
  TStringList parts;
  TStringList counted;
  counted.nameValueSeparator = '(';
  if (wordFirst) {
    entries.customSort(compareEntries);
  } else {
    entries.customSort(compareByTag);
  }
  entries.add("");
  // Cuts at the first underscore. An entry without one counts as a tag with no word, in both
  // directions.
  auto split = [&](const std::string& entry, std::string& key, std::string& part) {
    const std::size_t p = entry.find('_');
    if (p == std::string::npos) {
      key = wordFirst ? "" : entry;
      part = wordFirst ? entry : "";
    } else {
      key = wordFirst ? entry.substr(0, p) : entry.substr(p + 1);
      part = wordFirst ? entry.substr(p + 1) : entry.substr(0, p);
    }
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    counted.clear();
    std::string key, part, nextKey, nextPart;
    split(trim(entries[i]), key, part);
    split(trim(entries[i + 1]), nextKey, nextPart);
    parts.add(part);
    if (lowered(key, foldCase) != lowered(nextKey, foldCase)) {
      // This sorts parts and appends an empty entry to it, so parts must be cleared before the
      // next group.
      countFrequencies(parts, counted, groupOrder, foldCase);
      const std::string group = trim(replaceAll(counted.text(), "\r\n", ") \t", activeCodePage()));
      output.add(key + " " + output.nameValueSeparator + std::to_string(i + 1 - start) + "\t" +
                 group);
      parts.clear();
      start = i + 1;
    }
  }
  if (listOrder == "Freq.") {
    output.customSort(compareByGroupCount);
  } else {
    output.customSort(compareEntries);
  }
}

}  // namespace velmora::reference
