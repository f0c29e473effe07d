// velmora-cli keywords on the built program: a small target and reference
// against golden files reviewed by eye (VELMORA_UPDATE_GOLDEN=1 rewrites
// them), and each way the comparison is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const std::string kFixtures = std::string(VELMORA_FIXTURES_DIR) + "/keywords";

// Reads in binary mode so the comparison is byte for byte, line ends included. A file that cannot
// be opened gives an empty string, so a missing golden file shows up as a mismatch with the
// program's output.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts the subcommand in front, so the argument lists in the tables below start after "keywords".
testing::ProcessResult cli(const std::vector<std::string>& args) {
  std::vector<std::string> all{"keywords"};
  all.insert(all.end(), args.begin(), args.end());
  return testing::runProcess(VELMORA_CLI_PATH, all);
}

TEST(KeywordsCommand, FixturesMatchTheGoldenFiles) {
  struct Case {
    const char* golden;
    std::vector<std::string> args;
  };
  const std::string target = kFixtures + "/target";
  const Case cases[] = {
      {"words.tsv", {target, "--reference", kFixtures + "/reference"}},
      {"tags_by_g2.tsv",
       {"--type", "POS", "--sort", "G2", "--confidence", "0.99", "--no-correction", target,
        "--reference", kFixtures + "/reference/c.txt", kFixtures + "/reference/d.txt"}},
      {"list_by_simple_maths.tsv",
       {"--sort", "SimpleMaths", "--lambda", "100", "--min-freq", "2", "--min-freq-in", "target",
        "--no-stoplist", target, "--reference-list", kFixtures + "/reference.tsv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const testing::ProcessResult result = cli(c.args);
    // ASSERT leaves the test here on a failed run, so the output of a failed run never replaces a
    // golden file.
    ASSERT_EQ(0, result.exitCode) << result.err;
    const std::string golden = kFixtures + "/" + c.golden;
    // Any value of the variable counts, even an empty one. The unnamed stream is closed at the end
    // of its statement, so the comparison below already reads the rewritten file.
    if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(golden, std::ios::binary) << result.out;
    }
    EXPECT_EQ(readAll(golden), result.out);
  }
}

TEST(KeywordsCommand, RefusalsPrintNothing) {
  testing::TempDir dir;
  const std::string target = kFixtures + "/target";
  const std::string bad = dir.write("bad.tsv", "the\t3\nsea 4\n");
  const std::string empty = dir.write("empty/e.txt", "<header only>\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* message;  // part of the standard error
  };
  const Case cases[] = {
      {"unreadable reference", {target, "--reference", dir.path() + "/none.txt"}, 1, "none.txt"},
      {"unreadable list", {target, "--reference-list", dir.path() + "/none.tsv"}, 1, "none.tsv"},
      {"bad list line", {target, "--reference-list", bad}, 1, "line 2"},
      {"reference equal to target",
       {target, "--reference", target + "/b.txt", target + "/a.txt"},
       2,
       "same files"},
      {"empty reference", {target, "--reference", dir.path() + "/empty"}, 1, "no tokens"},
      {"empty target", {dir.path() + "/empty", "--reference", target}, 1, "no tokens"},
      {"no reference", {target}, 2, "--reference"},
      {"two references", {target, "--reference", target, "--reference-list", bad}, 2, "either"},
      {"confidence of 1", {"--confidence", "1", target, "--reference-list", bad}, 2, "between"},
      {"lambda of 0", {"--lambda", "0", target, "--reference-list", bad}, 2, "above 0"},
      {"sort by rank", {"--sort", "rank", target, "--reference-list", bad}, 2, "--sort"},
      {"tags of raw data",
       {"--raw", "--type", "POS", target, "--reference-list", bad},
       2,
       "tagged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ProcessResult result = cli(c.args);
    EXPECT_EQ(c.exitCode, result.exitCode);
    // A refusal must come before the first row is printed, so that a redirected table is never
    // left half made.
    EXPECT_EQ("", result.out);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
  }
}

}  // namespace
}  // namespace velmora
