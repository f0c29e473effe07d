// Display records: hits reduced to the display mode of each column, the
// widths that align the columns, and the five record sorts with their keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/display_records.h"
#include "velmora/hit_list.h"
#include "velmora/progress.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora {

// Longest projected text of each column, in display columns of the active
// code page (bytes in GBK).
struct TColumnWidths {
  int32_t LeftWidth = 0;
  int32_t CenterWidth = 0;
  int32_t RightWidth = 0;

  bool operator==(const TColumnWidths&) const = default;
};

// The sort names of the result panes, in selector order; the Count list puts
// kSortFreq in place of kSortFile.
inline constexpr std::string_view kSortFile = "FILE";
inline constexpr std::string_view kSortLeftR = "LEFT-R";
inline constexpr std::string_view kSortCenterL = "CENTER-L";
inline constexpr std::string_view kSortCenterR = "CENTER-R";
inline constexpr std::string_view kSortRightL = "RIGHT-L";
inline constexpr std::string_view kSortFreq = "Freq.";

// Replaces Out by one display record per source hit, in source order: texts
// projected by ProjectTokens under SepClass, FileName copied, HitIndex the
// position of the hit in Source. yield runs once per record.
void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 const HitList& Source, DisplayRecords& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield = {});
// The same for hits read only here: each slice of them goes as soon as it
// is projected, so the hits and their records are not held whole at once;
// Source ends empty.
void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 HitList&& Source, DisplayRecords& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield = {});
// The same records, each with its own strings.
void ProjectHits(std::string_view LeftMode, std::string_view CenterMode, std::string_view RightMode,
                 const HitList& Source, TArrResultStr& Out, TColumnWidths& Widths,
                 std::string_view SepClass, const YieldFn& yield = {});

// The order SortByFreq leaves records of these frequencies in: place k
// receives the record at freqs index order[k].
std::vector<uint32_t> freqOrder(const std::vector<int32_t>& freqs);

namespace TDisplay {

// Clears List and fills it with the pieces of Text between single white-space
// bytes (blank, TAB, LF, CR, form feed): n white-space bytes give n + 1
// pieces, an empty text one empty piece.
void SplitOnSpace(std::string_view Text, TStringList& List);

// The tokens of Text from last to first, each followed by a space, trimmed;
// ASCII letters lowered unless CaseSensitive.
std::string LeftKey(std::string_view Text, bool CaseSensitive);

// Text itself when AsWritten, else its tokens reversed as LeftKey does; ASCII
// letters lowered unless CaseSensitive.
std::string CenterKey(std::string_view Text, bool AsWritten, bool CaseSensitive);

// The record sorts, over Records[Lo..Hi]. Each is the record quicksort: the
// pivot key is taken once from the middle record before any exchange, and
// records equal to it are exchanged, so equal keys come out in the order that
// procedure gives (two equal records are reversed). Keys compare as unsigned
// bytes, a proper prefix first.
void SortByFile(TArrResultStr& Records, int Lo, int Hi);  // FileName, always lowered
void SortByLeft(TArrResultStr& Records, int Lo, int Hi, bool CaseSensitive);
// Only "CENTER-L" (node as written) and "CENTER-R" (node tokens reversed)
// sort; any other SortName leaves the records as they are.
void SortByCenter(TArrResultStr& Records, int Lo, int Hi, std::string_view SortName,
                  bool CaseSensitive);
void SortByRight(TArrResultStr& Records, int Lo, int Hi, bool CaseSensitive);
void SortByFreq(TArrResultStr& Records, int Lo, int Hi);  // larger Freq first
// The same text sorts over compact display records.
void SortByFile(DisplayRecords& Records, int Lo, int Hi);
void SortByLeft(DisplayRecords& Records, int Lo, int Hi, bool CaseSensitive);
void SortByCenter(DisplayRecords& Records, int Lo, int Hi, std::string_view SortName,
                  bool CaseSensitive);
void SortByRight(DisplayRecords& Records, int Lo, int Hi, bool CaseSensitive);

}  // namespace TDisplay
}  // namespace velmora
