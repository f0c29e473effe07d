// velmora-cli query --sample N --seed S: the same lines at every thread
// count and whatever the sort, the whole result when N reaches it, and its
// usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

testing::ProcessResult cli(std::vector<std::string> args) {
  return testing::runProcess(VELMORA_CLI_PATH, args);
}

// Eight files of 400 tagged lines, enough for the search to split them
// into many parts.
class QuerySampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int f = 0; f < 8; ++f) {
      std::string text;
      for (int line = 0; line < 400; ++line) {
        text += "the_AT " + std::string(line % 3 == 0 ? "old_JJ " : "") + "word" +
                std::to_string((line * 7 + f) % 50) + "_NN1 of_IO file" + std::to_string(f) +
                "_NN1 ._.\n";
      }
      m_dir.write("f" + std::to_string(f) + ".txt", text);
    }
  }

  // Callers pass options only; the expression and the folder are added behind them.
  std::string run(std::vector<std::string> args) {
    args.insert(args.begin(), "query");
    args.push_back("word\\S+");
    args.push_back(m_dir.path());
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(0, result.exitCode) << result.err;
    return result.out;
  }

  testing::TempDir m_dir;
};

// The lines without their numbers, as a set.
std::multiset<std::string> unnumbered(const std::string& text) {
  // A multiset, so that equal lines must also occur equally often.
  std::multiset<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The part from the first TAB on is kept. A line without a TAB, such as the empty first one,
    // is kept whole.
    const std::size_t tab = line.find('\t');
    lines.insert(tab == std::string::npos ? line : line.substr(tab));
  }
  return lines;
}

TEST_F(QuerySampleTest, DrawsTheSameLinesAtEveryThreadCountAndSort) {
  const std::string one = run({"--threads", "1", "--sample", "250", "--seed", "99"});
  EXPECT_EQ(251, std::count(one.begin(), one.end(), '\n')) << "the empty first line and 250";
  for (const char* threads : {"2", "7"}) {
    EXPECT_EQ(one, run({"--threads", threads, "--sample", "250", "--seed", "99"})) << threads;
  }
  EXPECT_EQ(unnumbered(one), unnumbered(run({"--sort", "FILE", "--sample", "250", "--seed", "99"})))
      << "the sort orders the sample, it does not choose it";
  // Another seed must give another sample, or a program that ignored the seed would pass.
  EXPECT_NE(one, run({"--sample", "250", "--seed", "100"}));
}

TEST_F(QuerySampleTest, ASampleOfTheWholeResultIsTheResult) {
  // 3200 is exactly the number of hits, and the next line asks for more than there are.
  EXPECT_EQ(run({}), run({"--sample", "3200", "--seed", "5"}));
  EXPECT_EQ(run({}), run({"--sample", "100000", "--seed", "5"}));
}

TEST_F(QuerySampleTest, RefusesIncompleteOrBadSamples) {
  // Each list has one fault. 18446744073709551616 is 2 to the power 64, one more than an unsigned
  // 64-bit number can hold.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--sample", "5"},
           {"--seed", "5"},
           {"--sample", "0", "--seed", "5"},
           {"--sample", "5", "--seed", "-5"},
           {"--sample", "5", "--seed", "18446744073709551616"},
           {"--sample", "5", "--seed", "0x10"},
           {"--sample", "5", "--seed", "5", "--format", "hits"},
       }) {
    std::vector<std::string> full{"query"};
    full.insert(full.end(), args.begin(), args.end());
    full.push_back("x");
    full.push_back(m_dir.path());
    const testing::ProcessResult result = cli(full);
    EXPECT_EQ(2, result.exitCode) << ::testing::PrintToString(args);
    EXPECT_EQ("", result.out);
  }
}

}  // namespace
}  // namespace velmora
