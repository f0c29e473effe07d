// A literal transcription of cluster counting, step by step, on plain
// string lists with the list quicksort comparing whole strings at every
// step. The engine ranks, hashes and scans; it must give exactly these lists.
#pragma once

#include <string>
#include <string_view>

#include "velmora/string_list.h"

namespace velmora::reference {

int compareEntries(const TStringList& list, const std::string& a, const std::string& b);
int compareByCount(const TStringList& list, const std::string& a, const std::string& b);
int compareByGroupCount(const TStringList& list, const std::string& a, const std::string& b);
int compareByTag(const TStringList& list, const std::string& a, const std::string& b);

// By the expression "(\s(\S+)){N}" searched over " " + line + " ".
void collectClusters(std::string_view line, int n, TStringList& output);
void countFrequencies(TStringList& entries, TStringList& output, std::string_view sortType,
                      bool foldCase);
void countByPart(TStringList& entries, TStringList& output, bool wordFirst,
                 std::string_view listOrder, std::string_view groupOrder, bool foldCase);

}  // namespace velmora::reference
