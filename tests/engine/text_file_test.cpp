// A file read block by block holds the lines of the file read whole, for
// every block size: a UTF-8 byte-order mark skipped once, CR LF kept
// together across a block edge, a file that grows after it was opened read
// to its new end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

using testing::TempDir;

std::vector<std::string> wholeLines(const std::string& path) {
  TextLines lines;
  EXPECT_TRUE(lines.read(path, CodePage::Utf8).isOk());
  return lines.toStrings();
}

// The lines of every block in turn, and the counts countLines gives.
std::vector<std::string> blockLines(const TextFileBlocks& file, std::vector<std::size_t>& counts) {
  std::vector<std::string> all;
  EXPECT_TRUE(file.countLines(2, counts).isOk());
  TextLines lines;
  for (std::size_t block = 0; block < file.blockCount(); ++block) {
    EXPECT_TRUE(file.read(block, lines).isOk());
    EXPECT_EQ(counts[block], lines.size()) << "block " << block;
    for (const std::string& line : lines.toStrings()) {
      all.push_back(line);
    }
  }
  return all;
}

TEST(TextFileBlocks, BlocksHoldTheLinesOfTheWholeFile) {
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string cases[] = {
      "",
      kMark,
      kMark + "a",
      "abc",
      "ab\n",
      kMark + "a_X b_Y\nc_Z\r\n\r\nlast",
      "\xEF\xBB" + std::string("x\n") + kMark + "y\n",
      kMark + "\n" + std::string(50, 'w') + "\r\nshort\rend\n",
  };
  TempDir dir;
  int n = 0;
  for (const std::string& text : cases) {
    const std::string path = dir.write("f" + std::to_string(n++) + ".txt", text);
    const std::vector<std::string> expected = wholeLines(path);
    for (const std::size_t blockBytes : {4, 5, 7, 64, 1 << 20}) {
      SCOPED_TRACE("file " + std::to_string(n - 1) + ", blocks of " + std::to_string(blockBytes));
      TextFileBlocks file;
      ASSERT_TRUE(file.open(path, CodePage::Utf8, blockBytes).isOk());
      std::vector<std::size_t> counts;
      EXPECT_EQ(expected, blockLines(file, counts));
    }
  }
}

TEST(TextFileBlocks, AFileThatGrewIsReadToItsNewEnd) {
  TempDir dir;
  const std::string path = dir.write("grows.txt", "one\ntwo");
  TextFileBlocks file;
  ASSERT_TRUE(file.open(path, CodePage::Utf8, 1 << 20).isOk());
  std::ofstream(path, std::ios::app) << " more\nthree\n";
  TextLines lines;
  ASSERT_TRUE(file.read(0, lines).isOk());
  EXPECT_EQ((std::vector<std::string>{"one", "two more", "three"}), lines.toStrings());
}

}  // namespace
}  // namespace velmora
