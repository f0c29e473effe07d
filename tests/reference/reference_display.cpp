/*
 * Sorts, renders and groups records the slow and plain way, so that tests have exact results to
 * compare with. Each text sort goes through quickSortByKey with its own key; referenceRender picks
 * one by a word in the sort name, then lays the records out as plain or RTF lines. Grouping runs
 * apart from this: referenceGroupHits packs each hit into one text line, referenceGroupPatterns
 * sorts and merges lines with equal keys, and the hits are rebuilt from the merged lines. Records
 * and hits are changed in place, so a caller loses the order it passed in.
 */
#include "reference_display.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "velmora/code_page.h"
#include "velmora/projection.h"
#include "velmora/rendering.h"
#include "velmora/text.h"

namespace velmora::reference {
namespace {

using KeyOf = std::function<std::string(const TResultStr&)>;

// Sorts lo to hi, both included, by exchanging records around the middle key. The sort is not
// stable, and the order it leaves among equal keys is part of the result: with keys b, b, a the
// pivot is b, the first and last records are exchanged, and the two b records end up reversed.
// Another pivot or comparison would change that order.
void quickSortByKey(TArrResultStr& records, int lo, int hi, const KeyOf& key) {
  // An empty list arrives with hi at -1, and (0 - 1) / 2 is 0, so the pivot would be read from a
  // record that does not exist.
  if (records.empty()) {
    return;
  }
  const std::string pivot = key(records[static_cast<std::size_t>((lo + hi) / 2)]);
  int i = lo;
  int j = hi;
  do {
    // Both scans stop at a key equal to the pivot, which keeps them inside the range without a
    // bounds check; with <= or >= they could run past its ends.
    while (key(records[static_cast<std::size_t>(i)]) < pivot) {
      ++i;
    }
    while (key(records[static_cast<std::size_t>(j)]) > pivot) {
      --j;
    }
    if (i <= j) {
      std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) {
    quickSortByKey(records, lo, j, key);
  }
  if (i < hi) {
    quickSortByKey(records, i, hi, key);
  }
}

std::string lowered(std::string_view text, bool caseSensitive) {
  return caseSensitive ? std::string(text) : asciiLower(text);
}

}  // namespace

void referenceSortByFile(TArrResultStr& records, int lo, int hi) {
  quickSortByKey(records, lo, hi, [](const TResultStr& r) { return asciiLower(r.FileName); });
}

void referenceSortByLeft(TArrResultStr& records, int lo, int hi, bool caseSensitive) {
  quickSortByKey(records, lo, hi,
                 [&](const TResultStr& r) { return TDisplay::LeftKey(r.Left, caseSensitive); });
}

void referenceSortByCenter(TArrResultStr& records, int lo, int hi, std::string_view sortName,
                           bool caseSensitive) {
  // Other names leave the order as it is. referenceRender sends every name containing CENTER here,
  // so a bare "CENTER" is rendered unsorted.
  if (sortName != "CENTER-L" && sortName != "CENTER-R") {
    return;
  }
  const bool asWritten = sortName == "CENTER-L";
  quickSortByKey(records, lo, hi, [&](const TResultStr& r) {
    return TDisplay::CenterKey(r.Center, asWritten, caseSensitive);
  });
}

void referenceSortByRight(TArrResultStr& records, int lo, int hi, bool caseSensitive) {
  quickSortByKey(records, lo, hi,
                 [&](const TResultStr& r) { return lowered(r.Right, caseSensitive); });
}

// Highest count first: the scans compare the other way round from quickSortByKey, with the same
// middle pivot and exchanges, so ties again end up wherever the exchanges put them.
void referenceSortByFreq(TArrResultStr& records, int lo, int hi) {
  if (records.empty()) {
    return;
  }
  const int pivot = records[static_cast<std::size_t>((lo + hi) / 2)].Freq;
  int i = lo;
  int j = hi;
  do {
    while (records[static_cast<std::size_t>(i)].Freq > pivot) {
      ++i;
    }
    while (records[static_cast<std::size_t>(j)].Freq < pivot) {
      --j;
    }
    if (i <= j) {
      std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) {
    referenceSortByFreq(records, lo, j);
  }
  if (i < hi) {
    referenceSortByFreq(records, i, hi);
  }
}

std::string referenceRender(std::string_view sortName, const TColumnWidths& widths,
                            TArrResultStr& records, bool caseSensitive, bool showFileNames,
                            bool color, int fontSize) {
  const int last = static_cast<int>(records.size()) - 1;
  // The first word found decides, so CENTER wins over LEFT in a name holding both. A name with
  // none of the four words keeps the records' order.
  if (sortName.find("CENTER") != std::string_view::npos) {
    referenceSortByCenter(records, 0, last, sortName, caseSensitive);
  } else if (sortName.find("LEFT") != std::string_view::npos) {
    referenceSortByLeft(records, 0, last, caseSensitive);
  } else if (sortName.find("RIGHT") != std::string_view::npos) {
    referenceSortByRight(records, 0, last, caseSensitive);
  } else if (sortName.find("FILE") != std::string_view::npos) {
    referenceSortByFile(records, 0, last);
  }
  const auto spaces = [](int n) {
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : "";
  };
  const auto width = [](const std::string& text) { return displayWidth(activeCodePage(), text); };
  const std::string total = decimal(static_cast<long long>(records.size()));
  TStringList lines;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::string n = decimal(static_cast<long long>(k + 1));
    const TResultStr& r = records[k];
    const std::string f = showFileNames ? TDisplay::MaskWideChars(r.FileName, '_') : "";
    // Right-aligned to the digits of the record count: of 12 records, the first gets one blank and
    // then 1.
    const std::string number = spaces(static_cast<int>(total.size() - n.size())) + n;
    // Blanks go in front so that the left contexts end at the same column: with LeftWidth 10 and a
    // text 4 wide, 10 - 4 + 3 gives 9 blanks before the fixed one. Widths come from displayWidth
    // under the active code page, not from the string's size, and a negative result gives no
    // blanks.
    const std::string left = spaces(widths.LeftWidth - width(r.Left) + 3) + " " + r.Left + " ";
    const std::string pad = spaces(widths.CenterWidth - width(r.Center) + 1);
    // CENTER-R alone puts the padding in front and lines up the ends of the centers; other sorts
    // line up their starts.
    const std::string center = sortName == "CENTER-R" ? pad + r.Center : r.Center + pad;
    const std::string right = " " + r.Right + " " + spaces(widths.RightWidth - width(r.Right) + 3);
    if (color) {
      lines.add(TDisplay::RtfLine(" " + number + ".\t", left + "\t ", center + "\t ", right + "\t ",
                                  f + " ", static_cast<int>(k)));
    } else {
      lines.add(" " + number + ".\t" + left + "\t " + center + "\t " + right + "\t" + f + " ");
    }
  }
  if (color) {
    TDisplay::WrapRtf(lines, fontSize);
  } else {
    lines.entries.insert(lines.entries.begin(), "");
  }
  return lines.text();
}

namespace {

// Folding goes to upper case, which decides where the characters between Z and a fall: "_" is 95,
// after B at 66 but before b at 98, so "ab" sorts ahead of "a_". Lowering here would turn the two
// round.
int compareWhole(const std::string& a, const std::string& b, bool fold) {
  const std::string x = fold ? asciiUpper(a) : a;
  const std::string y = fold ? asciiUpper(b) : b;
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// The last ### is the one that counts, so a key may hold the mark itself: "a###b###7" gives the
// key "a###b" and the payload "7". Without a mark the trimmed entry is all key.
void splitAtLastMark(const std::string& entry, std::string& key, std::string& payload) {
  const std::string trimmed = trim(entry);
  const std::size_t mark = trimmed.rfind("###");
  if (mark == std::string::npos) {
    key = trimmed;
    payload.clear();
  } else {
    key = trimmed.substr(0, mark);
    payload = trimmed.substr(mark + 3);
  }
}

}  // namespace

void referenceGroupPatterns(TStringList& entries, TStringList& output, bool foldCase) {
  if (entries.empty()) {
    return;
  }
  entries.caseSensitive = !foldCase;
  entries.customSort([](const TStringList& list, const std::string& a, const std::string& b) {
    return compareWhole(a, b, !list.caseSensitive);
  });
  // The empty entry gives the last real one a neighbour to be compared with, so reading i + 1
  // stays in range; count leaves it out of the groups. It remains in the caller's list afterwards.
  entries.add("");
  const std::size_t count = entries.size() - 1;
  std::size_t start = 0;
  std::string payloadList;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key;
    std::string payload;
    std::string nextKey;
    std::string nextPayload;
    splitAtLastMark(entries[i], key, payload);
    splitAtLastMark(entries[i + 1], nextKey, nextPayload);
    // Kept before folding, so the output shows the spelling of the group's last entry in sorted
    // order and not the lowered key.
    const std::string written = key;
    if (foldCase) {
      key = asciiLower(key);
      nextKey = asciiLower(nextKey);
    }
    // Commas on both sides make the search match whole payloads, so 2 is not found in "12,". New
    // ones go in front: 12 and then 2 gives "2,12,". A repeated payload is not listed again, but
    // its entry still counts in the group's total.
    if (("," + payloadList).find("," + payload + ",") == std::string::npos) {
      payloadList = payload + "," + payloadList;
    }
    if (key != nextKey) {
      output.add(written + "\t" + decimal(static_cast<long long>(i + 1 - start)) + "\t" +
                 payloadList);
      payloadList.clear();
      start = i + 1;
    }
  }
}

void referenceGroupHits(TArrResultStr& hits, bool caseSensitive) {
  TStringList entries;
  for (auto& hit : hits) {
    if (hit.Left.empty()) {
      hit.Left = "-_-";
    }
    if (hit.Right.empty()) {
      hit.Right = "-_-";
    }
    // A TAB inside a context is white space; as a field separator it would
    // cut the group line wrongly.
    for (std::string* context : {&hit.Left, &hit.Center, &hit.Right}) {
      std::replace(context->begin(), context->end(), '\t', ' ');
    }
    // The three texts are the key and the hit's index the payload, so hits alike in all three fall
    // into one group that lists their indexes.
    entries.add(hit.Left + "\t" + hit.Center + "\t" + hit.Right + "###" + decimal(hit.HitIndex));
  }
  TStringList output;
  referenceGroupPatterns(entries, output, !caseSensitive);
  hits.assign(output.size(), TResultStr{});
  for (std::size_t k = 0; k < output.size(); ++k) {
    std::string rest = trim(output[k]);
    std::string fields[4];
    // Four cuts leave the index list in rest: "a\tcat\tsat\t2\t7,3," gives a, cat, sat and 2, and
    // then "7,3,".
    for (auto& field : fields) {
      const std::size_t tab = rest.find('\t');
      field = rest.substr(0, tab);
      rest = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
    }
    TResultStr& group = hits[k];
    group.Left = fields[0] == "-_-" ? "" : fields[0];
    group.Center = fields[1];
    group.Right = fields[2] == "-_-" ? "" : fields[2];
    group.Freq = std::atoi(fields[3].c_str());
    group.HitList = rest;
    group.HitIndex = -1;
  }
}

}  // namespace velmora::reference
