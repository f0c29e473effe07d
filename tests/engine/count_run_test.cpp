/*
 * Runs runCount over small tagged files in a temporary folder and checks the hits, groups, widths
 * and status it returns. The fixture's engine lives through a whole test, and Change Mode depends
 * on that: a second call regroups the hits the first one left in it. Other tests cover failing
 * reads and spills, and the texts of the hit labels and status lines.
 */
#include "velmora/commands/count_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "temp_dir.h"
#include "velmora/memory_budget.h"

namespace velmora {
namespace {

using testing::TempDir;

// Copies the group's hit numbers out of the span, so they can be compared with a vector.
std::vector<uint32_t> hitsOf(const CountRunResult& result, std::size_t group) {
  const std::span<const uint32_t> hits = result.groupHits.of(group);
  return {hits.begin(), hits.end()};
}

class CountRunTest : public ::testing::Test {
 protected:
  // "cat_\\S+" hits three times: hits 0 and 1 in the first file and hit 2 in the second. The line
  // in angle brackets is a header and gives no hit, although it holds cat_NN1.
  void SetUp() override {
    m_paths.push_back(m_dir.write("one", "the_AT cat_NN1 sat_VVD\r\na_AT cat_NN1 ran_VVD\r\n"));
    m_paths.push_back(m_dir.write("two", "The_AT cat_NN1 sat_VVD\r\n<skip cat_NN1>\r\n"));
  }

  // Declared first and so destroyed last: the folder object outlives the engine that searched its
  // files.
  TempDir m_dir;
  std::vector<std::string> m_paths;
  TQuery m_engine;
};

TEST_F(CountRunTest, SearchesGroupsAndSorts) {
  CountSettings settings;
  settings.leftSpan = 1;
  settings.rightSpan = 1;
  settings.modes = {"WORD", "POS", "POS"};
  const CountRunResult result = runCount(m_engine, m_paths, "cat_\\S+", "[_]", settings);
  ASSERT_TRUE(result.search.status.isOk());
  EXPECT_EQ(3u, result.hitCount);
  ASSERT_EQ(2u, result.groups.size());
  // Folded: "the" and "The" are one group, shown as its entry with the last payload.
  EXPECT_EQ("The", result.groups[0].Left);
  EXPECT_EQ(2, result.groups[0].Freq);
  // The later hit comes first. Hits 0 and 2 share the folded key "the", NN1, VVD, while hit 1 has
  // "a" on its left.
  EXPECT_EQ((std::vector<uint32_t>{2, 0}), hitsOf(result, 0));
  EXPECT_EQ("a", result.groups[1].Left);
  EXPECT_EQ((TColumnWidths{3, 3, 3}), result.widths);
}

// A TAB between two tokens of a context is white space: the context is
// counted whole with the blank-separated one, and shown with a blank.
TEST(CountRun, TabInsideAContextCountsAsABlank) {
  TempDir dir;
  const std::vector<std::string> paths = {
      dir.write("tab", "a_DT dog_NN saw_VBD\tthe_DT cat_NN\r\na_DT dog_NN saw_VBD the_DT\r\n")};
  struct Case {
    DisplayModes modes;
    const char* right;
  };
  // The lines differ in the blank after saw_VBD and, beyond the span, in cat_NN. With a right span
  // of 2 both must give one group of frequency 2; a TAB kept in the key would split them into two
  // groups of 1.
  for (const Case& c :
       {Case{{"BOTH", "BOTH", "BOTH"}, "saw_VBD the_DT"}, Case{{"POS", "WORD", "POS"}, "VBD DT"}}) {
    SCOPED_TRACE(c.modes.right);
    CountSettings settings;
    settings.leftSpan = 0;
    settings.rightSpan = 2;
    settings.modes = c.modes;
    TQuery engine;
    const CountRunResult result = runCount(engine, paths, "dog_NN", "[_]", settings);
    ASSERT_TRUE(result.search.status.isOk());
    ASSERT_EQ(1u, result.groups.size());
    EXPECT_EQ("", result.groups[0].Left);
    EXPECT_EQ(c.right, result.groups[0].Right);
    EXPECT_EQ(2, result.groups[0].Freq);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), hitsOf(result, 0));
  }
}

