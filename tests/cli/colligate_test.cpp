// velmora-cli colligate on the small fixture corpus: the saved collocate
// table byte for byte in each collocate mode, the early ends, failures and
// usage errors. VELMORA_UPDATE_GOLDEN=1 rewrites the golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

// The fixture folder comes from a macro that the build defines, so the tests do not depend on the
// working directory.
const std::string kFixtures = std::string(VELMORA_FIXTURES_DIR) + "/colligate";

// Takes the arguments by value, so expanding them leaves the case tables untouched. The rfind from
// position 0 accepts "@" as the first character alone: "@tagged/a.txt" turns into kFixtures +
// "/tagged/a.txt", while an "@" further in stays as it is. The subcommand goes in front last,
// ahead of options and paths.
testing::ProcessResult colligate(std::vector<std::string> args) {
  for (auto& arg : args) {
    if (arg.rfind("@", 0) == 0) {
      arg = kFixtures + "/" + arg.substr(1);
    }
  }
  args.insert(args.begin(), "colligate");
  return testing::runProcess(VELMORA_CLI_PATH, args);
}

// Reads in binary so that the CR LF line ends survive the comparison. A golden file that cannot be
// opened comes back as an empty string, which then shows up as a mismatch with any non-empty
// output.
std::string readGolden(const std::string& name) {
  std::ifstream in(kFixtures + "/golden/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GoldenCase {
  const char* golden;
  std::vector<std::string> args;  // "@name" stands for a fixture path
};

class ColligateGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// The exit code is asserted first, so a run that fails stops here and cannot replace a golden
// file. The err check lets the test go on and merely records a warning that should not be there.
TEST_P(ColligateGoldenTest, PrintsTheSavedTable) {
  const GoldenCase& c = GetParam();
  const testing::ProcessResult result = colligate(c.args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // readGolden opens it. In a rewriting run the comparison below therefore reads back what was
  // just written.
  if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(kFixtures + "/golden/" + c.golden, std::ios::binary) << result.out;
  }
  EXPECT_EQ(result.out, readGolden(c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ColligateGoldenTest,
    ::testing::Values(
        // WORD, spans 5 and 5: empty word part (tea/NN1), "=", C# never a collocate.
        GoldenCase{"word.out", {"make", "@tagged"}},
        GoldenCase{"pos.out",
                   {"--coll-mode", "POS", "--left", "3", "--right", "3", "make", "@tagged"}},
        GoldenCase{
            "both_case.out",
            {"--coll-mode", "BOTH", "--left", "2", "--right", "1", "--case", "make", "@tagged"}},
        GoldenCase{"raw.out", {"--raw", "--left", "2", "--right", "2", "make", "@raw"}},
        GoldenCase{"min_fnc.out", {"--min", "Min f(n,c)", "2", "make", "@tagged"}},
        GoldenCase{"pos_node.out",
                   {"--node-mode", "POS", "--span-left", "0", "--span-right", "2", "VV0",
                    "@tagged/b.txt", "@tagged/a.txt"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
      // GoogleTest allows letters, digits and underscores in a parameter name, so the extension is
      // cut off: "both_case.out" gives "both_case". Two golden files that differ in extension
      // alone would give the same name, which GoogleTest rejects.
      std::string name = info.param.golden;
      return name.substr(0, name.find('.'));
    });

// Checks the layout of the stored golden file without starting the program, so a rewrite that
// recorded a broken layout is caught here. Each field ends with a tab, the last one included,
// which is why thirteen fields mean thirteen tabs and not twelve.
TEST(ColligateCli, GoldenTablesHaveThirteenFieldsAndCrLf) {
  const std::string text = readGolden("word.out");
  ASSERT_FALSE(text.empty());
  std::size_t start = 0;
  int lines = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // The last line needs its CR LF as well. Stopping here also keeps npos out of the substr and
    // the step to the next line.
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 13) << line;
    EXPECT_EQ(line.back(), '\t');
    // Steps over both characters of the line end.
    start = end + 2;
    ++lines;
  }
  EXPECT_GT(lines, 10);
}

TEST(ColligateCli, EarlyEndsPrintNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Must not be null, since the loop looks at its first character to choose between demanding a
    // silent run and searching for the text.
    const char* warning;  // expected on standard error, or empty
  };
  // These ends count as success: exit code 0 and no table. The unclosed parenthesis in "make(" is
  // reported as a warning, not as a usage error with exit code 2.
  const Case cases[] = {
      {"no hits", {"nothing", "@tagged"}, ""},
      {"no tokens", {"make", "@empty"}, ""},
      {"pattern that does not compile",
       {"--node-mode", "Default", "make(", "@tagged"},
       "does not compile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ProcessResult result = colligate(c.args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    if (*c.warning == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    }
  }
}

// A token "#_#" (a Penn tag for "#") and a TAB near the node: the table
// keeps its other rows, and the collocate left out is said on standard error.
TEST(ColligateCli, HashTokenAndTabKeepTheOtherRows) {
  testing::TempDir dir;
  const std::string corpus =
      dir.write("penn.txt", "a_DT #_# dog_NN bark_VB\tthe_DT cat_NN\nthe_DT dog_NN #_# ran_VBD\n");
  const testing::ProcessResult result = testing::runProcess(
      VELMORA_CLI_PATH,
      {"colligate", "--coll-mode", "BOTH", "--left", "3", "--right", "3", "dog", corpus});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "velmora-cli: warning: 1 collocate left out: no corpus frequency\n");
  std::vector<std::string> collocates;
  std::istringstream lines(result.out);
  std::string line;
  std::getline(lines, line);  // the captions
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');  // the cell is the collocate and a blank
    collocates.push_back(line.substr(tab + 1, line.find(' ', tab) - tab - 1));
  }
  EXPECT_EQ(collocates, (std::vector<std::string>{"a_DT", "cat_NN", "ran_VBD", "the_DT"}));
}

// The edits apply in the order given: a rename before the merge that names
// its new name, "\\," and "\\=" for the rows of "," and "=".
TEST(ColligateCli, EditsApplyInTheOrderGiven) {
  const testing::ProcessResult edited =
      colligate({"--rename", "cake=pie", "--merge", "pie,tea,\\==pie and tea", "--delete", "\\,",
                 "--delete", "", "make", "@tagged"});
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  std::vector<std::string> rows;
  std::istringstream lines(edited.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    rows.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
  }
  // The merged row takes the first member's place ("=", row 3 once "" and
  // "," are gone) and sums f(c) 1 + 5 + 1.
  ASSERT_GT(rows.size(), 3u);
  EXPECT_EQ(" 1\t. ", rows[0]);
  EXPECT_EQ(" 2\tpie and tea ", rows[1]);
  EXPECT_NE(edited.out.find("pie and tea \t"), std::string::npos);
  EXPECT_EQ(edited.out.find("\tcake "), std::string::npos);
  const testing::ProcessResult reversed =
      colligate({"--merge", "pie,tea,\\==pie and tea", "--rename", "cake=pie", "make", "@tagged"});
  EXPECT_EQ(reversed.exitCode, 2);
  EXPECT_NE(reversed.err.find("'pie'"), std::string::npos) << reversed.err;
}

// The readable file stands first, so the empty output shows that no partial table is printed
// before the failure on the second path.
TEST(ColligateCli, UnreadableFileExitsOne) {
  const testing::ProcessResult result = colligate({"make", "@tagged/a.txt", "@missing.txt"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("missing.txt"), std::string::npos);
}

TEST(ColligateCli, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"   ", "@tagged"},
      {"make"},
      {"--span-left", "0", "--span-right", "0", "make", "@tagged"},
      {"--left", "2", "--span-left", "3", "make", "@tagged"},
      {"--span-right", "-1", "make", "@tagged"},
      {"--raw", "--coll-mode", "BOTH", "make", "@raw"},
      {"--raw", "--node-mode", "Default", "make", "@raw"},
      {"--coll-mode", "word", "make", "@tagged"},
      {"--node-mode", "Regex", "make", "@tagged"},
      {"--min", "Min MI", "make", "@tagged"},
      {"--min", "Min Mi", "3", "make", "@tagged"},
      {"--min", "Min MI", "three", "make", "@tagged"},
      // Edits of rows that are not there, or not written as their forms.
      {"--delete", "nothing", "make", "@tagged"},
      {"--delete", "cake", "--delete", "cake", "make", "@tagged"},
      {"--delete", ",", "make", "@tagged"},  // "\\," names the row of ","
      {"--merge", "cake=x", "make", "@tagged"},
      {"--merge", "cake,tea", "make", "@tagged"},
      {"--merge", "cake,tea=the", "make", "@tagged"},  // another row's name
      {"--rename", "cake", "make", "@tagged"},
      {"--rename", "cake=tea", "make", "@tagged"},
      {"--rename", "cake= ", "make", "@tagged"},
      {"--rename", "cake=x\\", "make", "@tagged"},
      {"--delete", "cake", "--rename", "tea=cake", "make", "@tagged"},  // a deleted row's name
      {"--sort-rows", "MI", "make", "@tagged"},
      {"--sort-rows", "Mi=desc", "make", "@tagged"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const testing::ProcessResult result = colligate(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
}

// The corpus counts kept in the cache folder change no byte: the first run
// writes them, the next reads them, a damaged cache file is counted anew,
// and a changed file gives its new counts.
TEST(ColligateCli, TheCountsCacheChangesNoByte) {
  testing::TempDir dir;
  const auto fixture = [](const std::string& name) {
    std::ifstream in(kFixtures + "/tagged/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // Files of some size: a corpus of tiny files keeps no cache.
  std::string filler;
  for (int line = 0; line < 800; ++line) {
    filler += "the_AT0 long_AJ0 road_NN1 home_AV0 ._PUN\n";
  }
  const std::string a = dir.write("corpus/a.txt", fixture("a.txt") + filler);
  dir.write("corpus/b.txt", fixture("b.txt") + filler);
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string cacheBefore = before == nullptr ? "" : before;
  const std::string corpus = dir.path() + "/corpus";
  const std::vector<std::string> args = {"--coll-mode", "BOTH", "make", corpus};
  const std::string blocked = dir.write("blocked", "");
  const auto runWithCache = [&](const std::string& cacheHome) {
    ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    const testing::ProcessResult result = colligate(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  };
  const std::string cacheHome = dir.path() + "/cache";
  const std::string uncached = runWithCache(blocked);
  ASSERT_NE(uncached, "");
  EXPECT_EQ(uncached, runWithCache(cacheHome));
  const std::string folder = cacheHome + "/velmora/corpus-counts";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(uncached, runWithCache(cacheHome));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "VLMCOUNT damaged";
  }
  EXPECT_EQ(uncached, runWithCache(cacheHome));

  std::ofstream(a, std::ios::binary | std::ios::app) << "make_VV0 tea_NN1 again_RR\n";
  const std::string changed = runWithCache(blocked);
  EXPECT_NE(uncached, changed);
  EXPECT_EQ(changed, runWithCache(cacheHome));
  if (before == nullptr) {
    ::unsetenv("XDG_CACHE_HOME");
  } else {
    ::setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1);
  }
}

}  // namespace
}  // namespace velmora
