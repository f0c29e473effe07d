/*
 * Writes small corpora to disk, searches them and has the file view find the hits again in the
 * files. In the fixture, write() collects paths, search() runs the query over them and rebuilds
 * the ResultFiles that viewOf() depends on, so a test writes first, then searches, then views.
 * Rewriting or removing a file after the search leads to the view's messages instead of a line.
 * The last two tests work without the fixture: one compares the block-wise line reader with a
 * whole-file read, the other checks how hits are grouped by file and ordered by place.
 */
#include "velmora/commands/file_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "temp_dir.h"
#include "velmora/commands/search_run.h"
#include "velmora/query.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// The active code page for one test.
class CodePageScope {
 public:
  // The old page is taken in the initialiser list, before the body sets the new one; the
  // destructor puts it back even when a failed ASSERT leaves the test early.
  explicit CodePageScope(CodePage cp) : m_old(activeCodePage()) { setActiveCodePage(cp); }
  ~CodePageScope() { setActiveCodePage(m_old); }

 private:
  CodePage m_old;
};

// A corpus of files, searched as the window searches it, and each hit found
// again in its file by the file view.
class FileViewTest : public ::testing::Test {
 protected:
  std::string write(std::string_view name, std::string_view content) {
    const std::string path = dir.write(name, content);
    paths.push_back(path);
    return path;
  }

  // The hits of expr; small blocks, so that a file is searched in many.
  HitList search(std::string_view expr, std::string sepClass, unsigned workers) {
    setWorkerBudget(workers);
    TQuery engine;
    SearchRunSettings settings;
    settings.sepClass = sepClass;
    settings.blockBytes = 16;
    const SearchRunResult result = runSearch(engine, paths, expr, settings);
    EXPECT_TRUE(result.status.isOk()) << result.status.message();
    // Built from the same paths, class and code page as the search just run, because viewOf()
    // resolves hits against it. A second search() replaces it. sepClass may be moved here since
    // settings already holds its own copy.
    files = ResultFiles(engine.Hits, paths, std::move(sepClass), activeCodePage());
    return engine.Hits;
  }

  // "line N: TEXT" with the node in [ ], or the view's message.
  std::string viewOf(const HitList& hits, std::size_t i, bool showTags = true) {
    const HitInFile found = findHitInFile(files, hits[i], hits.placeOf(i), lines, opened);
    if (found.state != HitInFile::State::kFound) {
      return found.message;
    }
    std::string_view stored;
    EXPECT_TRUE(lines.line(found.line, stored).isOk());
    const ShownFileLine shown = showFileLine(stored, files, showTags, found.node);
    std::string text = shown.text;
    // The closing bracket goes in first: inserting at nodeBegin first would shift nodeEnd by one.
    // With "a cat" and the node at 2 to 5, the steps give "a cat]" and then "a [cat]".
    text.insert(shown.nodeEnd, "]");
    text.insert(shown.nodeBegin, "[");
    return "line " + std::to_string(found.line + 1) + ": " + text;
  }

  // lines and opened keep their contents from one viewOf() call to the next, so a test that views
  // several hits also exercises a reader that is already in use.
  testing::TempDir dir;
  std::vector<std::string> paths;
  ResultFiles files;
  FileLines lines;
  std::string opened;
};

TEST_F(FileViewTest, FindsEveryHitAtItsLineWithOneAndManyWorkers) {
  // LF, CR LF and a lone CR all end lines, as the search counts them.
  write("a.txt", "the_AT cat_NN sat_VV\r\nno_AT hit_NN\r\r\na_AT cat_NN and_CC a_AT cat_NN\n");
  write("b.txt", "<header cat_NN>\ncat_NN");
  for (const unsigned workers : {1u, 4u}) {
    const HitList hits = search("cat_NN", "[_]", workers);
    ASSERT_EQ(4u, hits.size()) << workers;
    EXPECT_EQ("line 1: the_AT [cat_NN] sat_VV", viewOf(hits, 0));
    EXPECT_EQ("line 4: a_AT [cat_NN] and_CC a_AT cat_NN", viewOf(hits, 1));
    EXPECT_EQ("line 4: a_AT cat_NN and_CC a_AT [cat_NN]", viewOf(hits, 2));
    EXPECT_EQ("line 2: [cat]", viewOf(hits, 3, false));
  }
  setWorkerBudget(0);
}

