// velmora-cli query --format plain and rtf, and count, byte for byte against
// golden files reviewed by eye. VELMORA_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "process.h"

namespace velmora {
namespace {

const std::string kDir = std::string(VELMORA_FIXTURES_DIR) + "/display";

// One run of the program: the complete argument list, subcommand first, and the file its standard
// output must equal.
struct GoldenCase {
  const char* name;               // the golden file under display/golden
  std::vector<std::string> args;  // "@x" stands for the fixture folder display/x
};

// Binary mode keeps the bytes as they are, which matters for the GBK output and for line ends. An
// unopened file reads as empty, so a golden file not yet written fails the comparison unless the
// output is empty too.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DisplayGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DisplayGoldenTest, OutputMatchesTheGoldenFile) {
  const GoldenCase& c = GetParam();
  // GetParam returns a const reference, so the fixture paths are filled in on a copy.
  std::vector<std::string> args = c.args;
  for (auto& arg : args) {
    // Only a leading "@" is replaced: "@corpus" becomes the corpus folder under kDir, while
    // "cat_\S+" passes through unchanged. A search expression that starts with "@" would be turned
    // into a path as well, so no case can use one.
    if (arg.rfind("@", 0) == 0) {
      arg = kDir + "/" + arg.substr(1);
    }
  }
  const testing::ProcessResult result = testing::runProcess(VELMORA_CLI_PATH, args);
  // Stops the test here on failure, before an update run could save the output of a failed command
  // as the golden file.
  ASSERT_EQ(0, result.exitCode) << result.err;
  const std::string golden = kDir + "/golden/" + c.name;
  if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr) {
    // The temporary stream is flushed and closed at the end of this statement, so the read below
    // sees the whole file. In an update run the comparison therefore checks only that the file was
    // written, not that the output is right.
    std::ofstream(golden, std::ios::binary) << result.out;
  }
  EXPECT_EQ(readAll(golden), result.out);
}

// The golden file's extension does not choose the format; only --format in the arguments does, and
// the query cases without it exercise the default. The seed 18446744073709551615 is the largest
// unsigned 64-bit value, so the option must take the full range without overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayGoldenTest,
    ::testing::Values(
        GoldenCase{"query_plain.txt", {"query", "cat_\\S+", "@corpus"}},
        GoldenCase{
            "query_rtf.rtf",
            {"query", "--format", "rtf", "--modes", "BOTH,WORD,WORD", "cat_\\S+", "@corpus"}},
        GoldenCase{"query_left_word.txt",
                   {"query", "--sort", "LEFT-R", "--modes", "WORD,BOTH,WORD", "--no-file-names",
                    "--left", "3", "--right", "2", "cat_\\S+", "@corpus"}},
        GoldenCase{"query_center_r.rtf",
                   {"query", "--format", "rtf", "--font-size", "9", "--sort", "CENTER-R", "--case",
                    "--left", "1", "--right", "1", "\\S+_AT \\S+_NN1", "@corpus"}},
        GoldenCase{"query_file.txt",
                   {"query", "--sort", "FILE", "--literal", "--left", "0", "--right", "0", "cat",
                    "@corpus"}},
        GoldenCase{"query_gbk.txt",
                   {"query", "--encoding", "gbk", "--modes", "BOTH,BOTH,BOTH", "cat_\\S+", "@gbk"}},
        GoldenCase{"query_gbk.rtf",
                   {"query", "--encoding", "gbk", "--format", "rtf", "--modes", "BOTH,BOTH,BOTH",
                    "cat_\\S+", "@gbk"}},
        GoldenCase{"query_none.txt", {"query", "dog_\\S+", "@corpus"}},
        // A sample: the golden lines the window's save of the same sample gives.
        GoldenCase{"query_sample.txt",
                   {"query", "--sample", "3", "--seed", "1234", "cat_\\S+", "@corpus"}},
        GoldenCase{"query_sample_center_r.rtf",
                   {"query", "--format", "rtf", "--sort", "CENTER-R", "--sample", "4", "--seed",
                    "18446744073709551615", "cat_\\S+", "@corpus"}},
        // Wide characters take two columns in UTF-8; RTF writes them as \uN?.
        GoldenCase{"query_wide.txt",
                   {"query", "--modes", "BOTH,WORD,POS", "--left", "2", "--right", "2",
                    "\\S+_(NN|NN1)", "@wide"}},
        GoldenCase{"query_wide.rtf",
                   {"query", "--format", "rtf", "--sort", "CENTER-L", "--left", "1", "--right", "1",
                    "\\S+_(NN|NN1)", "@wide"}},
        GoldenCase{"count_wide.txt",
                   {"count", "--modes", "WORD,WORD,POS", "--left", "1", "--right", "1",
                    "\\S+_(NN|NN1)", "@wide"}},
        GoldenCase{"count_freq.txt",
                   {"count", "--left", "1", "--right", "1", "cat_\\S+", "@corpus"}},
        GoldenCase{"count_word_left.txt",
                   {"count", "--modes", "WORD,WORD,WORD", "--sort", "LEFT-R", "--left", "2",
                    "--right", "1", "cat_\\S+", "@corpus"}},
        GoldenCase{"count_center_r.txt",
                   {"count", "--modes", "POS,BOTH,POS", "--sort", "CENTER-R", "--case", "--left",
                    "1", "--right", "0", "\\S+_AT \\S+_NN1", "@corpus"}},
        GoldenCase{"count_pos_default.txt", {"count", "--pos", "AT NN1", "@corpus"}},
        GoldenCase{"count_none.txt", {"count", "dog", "@corpus"}}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names and requires them to
      // be unique. Replacing the dot instead of cutting the name there keeps query_gbk.txt and
      // query_gbk.rtf apart, as query_gbk_txt and query_gbk_rtf.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '.') {
          ch = '_';
        }
      }
      return name;
    });

