/*
 * Counted rows are laid out as padded cells for display and as TAB-separated lines for saving.
 * Padding goes by display width in the active code page, not by bytes, and row numbers start at 1.
 * Saving formats ranges of rows into buffers and passes the text to a sink. The saved layout is
 * built twice, cell by cell in countSaveLine and directly in appendSaveLine, so a change to one
 * must be made in the other.
 */
#include "velmora/count_rows.h"

#include <charconv>

#include "display/ordered_document.h"
#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
namespace {

void appendSpaces(std::string& out, int n) {
  // A text wider than its column makes n negative; cast to an unsigned size it would become huge,
  // so nothing is added.
  if (n > 0) {
    out.append(static_cast<std::size_t>(n), ' ');
  }
}

}  // namespace

CountRowCells countRowTexts(const TResultStr& group, std::size_t k, const TColumnWidths& Widths,
                            std::string_view sortType) {
  const CodePage cp = activeCodePage();
  CountRowCells cells;
  cells.number = " " + decimal(static_cast<long long>(k + 1)) + ". ";
  cells.freq = " " + decimal(group.Freq) + " ";

  // The blanks come first to set the text flush right: LeftWidth 10 and a text 4 wide give 10 - 4
  // + 3 = 9.
  appendSpaces(cells.left, Widths.LeftWidth - displayWidth(cp, group.Left) + 3);
  cells.left += ' ';
  cells.left += group.Left;
  cells.left += "  ";

  // The padding goes before or after the text, but the cell is CenterWidth + 3 wide either way
  // while the text fits its column.
  const int centerPad = Widths.CenterWidth - displayWidth(cp, group.Center) + 1;
  cells.center = " ";
  if (sortType == kSortCenterR) {
    appendSpaces(cells.center, centerPad);
    cells.center += group.Center;
  } else {
    cells.center += group.Center;
    appendSpaces(cells.center, centerPad);
  }
  cells.center += ' ';

  cells.right = "  ";
  cells.right += group.Right;
  cells.right += ' ';
  appendSpaces(cells.right, Widths.RightWidth - displayWidth(cp, group.Right) + 3);
  return cells;
}

std::string countSaveLine(const TResultStr& group, std::size_t k, const TColumnWidths& Widths,
                          std::string_view sortType) {
  const CountRowCells cells = countRowTexts(group, k, Widths, sortType);
  // The number is made afresh because cells.number carries blanks that the saved line does not
  // have.
  std::string line = decimal(static_cast<long long>(k + 1));
  line += ".\t";
  for (const std::string* cell : {&cells.freq, &cells.left, &cells.center, &cells.right}) {
    line += *cell;
    line += '\t';
  }
  return line;
}

namespace {

// Appends the saved line of row k, exactly countSaveLine's, and its CR LF.
void appendSaveLine(std::string& text, const TResultStr& group, std::size_t k, CodePage cp,
                    const TColumnWidths& Widths, bool rightFlush) {
  char number[24];
  auto written = std::to_chars(number, number + sizeof number, k + 1);
  text.append(number, written.ptr);
  // These literals join the end of one cell, the TAB and the start of the next: row 0 with Freq 7
  // begins "1.\t 7 \t".
  text += ".\t ";
  written = std::to_chars(number, number + sizeof number, group.Freq);
  text.append(number, written.ptr);
  text += " \t";

  appendSpaces(text, Widths.LeftWidth - displayWidth(cp, group.Left) + 3);
  text += ' ';
  text += group.Left;
  text += "  \t ";

  const int centerPad = Widths.CenterWidth - displayWidth(cp, group.Center) + 1;
  if (rightFlush) {
    appendSpaces(text, centerPad);
    text += group.Center;
  } else {
    text += group.Center;
    appendSpaces(text, centerPad);
  }
  text += " \t  ";

  text += group.Right;
  text += ' ';
  appendSpaces(text, Widths.RightWidth - displayWidth(cp, group.Right) + 3);
  text += "\t\r\n";
}

}  // namespace

std::string countSaveText(const TArrResultStr& groups, const TColumnWidths& Widths,
                          std::string_view sortType) {
  std::string text;
  writeCountSave(groups, Widths, sortType, [&text](std::string_view piece) { text += piece; });
  return text;
}

void writeCountSave(const TArrResultStr& groups, const TColumnWidths& Widths,
                    std::string_view sortType, const PieceSink& sink) {
  const CodePage cp = activeCodePage();
  const bool rightFlush = sortType == kSortCenterR;
  detail::writeLinesInOrder(
      groups.size(), {},
      [&](std::size_t begin, std::size_t end, std::string& out) {
        for (std::size_t k = begin; k < end; ++k) {
          appendSaveLine(out, groups[k], k, cp, Widths, rightFlush);
        }
      },
      sink, [](std::size_t) {});
}

void writeCountSave(std::size_t groupCount, const GroupRecordMaker& groupAt,
                    const TColumnWidths& Widths, std::string_view sortType, const PieceSink& sink,
                    std::size_t firstRow) {
  const CodePage cp = activeCodePage();
  const bool rightFlush = sortType == kSortCenterR;
  detail::writeLinesInOrder(
      groupCount, {},
      [&](std::size_t begin, std::size_t end, std::string& out) {
        // One record is reused for the whole range, so groupAt must set Freq, Left, Center and
        // Right each time or the previous row's values stay.
        TResultStr group;
        for (std::size_t k = begin; k < end; ++k) {
          groupAt(k, group);
          // firstRow shifts only the printed number: with firstRow 100, the group at k = 0 is row
          // 101.
          appendSaveLine(out, group, firstRow + k, cp, Widths, rightFlush);
        }
      },
      sink, [](std::size_t) {});
}

}  // namespace velmora