TEST_F(CountRunTest, ChangeModeRegroupsTheLastHitsWithoutReading) {
  CountSettings settings;
  settings.leftSpan = 1;
  settings.rightSpan = 1;
  // Fills the engine with the hits to regroup, so the test stops here if they are not all found.
  ASSERT_EQ(3u, runCount(m_engine, m_paths, "cat_\\S+", "[_]", settings).hitCount);
  // With the files gone, a run that tried to read them again could not succeed.
  for (const auto& path : m_paths) {
    std::remove(path.c_str());
  }
  settings.changeMode = true;
  settings.caseSensitive = true;
  settings.modes = {"WORD", "WORD", "WORD"};
  // "ignored" occurs nowhere in the corpus, so the three hits below can only be the ones held from
  // the first run.
  const CountRunResult result = runCount(m_engine, m_paths, "ignored", "[_]", settings);
  ASSERT_TRUE(result.search.status.isOk());
  EXPECT_EQ(3u, result.hitCount);
  EXPECT_EQ(3u, result.groups.size());  // "the", "a" and "The" with "Case" on
}

TEST_F(CountRunTest, NothingToSearchAndFailures) {
  CountSettings settings;
  // An empty list of paths gives no hits and no groups.
  CountRunResult none = runCount(m_engine, {}, "cat", "[_]", settings);
  EXPECT_EQ(0u, none.hitCount);
  EXPECT_TRUE(none.groups.empty());

  // A path that cannot be opened is reported in the search status, and no groups are returned.
  const CountRunResult failed =
      runCount(m_engine, {m_dir.path() + "/missing"}, "cat", "[_]", settings);
  EXPECT_EQ(Status::Code::kIoError, failed.search.status.code());
  EXPECT_TRUE(failed.groups.empty());
}

TEST(CountTexts, LabelAndStatusLine) {
  EXPECT_EQ("    Hit(s): 3 / 12", countHitLabel(3, 12));
  EXPECT_EQ("    Hit(s): 0 / 0", countHitLabel(0, 0));
  // Times go in as milliseconds and come out as seconds without trailing zeros: 500 gives 0.5,
  // 12016 gives 12.016 and 2000 gives 2.
  EXPECT_EQ("Query Time: 0.5 secs.    Output Time: 12.016 secs.   3 / 12 hit(s).",
            countStatusText(500, 12016, 3, 12));
  EXPECT_EQ("Query Time: 2 secs.    Output Time: 0 secs.   5 hit(s).", queryStatusText(2000, 0, 5));
  EXPECT_EQ("    Hit(s): 5", queryHitLabel(5));
}

// Keys that pass the budget go to the temporary folder; when it cannot take
// them the count fails with the folder named, and writes nothing.
TEST_F(CountRunTest, ASpillThatCannotBeWrittenFailsTheCount) {
  const std::string missing = m_dir.path() + "/missing";
  std::string lines;
  // Every line has a different left word. These words alone come to 13890 bytes, more than three
  // times the 4096-byte budget set below.
  for (int k = 0; k < 3000; ++k) {
    lines += "w" + std::to_string(k) + "_AT cat_NN1 x_VVD\r\n";
  }
  m_paths.push_back(m_dir.write("many", lines));
  // Budget and folder are set outside the engine and the settings, so they must be in place before
  // runCount starts.
  setMemoryBudget(4096);
  setTemporaryFolder(missing);
  CountSettings settings;
  settings.modes = {"WORD", "WORD", "WORD"};
  settings.keepHits = false;
  std::string written;
  settings.saveTo = [&written](std::string_view piece) { written += piece; };
  const CountRunResult result = runCount(m_engine, m_paths, "cat_\\S+", "[_]", settings);
  // Put back straight after the run, since tests that run later in the same process would
  // otherwise inherit the tiny budget and the missing folder.
  setMemoryBudget(0);
  setTemporaryFolder("");
  EXPECT_FALSE(result.search.status.isOk());
  EXPECT_NE(std::string::npos, result.search.status.message().find(missing))
      << result.search.status.message();
  // saveTo receives the list as it is made, so an empty text shows that the failure came before
  // the first piece was handed out.
  EXPECT_EQ("", written);
}

}  // namespace
}  // namespace velmora
