/*
 * Checks the text made from count groups, with groups and widths set by hand so that no search is
 * run. countRowTexts pads each cell of a row, countSaveLine joins the cells with TABs, and
 * countSaveText and writeCountSave must both give those same lines, each closed by CRLF.
 */
#include "velmora/count_rows.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TResultStr group(std::string left, std::string center, std::string right, int32_t freq) {
  TResultStr g;
  g.Left = std::move(left);
  g.Center = std::move(center);
  g.Right = std::move(right);
  g.Freq = freq;
  g.HitIndex = -1;
  return g;
}

TEST(countRowTexts, CellsArePaddedToTheWidths) {
  const TColumnWidths widths{5, 3, 7};
  const CountRowCells cells = countRowTexts(group("AT", "NN1", "VVD", 12), 0, widths, "Freq.");
  EXPECT_EQ(" 1. ", cells.number);
  EXPECT_EQ(" 12 ", cells.freq);
  // Four blanks, then "AT" filled to width 5 with three more, then two blanks: 4 + 3 = 7 in front.
  EXPECT_EQ(std::string(7, ' ') + "AT  ", cells.left);  // flush right
  EXPECT_EQ(" NN1  ", cells.center);
  EXPECT_EQ("  VVD" + std::string(8, ' '), cells.right);

  // Only "CENTER-R" puts the node flush right.
  EXPECT_EQ("  NN1 ", countRowTexts(group("AT", "NN1", "VVD", 12), 0, widths, "CENTER-R").center);
  EXPECT_EQ(" NN   ", countRowTexts(group("AT", "NN", "", 1), 0, widths, "CENTER-L").center);

  // Empty contexts keep their frame; a text longer than the width is not cut.
  const CountRowCells empty = countRowTexts(group("", "x", "", 1), 9, {0, 0, 0}, "Freq.");
  EXPECT_EQ(" 10. ", empty.number);
  EXPECT_EQ("      ", empty.left);
  // The node cell is one blank and then the text filled to the width plus two. At width 0 the "x"
  // uses one of those two columns, so one blank is left behind it.
  EXPECT_EQ(" x ", empty.center);
  EXPECT_EQ("      ", empty.right);
}

TEST(countRowTexts, WidthsCountDisplayColumns) {
  // A wide character takes two of the three columns.
  EXPECT_EQ("    \xE4\xB8\xAD  ",
            countRowTexts(group("\xE4\xB8\xAD", "x", "", 1), 0, {2, 1, 0}, "Freq.").left);
}

TEST(countSaveText, NumberFullStopTabThenFourCellsEachWithATab) {
  const TArrResultStr groups = {group("AT", "NN1", "VVD", 12), group("", "NN1", "II", 3)};
  const TColumnWidths widths{2, 3, 3};
  // A line by itself ends with its last TAB; countSaveText adds the CRLF.
  EXPECT_EQ("1.\t 12 \t    AT  \t NN1  \t  VVD    \t", countSaveLine(groups[0], 0, widths, ""));
  EXPECT_EQ(
      "1.\t 12 \t    AT  \t NN1  \t  VVD    \t\r\n"
      "2.\t 3 \t        \t NN1  \t  II     \t\r\n",
      countSaveText(groups, widths, "Freq."));
  EXPECT_EQ("", countSaveText({}, widths, "Freq."));
}

TEST(countSaveText, EveryLineIsTheSavedLineOfItsRow) {
  // The rows cover empty cells with frequency 0, a wide character, and a text longer than its
  // column.
  const TArrResultStr groups = {group("AT", "NN1", "VVD", 12), group("", "", "", 0),
                                group("\xE4\xB8\xAD x", "NN1 NN1", "II AT NN1", 3),
                                group("much longer than the width", "NN1", "x", 1234567)};
  // One sort for each alignment of the node, since "CENTER-R" pads it on the other side.
  for (const char* sort : {"Freq.", "CENTER-R"}) {
    std::string lines;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      lines += countSaveLine(groups[k], k, {4, 5, 6}, sort) + "\r\n";
    }
    EXPECT_EQ(lines, countSaveText(groups, {4, 5, 6}, sort)) << sort;
  }
}

// A list of many blocks, written on every core: the pieces come in order.
TEST(writeCountSave, PiecesInOrderAreTheSavedText) {
  TArrResultStr groups;
  std::string lines;
  for (int k = 0; k < 50000; ++k) {
    groups.push_back(group(std::to_string(k % 7), "NN" + std::to_string(k), "x", 50000 - k));
    lines += countSaveLine(groups.back(), groups.size() - 1, {3, 8, 1}, "Freq.") + "\r\n";
  }
  std::string pieces;
  std::size_t count = 0;
  writeCountSave(groups, {3, 8, 1}, "Freq.", [&](std::string_view piece) {
    pieces += piece;
    ++count;
  });
  // With a single piece the order of the pieces would not be tested at all.
  EXPECT_GT(count, 1u);
  // Compared as a bool, so a failure does not print both 50000-line texts.
  EXPECT_TRUE(lines == pieces);
}

}  // namespace
}  // namespace velmora
