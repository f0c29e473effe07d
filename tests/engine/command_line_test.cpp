// The command lines built from the settings records: parsed back by
// velmora-cli's own parser they give the same records, and run through a
// POSIX shell they print what the engine gives for those records.
#include "velmora/commands/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "invocations.h"
#include "process.h"
#include "temp_dir.h"
#include "velmora/code_page.h"
#include "velmora/count_rows.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

const std::string kTagged = std::string(VELMORA_FIXTURES_DIR) + "/cli/tagged";
const std::string kRaw = std::string(VELMORA_FIXTURES_DIR) + "/cli/raw";

// Runs the line as sh runs it, with the built program in place of its name.
testing::ProcessResult runInShell(const std::string& line) {
  const std::string name = "velmora-cli";
  EXPECT_EQ(0u, line.rfind(name, 0));
  return testing::runProcess(
      "/bin/sh", {"-c", shellQuote(VELMORA_CLI_PATH) + line.substr(name.size())});
}

// Parsing checks the options as the command would, which sets the code page.
struct ResetCodePage {
  ~ResetCodePage() { setActiveCodePage(CodePage::Utf8); }
};

void expectSameCommon(const CorpusArguments& corpus, int left, int right, bool caseSensitive,
                      const cli::CommonOptions& parsed) {
  EXPECT_EQ(corpus.paths, parsed.paths);
  EXPECT_EQ(corpus.filter, parsed.filter);
  EXPECT_EQ(corpus.raw, parsed.raw);
  EXPECT_EQ(separatorClassOf(corpus.raw, corpus.separators), parsed.separatorClass());
  EXPECT_EQ(corpus.encoding, parsed.encoding);
  EXPECT_EQ(left, parsed.left);
  EXPECT_EQ(right, parsed.right);
  EXPECT_EQ(caseSensitive, parsed.caseSensitive);
}

void expectSameModes(const DisplayModes& expected, const DisplayModes& parsed) {
  EXPECT_EQ(expected.left, parsed.left);
  EXPECT_EQ(expected.center, parsed.center);
  EXPECT_EQ(expected.right, parsed.right);
}

// Bytes a shell or the CLI's parser could take for something else.
const std::string kAwkward = std::string("it's \"$HOME\" `id` $(id) \\ ; & | * ?\t\n\xff\xfe -x");
// The same as an expression that compiles, for a filter.
const std::string kAwkwardFilter = "it's|\"$HOME\"|`id`|\\$\\(id\\)|\\\\|;|&|\t|\n|^-x";

struct QueryCase {
  const char* name;
  CorpusArguments corpus;
  std::string expression;
  QuerySettings settings;
};

QuerySettings querySettings(std::function<void(QuerySettings&)> change) {
  QuerySettings settings;
  change(settings);
  return settings;
}

const std::vector<QueryCase>& queryCases() {
  static const std::vector<QueryCase> cases = {
      {"Defaults", {.paths = {kTagged}}, "cat_\\S+", {}},
      {"EveryOptionChanged",
       {.paths = {kTagged + "/a.txt", kTagged + "/B.txt"}, .separators = {"_", "/"}},
       "AT",
       querySettings([](QuerySettings& s) {
         s.expression.pos = true;
         s.modes = {"WORD", "BOTH", "WORD"};
         s.sortType = "CENTER-L";
         s.caseSensitive = true;
         s.leftSpan = 0;
         s.rightSpan = 15;
         s.render = {.showFileNames = false, .displayInColor = true, .fontSize = 18};
       })},
      {"LiteralWithAFilter", {.paths = {kTagged}, .filter = "^[ab]"}, "the cat",
       querySettings([](QuerySettings& s) { s.expression.literal = true; })},
      {"RawData", {.paths = {kRaw}, .raw = true}, "cat",
       querySettings([](QuerySettings& s) { s.modes = {"BOTH", "BOTH", "BOTH"}; })},
      {"Gbk", {.paths = {kTagged}, .encoding = "gbk"}, "cat_\\S+", {}},
      {"AwkwardBytesEverywhere",
       {.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter, .separators = {"-", "'"}},
       "-" + kAwkward, querySettings([](QuerySettings& s) { s.sortType = "FILE"; })},
  };
  return cases;
}

class QueryCommandLineTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryCommandLineTest, ParsesBackToTheSameSettings) {
  const QueryCase& c = GetParam();
  ResetCodePage reset;
  const cli::QueryInvocation parsed =
      cli::parseQueryInvocation(queryArguments(c.corpus, c.expression, c.settings));
  expectSameCommon(c.corpus, c.settings.leftSpan, c.settings.rightSpan, c.settings.caseSensitive,
                   parsed.common);
  EXPECT_EQ(c.expression, parsed.expression);
  EXPECT_EQ(c.settings.render.displayInColor ? "rtf" : "plain", parsed.format);
  EXPECT_EQ(c.settings.expression.literal, parsed.settings.expression.literal);
  EXPECT_EQ(c.settings.expression.pos, parsed.settings.expression.pos);
  expectSameModes(c.settings.modes, parsed.settings.modes);
  EXPECT_EQ(c.settings.sortType, parsed.settings.sortType);
  EXPECT_EQ(c.settings.caseSensitive, parsed.settings.caseSensitive);
  EXPECT_EQ(c.settings.leftSpan, parsed.settings.leftSpan);
  EXPECT_EQ(c.settings.rightSpan, parsed.settings.rightSpan);
  EXPECT_EQ(c.settings.render.showFileNames, parsed.settings.render.showFileNames);
  EXPECT_EQ(c.settings.render.displayInColor, parsed.settings.render.displayInColor);
  EXPECT_EQ(c.settings.render.fontSize, parsed.settings.render.fontSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryCommandLineTest, ::testing::ValuesIn(queryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  CorpusArguments corpus;
  std::string expression;
  CountSettings settings;
};

CountSettings countSettings(std::function<void(CountSettings&)> change) {
  CountSettings settings;
  change(settings);
  return settings;
}

const std::vector<CountCase>& countCases() {
  static const std::vector<CountCase> cases = {
      {"Defaults", {.paths = {kTagged}}, "cat_\\S+", {}},
      {"EveryOptionChanged",
       {.paths = {kTagged + "/a.txt"}, .separators = {"_", "/"}},
       "AT",
       countSettings([](CountSettings& s) {
         s.expression.pos = true;
         s.modes = {"WORD", "POS", "BOTH"};
         s.sortType = "LEFT-R";
         s.caseSensitive = true;
         s.leftSpan = 1;
         s.rightSpan = 0;
       })},
      {"RawData", {.paths = {kRaw}, .raw = true}, "cat",
       countSettings([](CountSettings& s) { s.modes = {"BOTH", "BOTH", "BOTH"}; })},
      {"AwkwardBytesEverywhere",
       {.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter},
       "-" + kAwkward,
       countSettings([](CountSettings& s) { s.expression.literal = true; })},
  };
  return cases;
}

class CountCommandLineTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountCommandLineTest, ParsesBackToTheSameSettings) {
  const CountCase& c = GetParam();
  ResetCodePage reset;
  const cli::CountInvocation parsed =
      cli::parseCountInvocation(countArguments(c.corpus, c.expression, c.settings));
  expectSameCommon(c.corpus, c.settings.leftSpan, c.settings.rightSpan, c.settings.caseSensitive,
                   parsed.common);
  EXPECT_EQ(c.expression, parsed.expression);
  EXPECT_EQ(c.settings.expression.literal, parsed.settings.expression.literal);
  EXPECT_EQ(c.settings.expression.pos, parsed.settings.expression.pos);
  expectSameModes(c.settings.modes, parsed.settings.modes);
  EXPECT_EQ(c.settings.sortType, parsed.settings.sortType);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountCommandLineTest, ::testing::ValuesIn(countCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellQuote, QuotesEveryByteAsItself) {
  EXPECT_EQ("''", shellQuote(""));
  EXPECT_EQ("'it'\\''s'", shellQuote("it's"));
  EXPECT_EQ("'\t\n\xff'", shellQuote("\t\n\xff"));
  // printf prints each word back exactly: the shell ran nothing of it.
  testing::TempDir dir;
  const std::string words[] = {kAwkward, "'", "''", "\\'", "$(touch '" + dir.path() + "/ran')", ""};
  for (const std::string& word : words) {
    const testing::ProcessResult result =
        testing::runProcess("/bin/sh", {"-c", "printf '%s' " + shellQuote(word)});
    EXPECT_EQ(word, result.out);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ran"));
}

TEST(CorpusArguments, GivesTheFolderOnlyWhenItListsExactlyTheCheckedFiles) {
  const std::vector<CorpusFile> all = {{"a.txt", true}, {"b.txt", true}};
  const std::vector<CorpusFile> some = {{"a.txt", true}, {"b.txt", false}, {"c.txt", true}};
  EXPECT_EQ(std::vector<std::string>{"/c"}, corpusArgumentsOf("/c", all, "").paths);
  EXPECT_EQ((std::vector<std::string>{"/c/a.txt", "/c/b.txt"}),
            corpusArgumentsOf("/c", all, "a|b").paths);
  EXPECT_EQ((std::vector<std::string>{"/c/a.txt", "/c/c.txt"}),
            corpusArgumentsOf("/c", some, "").paths);
  EXPECT_TRUE(corpusArgumentsOf("/c", some, "").filter.empty());
}

// A corpus whose file names a shell would misread, beside plain ones.
struct AwkwardCorpus {
  testing::TempDir dir;
  std::vector<std::string> paths;
  AwkwardCorpus() {
    for (const std::string name : {std::string("-it's $(id).txt"), std::string("tab\there.txt"),
                                   std::string("line\nfeed\xff.txt")}) {
      paths.push_back(dir.write(name, "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
                                      "a_AT1 Cat_NN1 made_VVD it_PPH1\r\n"));
    }
    paths.push_back(kTagged);
  }
};

TEST(CommandLineRoundTrip, QueryPrintsWhatTheEngineGives) {
  AwkwardCorpus corpus;
  for (const QueryCase& c : queryCases()) {
    if (c.corpus.encoding != "utf-8" || std::string(c.name) == "AwkwardBytesEverywhere") {
      continue;  // a corpus that is not there, or one read in another code page
    }
    SCOPED_TRACE(c.name);
    CorpusArguments arguments = c.corpus;
    arguments.paths.insert(arguments.paths.begin(), corpus.paths.begin(), corpus.paths.end());
    std::vector<std::string> files;
    ASSERT_TRUE(resolveCorpusPaths(arguments.paths, arguments.filter, files).isOk());
    TQuery engine;
    const QueryRunResult expected = runQuery(engine, files, c.expression,
                                             separatorClassOf(arguments.raw, arguments.separators),
                                             c.settings);
    ASSERT_TRUE(expected.search.status.isOk()) << expected.search.status.message();
    ASSERT_FALSE(expected.view.paneText.empty());
    const testing::ProcessResult result =
        runInShell(shellCommandLine(queryArguments(arguments, c.expression, c.settings)));
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(expected.view.paneText, result.out);
  }
}

TEST(CommandLineRoundTrip, CountPrintsWhatTheEngineGives) {
  AwkwardCorpus corpus;
  for (const CountCase& c : countCases()) {
    if (std::string(c.name) == "AwkwardBytesEverywhere") {
      continue;  // a corpus that is not there
    }
    SCOPED_TRACE(c.name);
    CorpusArguments arguments = c.corpus;
    arguments.paths.insert(arguments.paths.begin(), corpus.paths.begin(), corpus.paths.end());
    std::vector<std::string> files;
    ASSERT_TRUE(resolveCorpusPaths(arguments.paths, arguments.filter, files).isOk());
    TQuery engine;
    const CountRunResult expected = runCount(engine, files, c.expression,
                                             separatorClassOf(arguments.raw, arguments.separators),
                                             c.settings);
    ASSERT_TRUE(expected.search.status.isOk()) << expected.search.status.message();
    ASSERT_FALSE(expected.groups.empty());
    const testing::ProcessResult result =
        runInShell(shellCommandLine(countArguments(arguments, c.expression, c.settings)));
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(countSaveText(expected.groups, expected.widths, c.settings.sortType), result.out);
  }
}

}  // namespace
}  // namespace velmora
