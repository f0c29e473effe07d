// velmora-cli dispersion on the built program: the figures of the sample
// corpus against a golden file reviewed by eye (VELMORA_UPDATE_GOLDEN=1
// rewrites it), the SVG it writes, and its failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const std::string kFixtures = std::string(VELMORA_FIXTURES_DIR);
// Climbs two levels out of the fixtures folder to reach the sample corpus, so moving either folder
// in the source tree breaks the path.
const std::string kSample = kFixtures + "/../../resources/sample/tagged";

// Reads in binary mode so that line ends compare unchanged. A file that cannot be opened gives an
// empty string, so a missing golden file shows up as a mismatch against non-empty output.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

testing::ProcessResult cli(const std::vector<std::string>& args) {
  std::vector<std::string> all{"dispersion"};
  all.insert(all.end(), args.begin(), args.end());
  return testing::runProcess(VELMORA_CLI_PATH, all);
}

TEST(DispersionCommand, SampleCorpusMatchesTheGoldenFile) {
  const testing::ProcessResult result = cli({"--literal", "house", kSample});
  ASSERT_EQ(0, result.exitCode) << result.err;
  const std::string golden = kFixtures + "/dispersion/sample_house.tsv";
  // The exit code is asserted first, so a failed run cannot overwrite the golden file. The
  // temporary stream closes at the end of its statement, so the comparison below reads the
  // complete new file.
  if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << result.out;
  }
  EXPECT_EQ(readAll(golden), result.out);
}

TEST(DispersionCommand, WritesTheSvgWithOneTickPerHit) {
  testing::TempDir dir;
  const std::string corpus = dir.write("c/a.txt", "x_NN a_AT b_NN x_NN\nc_JJ x_NN\n");
  dir.write("c/b.txt", "a_AT b_NN\n");
  const std::string svg = dir.path() + "/plot.svg";
  const testing::ProcessResult result = cli({"--svg", svg, "x_NN", dir.path() + "/c"});
  ASSERT_EQ(0, result.exitCode) << result.err;
  // a.txt has 3 hits in 6 tokens, 500000 per million; both files together have 3 in 8, 375000,
  // with hits in 1 file of 2. The 0.2500 agrees with half the sum of the gaps between the files'
  // token shares (0.75, 0.25) and hit shares (1, 0), and 0.3333 with 0.25 / (1 - 0.25).
  EXPECT_EQ(
      "a.txt\t6\t3\t500000.00\nb.txt\t2\t0\t0.00\nTotal\t8\t3\t375000.00\t1/2\t0.0000\t0.2500\t0.3333\t2\n",
      result.out);
  const std::string text = readAll(svg);
  ASSERT_EQ(0u, text.rfind("<?xml", 0));
  // Cuts out the tick group up to its first closing tag, so that line elements elsewhere in the
  // drawing are not counted as hits.
  const std::size_t ticks = text.find("<g class=\"ticks\">");
  const std::string group = text.substr(ticks, text.find("</g>", ticks) - ticks);
  std::size_t lines = 0;
  for (std::size_t at = group.find("<line"); at != std::string::npos;
       at = group.find("<line", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(3u, lines);
  EXPECT_NE(std::string::npos, text.find(">x_NN</text>"));  // the title
}

// The plot may go to standard output, ahead of the figures: the output is
// written into, not replaced.
TEST(DispersionCommand, WritesTheSvgToStandardOutput) {
  testing::TempDir dir;
  const std::string corpus = dir.write("c/a.txt", "x_NN a_AT\n");
  const testing::ProcessResult result = cli({"--svg", "/dev/stdout", "x_NN", corpus});
  ASSERT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ(0u, result.out.rfind("<?xml", 0));
  const std::string figures = "a.txt\t2\t1\t500000.00\nTotal\t2\t1\t500000.00\t1/1";
  // Searching for the closing tag and the figures as one string proves both their order and that
  // nothing stands between them.
  EXPECT_NE(std::string::npos, result.out.find("</svg>\n" + figures)) << result.out;
}

TEST(DispersionCommand, Failures) {
  testing::TempDir dir;
  const std::string corpus = dir.write("a.txt", "x_NN\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
  };
  // Arguments that make no valid command exit with 2; files that cannot be read or written exit
  // with 1.
  const Case cases[] = {
      {"empty expression", {" ", corpus}, 2},
      {"no path", {"x_NN"}, 2},
      {"--literal with --raw", {"--raw", "--literal", "x", corpus}, 2},
      {"unreadable file", {"x_NN", dir.path() + "/missing.txt"}, 1},
      {"unwritable SVG", {"--svg", dir.path() + "/no/such/folder/p.svg", "x_NN", corpus}, 1},
  };
  for (const Case& c : cases) {
    const testing::ProcessResult result = cli(c.args);
    EXPECT_EQ(c.exitCode, result.exitCode) << c.what << ": " << result.err;
    EXPECT_EQ("", result.out) << c.what;
    EXPECT_NE("", result.err) << c.what;
  }
  // The failed SVG run must not create the missing folders on its way, so even the topmost one has
  // to be absent.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/no"));
}

}  // namespace
}  // namespace velmora