TEST(DisplayOptions, BadValuesAreUsageErrors) {
  const std::string corpus = kDir + "/corpus";
  // The cases run without the "@" replacement, so they carry the real corpus path. Several sit
  // next to a value the golden cases accept: font size 8 against 9, "right-l" in small letters
  // against "LEFT-R", and one or two modes against three. Among the highlight cases, a colour
  // given before its highlight and a second scope for the same highlight are both refused.
  const std::vector<std::vector<std::string>> cases = {
      {"query", "--format", "html", "cat", corpus},
      {"query", "--sort", "Freq.", "cat", corpus},  // the Count list's sort only
      {"query", "--sort", "right-l", "cat", corpus},
      {"query", "--modes", "POS,WORD", "cat", corpus},
      {"query", "--modes", "POS,WORD,TAG", "cat", corpus},
      {"query", "--font-size", "8", "cat", corpus},
      {"query", "--font-size", "19", "cat", corpus},
      {"count", "--sort", "FILE", "cat", corpus},  // the panes' sort only
      {"count", "--modes", "BOTH", "cat", corpus},
      {"count", "--raw", "--modes", "BOTH,BOTH,BOTH", "cat", corpus},
      {"count", "  ", corpus},
      {"count", "--search-case", "maybe", "cat", corpus},
      {"query", "--search-case", "Yes", "cat", corpus},
      // A highlight marks the rich text only; its colour and scope follow it, once.
      {"query", "--highlight", "cat", "cat", corpus},
      {"query", "--format", "rtf", "--highlight-color", "red", "--highlight", "cat", "cat", corpus},
      {"query", "--format", "rtf", "--highlight", "cat", "--highlight-color", "pink", "cat",
       corpus},
      {"query", "--format", "rtf", "--highlight", "cat", "--highlight-color", "Custom...", "cat",
       corpus},
      {"query", "--format", "rtf", "--highlight", "cat", "--highlight-scope", "MIDDLE", "cat",
       corpus},
      {"query", "--format", "rtf", "--highlight", "cat", "--highlight-scope", "LEFT",
       "--highlight-scope", "RIGHT", "cat", corpus},
      {"query", "--format", "rtf", "--highlight", " ", "cat", corpus},
  };
  for (const auto& args : cases) {
    const testing::ProcessResult result = testing::runProcess(VELMORA_CLI_PATH, args);
    // Indexing up to args[2] needs at least three arguments in each case; the shortest, the blank
    // count expression, has exactly three.
    EXPECT_EQ(2, result.exitCode) << args[1] << " " << args[2];
    EXPECT_EQ("", result.out);
    EXPECT_NE(std::string::npos, result.err.find("--help")) << result.err;
  }
}

// Each highlight underlines its matches in its colour, added to the colour
// table; one that does not compile marks nothing and says so.
TEST(DisplayOptions, HighlightsMarkTheRichText) {
  const std::string corpus = kDir + "/corpus";
  // The highlight options go in ahead of the expression and everything else stays the same, so a
  // difference between two runs can come only from the highlights.
  const auto rtf = [&](std::vector<std::string> highlights) {
    std::vector<std::string> args = {"query", "--format", "rtf"};
    args.insert(args.end(), highlights.begin(), highlights.end());
    args.insert(args.end(), {"cat_\\S+", corpus});
    return testing::runProcess(VELMORA_CLI_PATH, args);
  };
  const testing::ProcessResult plain = rtf({});
  // Each colour or scope option belongs to the highlight before it: navy goes with "cat", while
  // RIGHT and the hex colour go with "NN1".
  const testing::ProcessResult marked =
      rtf({"--highlight", "cat", "--highlight-color", "navy", "--highlight", "NN1",
           "--highlight-scope", "RIGHT", "--highlight-color", "#0A0b0C"});
  ASSERT_EQ(0, marked.exitCode) << marked.err;
  // Navy is 0, 0, 128, and #0A0b0C, its hex digits in mixed case, is 10, 11, 12. The entries must
  // follow the order of the highlights, and the closing brace in the search string proves that
  // they end the colour table.
  EXPECT_NE(std::string::npos,
            marked.out.find("\\red0\\green0\\blue128;\\red10\\green11\\blue12;}"))
      << marked.out.substr(0, 400);
  EXPECT_NE(std::string::npos, marked.out.find("\\ul cat")) << marked.out.substr(0, 800);
  // The run without highlights must hold no underlining at all, or the underlined "cat" found
  // above would prove nothing about highlights.
  EXPECT_EQ(std::string::npos, plain.out.find("\\ul "));
  // An unclosed group is an invalid pattern. Unlike a bad colour or scope it is no usage error:
  // the run exits with 0, its output equals the plain run byte for byte, and only standard error
  // tells of it.
  const testing::ProcessResult invalid = rtf({"--highlight", "("});
  EXPECT_EQ(0, invalid.exitCode);
  EXPECT_EQ(plain.out, invalid.out);
  EXPECT_NE(std::string::npos, invalid.err.find("does not compile")) << invalid.err;
}

// The readable file comes first, so the test would catch rows printed for it before the missing
// one is met. The exit code is 1, not the 2 of a usage error, and the message has to name the
// file.
TEST(DisplayOptions, AnUnreadableFileEndsTheCountWithNothingPrinted) {
  const testing::ProcessResult result = testing::runProcess(
      VELMORA_CLI_PATH, {"count", "cat_\\S+", kDir + "/corpus/alpha.txt", kDir + "/missing.txt"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("", result.out);
  EXPECT_NE(std::string::npos, result.err.find("missing.txt")) << result.err;
}

}  // namespace
}  // namespace velmora
