// The texts of the Count page's list: the five cells of a group's row,
// padded so that the columns line up in a fixed-pitch font, and the lines of
// the saved list.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "velmora/projection.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora {

// Column captions of the Count list, in order.
inline constexpr std::string_view kCountColumnNo = "NO";
inline constexpr std::string_view kCountColumnFreq = "Freq.";
inline constexpr std::string_view kCountColumnLeft = "Left ";
inline constexpr std::string_view kCountColumnCenter = " Center ";
inline constexpr std::string_view kCountColumnRight = " Right";

struct CountRowCells {
  std::string number;  // " 3. "
  std::string freq;    // " 12 "
  std::string left;    // flush right
  std::string center;  // flush left, or flush right under the sort "CENTER-R"
  std::string right;   // flush left
};

// The cells of row k (0-based) showing group, padded on Widths (display
// columns of the active code page). sortType is what the sort selector shows
// now: "CENTER-R" puts the node flush right.
CountRowCells countRowTexts(const TResultStr& group, std::size_t k, const TColumnWidths& Widths,
                            std::string_view sortType);

// The saved line of row k without its line end: k + 1, ".", TAB, then the
// "Freq.", "Left ", " Center " and " Right" cells, each followed by a TAB.
std::string countSaveLine(const TResultStr& group, std::size_t k, const TColumnWidths& Widths,
                          std::string_view sortType);

// The whole saved list: every row's line followed by CR LF.
std::string countSaveText(const TArrResultStr& groups, const TColumnWidths& Widths,
                          std::string_view sortType);

// The bytes of countSaveText given to sink in order, in pieces made on every
// core: the list is never held whole.
void writeCountSave(const TArrResultStr& groups, const TColumnWidths& Widths,
                    std::string_view sortType, const PieceSink& sink);

// Fills record with the Left, Center, Right and Freq of group k; called on
// any thread.
using GroupRecordMaker = std::function<void(std::size_t k, TResultStr& record)>;

// The same for groupCount groups made by groupAt one at a time as their
// lines are written, so that no list of them is held; the first line is
// row firstRow (0-based) of the list.
void writeCountSave(std::size_t groupCount, const GroupRecordMaker& groupAt,
                    const TColumnWidths& Widths, std::string_view sortType, const PieceSink& sink,
                    std::size_t firstRow = 0);

}  // namespace velmora
