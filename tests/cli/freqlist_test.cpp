// velmora-cli freqlist: the list files of a small fixture corpus, byte for
// byte against golden folders reviewed by eye (VELMORA_UPDATE_GOLDEN=1
// rewrites them), and the usage errors and failures of the command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

const std::string kDir = std::string(VELMORA_FIXTURES_DIR) + "/freqlist";
// Standard output is kept beside the list files under this name, so one map comparison covers
// both. No list file may use the same name, since its entry would be replaced.
constexpr const char* kWrittenNames = "written.txt";  // the command's standard output

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Maps file name to content. The map sorts by name, so the order in which the directory is walked
// does not matter to a comparison. A folder that does not exist gives an empty map instead of the
// exception that directory_iterator would throw.
Files filesIn(const fs::path& folder) {
  Files files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      files[entry.path().filename().string()] = readAll(entry.path());
    }
  }
  return files;
}

// Does not expand "@"; the golden test does that itself and the other tests pass full paths.
testing::ProcessResult freqlist(std::vector<std::string> args) {
  args.insert(args.begin(), "freqlist");
  return testing::runProcess(VELMORA_CLI_PATH, args);
}

struct GoldenCase {
  const char* name;               // the golden folder under freqlist/golden
  std::vector<std::string> args;  // "@x" stands for the fixture folder freqlist/x
};

class FreqlistGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// Each case writes into a fresh temporary folder, so files from another case cannot mix with its
// lists. --out comes first and the arguments of the case follow.
TEST_P(FreqlistGoldenTest, ListFilesMatchTheGoldenFolder) {
  const GoldenCase& c = GetParam();
  testing::TempDir out;
  std::vector<std::string> args = {"--out", out.path()};
  // Copies each argument, as the parameter is const, and expands a leading "@": "@slash" becomes
  // kDir + "/slash".
  for (std::string arg : c.args) {
    args.push_back(arg.rfind("@", 0) == 0 ? kDir + "/" + arg.substr(1) : arg);
  }
  const testing::ProcessResult result = freqlist(args);
  // Guards the rewrite below: a failed run must not get as far as deleting the golden folder.
  ASSERT_EQ(0, result.exitCode) << result.err;
  Files written = filesIn(out.path());
  written[kWrittenNames] = result.out;
  const fs::path golden = fs::path(kDir) / "golden" / c.name;
  if (std::getenv("VELMORA_UPDATE_GOLDEN") != nullptr) {
    // The old folder goes first because list names contain a number, as in "WORD[1](22).xls". If
    // that number changes, the new list has another name, and the old file would remain and break
    // the comparison.
    fs::remove_all(golden);
    fs::create_directories(golden);
    for (const auto& [name, content] : written) {
      std::ofstream(golden / name, std::ios::binary) << content;
    }
  }
  // Compares names and contents together, so a missing list or an extra one fails just as a
  // changed byte does.
  EXPECT_EQ(filesIn(golden), written);
}

// "WORD and POS" is one type name with spaces inside a comma-separated argument. Three types and
// three lengths give nine combinations.
const std::vector<std::string> kSingleTypes = {"--types", "WORD,POS,WORD and POS", "--lengths",
                                               "1,2,3"};
// Leaves out --lengths because these types accept no length but 1, which is what the command uses
// when the option is absent.
const std::vector<std::string> kCrossTypes = {"--types", "WORD by POS,POS by WORD"};

