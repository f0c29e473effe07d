// A file read block by block holds the lines of the file read whole, for
// every block size: a UTF-8 byte-order mark skipped once, CR LF kept
// together across a block edge, a file that grows after it was opened read
// to its new end, a large file read through its map as through pread, and
// one cut short while it is mapped read without a signal ending the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// A file large enough to be read through a map (16 MiB): its blocks hold
// the lines of the file read whole, with lines of every ending across the
// block edges, a mark at the start and lines longer than the room a map
// leaves past a block (read with pread).
TEST(TextFileBlocks, MappedBlocksHoldTheLinesOfTheWholeFile) {
  std::string text = "\xEF\xBB\xBF";
  for (int k = 0; text.size() < (std::size_t{17} << 20); ++k) {
    const char* ends[] = {"\n", "\r\n", "\r"};
    text += "w" + std::to_string(k) + "_NN1 " + std::string(static_cast<std::size_t>(k % 97), 'x');
    text += ends[k % 3];
    if (k % 20011 == 0) {
      text += std::string(std::size_t{200} << 10, 'L') + "\n";
    }
  }
  text += "last";
  TempDir dir;
  const std::string path = dir.write("large.txt", text);
  const std::vector<std::string> expected = wholeLines(path);
  for (const std::size_t blockBytes :
       {std::size_t{1} << 20, (std::size_t{1} << 20) + 7, std::size_t{3} << 20}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockBytes));
    TextFileBlocks file;
    ASSERT_TRUE(file.open(path, CodePage::Utf8, blockBytes).isOk());
    std::vector<std::size_t> counts;
    EXPECT_EQ(expected, blockLines(file, counts));
  }
}

// A mapped file cut short after it was opened: the blocks past the cut
// read empty and count no lines, as with pread, and lines read before the
// cut from past it read as zeros; no SIGBUS ends the process.
TEST(TextFileBlocks, AMappedFileCutShortReadsWithoutASignal) {
  const std::string line = std::string(99, 'a') + "\n";
  std::string text;
  while (text.size() < (std::size_t{20} << 20)) {
    text += line;
  }
  TempDir dir;
  const std::string path = dir.write("cut.txt", text);
  TextFileBlocks file;
  ASSERT_TRUE(file.open(path, CodePage::Utf8, 1 << 20).isOk());
  TextLines before;
  ASSERT_TRUE(file.read(15, before).isOk());
  ASSERT_FALSE(before.empty());
  const std::size_t kept = (std::size_t{5} << 20) + 50;  // within block 5, in a line
  ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(kept)));
  const std::string_view held = before.bytes();
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](char c) { return c == '\0'; }));
  std::vector<std::size_t> counts;
  ASSERT_TRUE(file.countLines(2, counts).isOk());
  TextLines lines;
  std::size_t read = 0;
  for (std::size_t block = 0; block < file.blockCount(); ++block) {
    ASSERT_TRUE(file.read(block, lines).isOk()) << block;
    read += lines.size();
    if (block > 5) {
      EXPECT_TRUE(lines.empty()) << block;
      EXPECT_EQ(0u, counts[block]) << block;
    }
  }
  EXPECT_EQ(kept / line.size() + 1, read);  // the cut line too, as far as it goes
}

}  // namespace
}  // namespace velmora