TEST_F(FileViewTest, EveryHitOfAGeneratedCorpusIsFoundAgainAtAnyWorkerCount) {
  const char* words[] = {"the_AT", "cat_NN", "a_AT", "sat_VV", "on_II", "mat_NN"};
  unsigned seed = 7;
  const auto next = [&seed] {
    // Unsigned overflow wraps by definition, so the fixed seed gives the same corpus everywhere.
    // The higher bits are taken because the low bits of such a generator repeat after short
    // cycles.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int f = 0; f < 3; ++f) {
    std::string text;
    for (int line = 0; line < 300; ++line) {
      const int length = static_cast<int>(next() % 12);  // empty lines too
      for (int k = 0; k < length; ++k) {
        text += words[next() % 6];
        text += k + 1 < length ? " " : "";
      }
      text += line % 5 == 0 ? "\r\n" : "\n";
    }
    write("f" + std::to_string(f) + ".txt", text);
  }
  for (const unsigned workers : {1u, 2u, 8u}) {
    const HitList hits = search("the_AT \\S+_NN", "[_]", workers);
    // Keeps the loop below from passing on an empty or nearly empty hit list.
    ASSERT_GT(hits.size(), 100u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const HitInFile found = findHitInFile(files, hits[i], hits.placeOf(i), lines, opened);
      ASSERT_EQ(HitInFile::State::kFound, found.state) << workers << " " << i << found.message;
      // The pattern spans two tokens, the_AT and a following _NN word, so a node of one token
      // would mean that the place was only half recovered.
      EXPECT_EQ(2u, found.node.count);
    }
  }
  setWorkerBudget(0);
}

TEST_F(FileViewTest, GbkFileIsReadInItsCodePage) {
  // Must be in force before search(), which passes the active code page on to ResultFiles.
  const CodePageScope gbk(CodePage::Gbk);
  // "\xc4\xe3\xba\xc3" and "\xca\xc0\xbd\xe7" are two GBK words; 0x5c ("\")
  // as a trail byte stays inside its character.
  write("gbk.txt", "\xc4\xe3\xba\xc3_NN \xca\xc0\xbd\xe7_NN\n\x95\x5c_VV \xca\xc0\xbd\xe7_NN\n");
  const HitList hits = search("\xca\xc0\xbd\xe7_NN", "[_]", 1);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ("line 1: \xc4\xe3\xba\xc3_NN [\xca\xc0\xbd\xe7_NN]", viewOf(hits, 0));
  EXPECT_EQ("line 2: \x95\x5c [\xca\xc0\xbd\xe7]", viewOf(hits, 1, false));
  setWorkerBudget(0);
}

TEST_F(FileViewTest, RawFileIsShownAsTheNormaliserReadsIt) {
  write("raw.txt", "Hello, world. The world's end.\r\nAnother world!\r\n");
  const HitList hits = search("world", "", 1);
  ASSERT_EQ(3u, hits.size());
  const std::string first = viewOf(hits, 0);
  EXPECT_TRUE(first.starts_with("line 1: Hello , [world] .")) << first;
  EXPECT_TRUE(viewOf(hits, 2).starts_with("line 2: Another [world]")) << viewOf(hits, 2);
  setWorkerBudget(0);
}