// Takes the base by value, so the shared option lists above stay unchanged from case to case. The
// additions go at the end, which leaves the corpus path last.
std::vector<std::string> with(std::vector<std::string> base, std::vector<std::string> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreqlistGoldenTest,
    ::testing::Values(
        GoldenCase{"lists_min1", with(kSingleTypes, {"@corpus"})},
        GoldenCase{"lists_min3", with(kSingleTypes, {"--min-freq", "3", "@corpus"})},
        GoldenCase{"lists_min1_nostop", with(kSingleTypes, {"--no-stoplist", "@corpus"})},
        GoldenCase{"lists_min3_nostop",
                   with(kSingleTypes, {"--min-freq", "3", "--no-stoplist", "@corpus"})},
        GoldenCase{"lists_az", with(kSingleTypes, {"--order", "A-Z", "@corpus"})},
        GoldenCase{"cross_min1", with(kCrossTypes, {"@corpus"})},
        GoldenCase{"cross_min3", with(kCrossTypes, {"--min-freq", "3", "@corpus"})},
        GoldenCase{"cross_min1_nostop", with(kCrossTypes, {"--no-stoplist", "@corpus"})},
        GoldenCase{"cross_min3_nostop",
                   with(kCrossTypes, {"--min-freq", "3", "--no-stoplist", "@corpus"})},
        GoldenCase{"cross_az",
                   with(kCrossTypes, {"--order", "A-Z", "--group-order", "A-Z", "@corpus"})},
        GoldenCase{"slash",
                   {"--sep", "_", "--sep", "/", "--types", "WORD,POS,WORD and POS", "--lengths",
                    "1,2", "@slash"}},
        GoldenCase{"raw",
                   {"--raw", "--types", "WORD,POS,WORD and POS", "--lengths", "1,2", "@raw"}},
        GoldenCase{
            "gbk",
            {"--encoding", "gbk", "--types", "WORD,POS,WORD and POS", "--lengths", "1,2", "@gbk"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// Neither "new" nor "lists" exists beforehand, so the command has to create both levels. Without
// --types it writes WORD lists.
TEST(FreqlistCommand, CreatesTheOutputFolderAndNamesEachFile) {
  testing::TempDir dir;
  const std::string out = dir.path() + "/new/lists";
  const testing::ProcessResult result =
      freqlist({"--out", out, "--lengths", "2,1", kDir + "/corpus/part-2.txt"});
  ASSERT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ(2u, filesIn(out).size());
  // The lengths were asked for as 2,1 but are reported as 1, then 2: the output follows the
  // length, not the order of the request. Each name holds the type, the length in brackets and a
  // number that belongs to the content, 0 for a corpus without tokens.
  EXPECT_EQ("WORD[1](22).xls\nWORD[2](26).xls\n", result.out);
}

TEST(FreqlistCommand, UsageErrors) {
  testing::TempDir dir;
  const std::string corpus = kDir + "/corpus";
  // The two cross rows differ: one adds a second length, the other gives a single length that is
  // not 1. Lengths 0 and 11 are out of range, while "1,x" shows that one bad entry spoils the
  // whole list.
  const std::vector<std::vector<std::string>> cases = {
      {"--types", "WORD by POS", "--lengths", "1,2", corpus},  // cross lists need length 1 alone
      {"--types", "POS by WORD", "--lengths", "2", corpus},
      {"--types", "WORDS", corpus},
      {"--types", "", corpus},
      {"--lengths", "0", corpus},
      {"--lengths", "11", corpus},
      {"--lengths", "1,x", corpus},
      {"--order", "freq", corpus},
      {"--group-order", "Z-A", corpus},
      {"--min-freq", "-1", corpus},
      {"--sep", "", corpus},
      {},  // no PATH
  };
  for (const auto& args : cases) {
    // --out is supplied here so that its absence cannot be the reason for the exit code. The row
    // without a PATH thus tests just that.
    std::vector<std::string> full = {"--out", dir.path() + "/out"};
    full.insert(full.end(), args.begin(), args.end());
    const testing::ProcessResult result = freqlist(full);
    EXPECT_EQ(2, result.exitCode) << ::testing::PrintToString(args);
    EXPECT_NE(std::string::npos, result.err.find("--help")) << result.err;
    // Arguments must be checked before the output folder is made; a refused call leaves no trace
    // on disk.
    EXPECT_FALSE(fs::exists(dir.path() + "/out")) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(2, freqlist({kDir + "/corpus"}).exitCode);  // no --out
}

// The first three runs share one output path. Both failures have to leave it absent, since the
// existence check after the second would otherwise trip over a folder left by the first.
TEST(FreqlistCommand, BadStopListsEndBeforeAnythingIsCreated) {
  testing::TempDir dir;
  const std::string out = dir.path() + "/out";
  testing::ProcessResult result =
      freqlist({"--out", out, "--stoplist", dir.path() + "/missing.ini", kDir + "/corpus"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("missing.ini")) << result.err;
  EXPECT_FALSE(fs::exists(out));

  // The bracket is left open, so the file can be read but its content cannot be compiled as an
  // expression.
  const std::string invalid = dir.write("stoplist.ini", "[,.\r\n");
  result = freqlist({"--out", out, "--stoplist", invalid, kDir + "/corpus"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("not a valid expression")) << result.err;
  EXPECT_FALSE(fs::exists(out));

  // A stop list that is not in use is still read, as in the window, but not compiled.
  result = freqlist({"--out", out, "--no-stoplist", "--stoplist", invalid, kDir + "/corpus"});
  // The same file was refused a moment ago; --no-stoplist is the one difference between the two
  // calls.
  EXPECT_EQ(0, result.exitCode) << result.err;

  // A stop list of its own: lines joined, trimmed, matched ignoring case.
  const std::string mine = dir.write("mine.ini", "  ^the \r\n");
  result = freqlist({"--out", dir.path() + "/mine", "--stoplist", mine, kDir + "/corpus"});
  ASSERT_EQ(0, result.exitCode) << result.err;
  const Files files = filesIn(dir.path() + "/mine");
  // No type or length is given, so a single WORD list of length 1 is expected. The size is
  // asserted because files.begin() is dereferenced next.
  ASSERT_EQ(1u, files.size());
  // In the list an item is followed by a space and a tab. "the" must be gone, which needs the
  // blanks around "^the" trimmed. Finding "cat" then shows that the list was filtered and not
  // simply empty.
  EXPECT_EQ(std::string::npos, files.begin()->second.find("the \t"));
  EXPECT_NE(std::string::npos, files.begin()->second.find("cat \t"));
}

TEST(FreqlistCommand, FailuresLeaveNoListBehind) {
  testing::TempDir dir;
  // The output folder cannot be made: a file stands in its place.
  const std::string blocked = dir.write("blocked", "");
  testing::ProcessResult result = freqlist({"--out", blocked, kDir + "/corpus"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("", result.out);

  // An unreadable corpus file ends the run before any list is written.
  const std::string out = dir.path() + "/out";
  // The readable file stands first, so a list written as soon as one file was done would be found
  // in the folder.
  result = freqlist({"--out", out, kDir + "/corpus/part-1.txt", dir.path() + "/none.txt"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("none.txt")) << result.err;
  // Passes whether the folder is absent or merely empty, because filesIn returns an empty map for
  // both. What matters is that no list is in it.
  EXPECT_TRUE(filesIn(out).empty());
}

TEST(FreqlistCommand, CorpusWithoutTokensGivesEmptyLists) {
  testing::TempDir dir;
  // Line ends and blanks alone: the file is not empty, yet it holds no token.
  const std::string empty = dir.write("empty.txt", "\r\n  \r\n");
  const testing::ProcessResult result =
      freqlist({"--out", dir.path() + "/out", "--types", "WORD,POS by WORD", empty});
  ASSERT_EQ(0, result.exitCode) << result.err;
  // Having nothing to count is no failure: both lists are still created, with 0 in the name and no
  // content. The parentheses around Files{...} keep the macro from splitting its argument at the
  // commas inside the braces.
  EXPECT_EQ((Files{{"WORD[1](0).xls", ""}, {"POS by WORD[1](0).xls", ""}}),
            filesIn(dir.path() + "/out"));
}

}  // namespace
}  // namespace velmora