TEST_F(FileViewTest, SaysSoWhenTheFileChangedOrVanished) {
  const std::string path = write("a.txt", "a_AT cat_NN\nthe_AT cat_NN\n");
  const HitList hits = search("cat_NN", "[_]", 1);
  ASSERT_EQ(2u, hits.size());
  // Views the hit while the file is intact, so the later calls have to notice a change in a file
  // that was already read.
  ASSERT_TRUE(viewOf(hits, 1).starts_with("line 2")) << viewOf(hits, 1);

  struct stat before {};
  ASSERT_EQ(0, ::stat(path.c_str(), &before));
  const auto rewrite = [&](std::string_view content, bool keepTime) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
    if (keepTime) {
      // Puts back both times to the nanosecond, which leaves the content as the sole clue when the
      // size is equal too. A failed ASSERT in here returns from the lambda, not from the test.
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
    }
  };
  // A new line in front moves every hit down.
  rewrite("new_JJ\na_AT cat_NN\nthe_AT cat_NN\n", false);
  EXPECT_TRUE(viewOf(hits, 1).find("has changed since the query") != std::string::npos);
  // The same size and time, another word where the node stood: still caught.
  rewrite("a_AT cat_NN\nthe_AT dog_NN\n", true);
  EXPECT_TRUE(viewOf(hits, 1).find("has changed since the query") != std::string::npos);
  // Put back as it was searched, it shows the hit again.
  rewrite("a_AT cat_NN\nthe_AT cat_NN\n", true);
  EXPECT_EQ("line 2: the_AT [cat_NN]", viewOf(hits, 1));
  ASSERT_EQ(0, std::remove(path.c_str()));
  EXPECT_TRUE(viewOf(hits, 0).find("is gone since the query") != std::string::npos);
}

TEST_F(FileViewTest, HitGivenAsRecordHasNoPlace) {
  write("a.txt", "a_AT cat_NN\n");
  // Run for its side effect of filling files; the hits viewed below are built from plain records,
  // which carry text and a file name but no line or token number.
  search("cat_NN", "[_]", 1);
  const HitList records(TArrResultStr{{.Left = "a_AT", .Center = "cat_NN", .FileName = "a.txt"}});
  EXPECT_FALSE(records.placeOf(0).has_value());
  EXPECT_TRUE(viewOf(records, 0).find("does not tell where it stands") != std::string::npos);
}

TEST(FileLines, ReadsEveryLineOfAFileOfManyBlocks) {
  testing::TempDir dir;
  std::string content;
  for (int i = 0; i < 500; ++i) {
    content += "line" + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
  }
  const std::string path = dir.write("many.txt", content);
  TextLines whole;
  ASSERT_TRUE(readTextLines(path, CodePage::Utf8, whole).isOk());
  FileLines lines;
  // Blocks of 64 bytes hold only about eight of these lines of 6 to 9 bytes, so the 500 lines
  // spread over many blocks.
  ASSERT_TRUE(lines.open(path, CodePage::Utf8, {}, 64).isOk());
  ASSERT_EQ(whole.size(), lines.lineCount());
  // Backwards and forwards, so that blocks are read again.
  for (const std::size_t i :
       {std::size_t{499}, std::size_t{0}, std::size_t{250}, std::size_t{251}, std::size_t{3}}) {
    std::string_view line;
    ASSERT_TRUE(lines.line(i, line).isOk());
    EXPECT_EQ(whole[i], line) << i;
  }
}

TEST(FileHits, FilesInOrderOfTheirFirstHitAndHitsByPlace) {
  HitList hits(TArrResultStr{{.Center = "x", .FileName = "b"},
                             {.Center = "y", .FileName = "a"},
                             {.Center = "z", .FileName = "b"}});
  const HitPlace places[] = {{.line = 9, .nodeToken = 0}, {.line = 1}, {.line = 2, .nodeToken = 4}};
  hits.setPlaces(0, places);
  const FileHits byFile(hits);
  ASSERT_EQ(2u, byFile.fileCount());
  EXPECT_EQ("b", byFile.fileName(0));
  EXPECT_EQ((std::vector<std::uint32_t>{2, 0}),
            std::vector<std::uint32_t>(byFile.hitsOf(0).begin(), byFile.hitsOf(0).end()));
  EXPECT_EQ(1u, byFile.whereIs(0).rank);
  EXPECT_EQ(1u, byFile.whereIs(1).file);
  EXPECT_EQ(1u, byFile.fileNamed("a"));
  // A name without hits yields the file count, one past the last valid index.
  EXPECT_EQ(2u, byFile.fileNamed("c"));
  // A hit taken into another list keeps its place.
  HitList drilled;
  drilled.appendFrom(hits, 2);
  EXPECT_EQ((HitPlace{.line = 2, .nodeToken = 4}), drilled.placeOf(0));
}

}  // namespace
}  // namespace velmora
