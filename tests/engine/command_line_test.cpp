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
#include "velmora/collocate_table.h"
#include "velmora/commands/dispersion_run.h"
#include "velmora/commands/settings_files.h"
#include "velmora/count_rows.h"
#include "velmora/dispersion.h"
#include "velmora/stat.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

// These come before the case tables that use them: globals in one source file are initialised in
// the order they are defined.
const std::string kTagged = std::string(VELMORA_FIXTURES_DIR) + "/cli/tagged";
const std::string kRaw = std::string(VELMORA_FIXTURES_DIR) + "/cli/raw";

// Runs the line as sh runs it, with the built program in place of its name.
testing::ProcessResult runInShell(const std::string& line) {
  // The line has to start with the program's name. Only that prefix is swapped for the quoted path
  // of the built program, so the shell reads the rest exactly as the window would copy it.
  const std::string name = "velmora-cli";
  EXPECT_EQ(0u, line.rfind(name, 0));
  return testing::runProcess("/bin/sh",
                             {"-c", shellQuote(VELMORA_CLI_PATH) + line.substr(name.size())});
}

// Parsing checks the options as the command would, which sets the code page.
struct ResetCodePage {
  // The active code page is global, so the Gbk case would otherwise change how later tests read
  // text. A destructor restores it even when an assertion leaves the test early.
  ~ResetCodePage() { setActiveCodePage(CodePage::Utf8); }
};

// Checks the options that the commands share. The spans and case are passed in because their
// source differs: colligate gives its range numbers here, while the frequency and keyword lists
// have neither setting and expect the parser's 5, 5 and false.
void expectSameCommon(const CorpusArguments& corpus, int left, int right, bool caseSensitive,
                      const cli::CommonOptions& parsed) {
  EXPECT_EQ(corpus.paths, parsed.paths);
  EXPECT_EQ(corpus.filter, parsed.filter);
  EXPECT_EQ(corpus.raw, parsed.raw);
  // The separators are compared as the class both sides derive from them, since that class is what
  // the engine searches with.
  EXPECT_EQ(separatorClassOf(corpus.raw, corpus.separators), parsed.separatorClass());
  EXPECT_EQ(corpus.encoding, parsed.encoding);
  EXPECT_EQ(left, parsed.left);
  EXPECT_EQ(right, parsed.right);
  EXPECT_EQ(caseSensitive, parsed.caseSensitive);
}

// arguments, checked to end with the corpus's paths where corpusPathsStart
// says they begin (the session script finds them so).
const std::vector<std::string>& withPathsAtTheEnd(const std::vector<std::string>& arguments,
                                                  const CorpusArguments& corpus) {
  const auto start = static_cast<std::ptrdiff_t>(corpusPathsStart(arguments));
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + start, arguments.end()), corpus.paths);
  // Returning the same reference lets a caller wrap a temporary in the parser call: the temporary
  // lives until that whole expression ends.
  return arguments;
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

// One search to be written as a command line and read back. The name becomes the last part of the
// test's name, so it must be unique and hold only characters googletest accepts there.
struct QueryCase {
  const char* name;
  CorpusArguments corpus;
  std::string expression;
  QuerySettings settings;
  std::vector<HighlightRequest> highlights;  // of the coloured pane, in order
};

// Starts from the defaults, so a case states just what it changes and a reader sees which options
// the command line has to spell out.
QuerySettings querySettings(std::function<void(QuerySettings&)> change) {
  QuerySettings settings;
  change(settings);
  return settings;
}

// The table is a local static: it is built on the first call and the reference stays valid, so the
// parsing tests and the round trips share the same cases.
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
         // Zero is a real span and must reach the parser as 0; treating it as "not set" would
         // bring back the default.
         s.leftSpan = 0;
         s.rightSpan = 15;
         s.render = {.showFileNames = false, .displayInColor = true, .fontSize = 18};
         // The seed is 2^64 - 1, the largest unsigned 64-bit value. Passing it through a signed
         // integer or a double on the way would change it.
         s.sample = SampleChoice{.count = 500, .seed = 18446744073709551615ULL};
       })},
      {"LiteralWithAFilter",
       {.paths = {kTagged}, .filter = "^[ab]"},
       "the cat",
       querySettings([](QuerySettings& s) { s.expression.literal = true; })},
      {"RawData", {.paths = {kRaw}, .raw = true}, "cat", querySettings([](QuerySettings& s) {
         s.modes = {"BOTH", "BOTH", "BOTH"};
       })},
      {"Gbk", {.paths = {kTagged}, .encoding = "gbk"}, "cat_\\S+", {}},
      {"AwkwardBytesEverywhere",
       {.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter, .separators = {"-", "'"}},
       "-" + kAwkward,
       querySettings([](QuerySettings& s) { s.sortType = "FILE"; })},
      // Later marks over earlier ones, in each scope; a custom colour; an
      // expression a shell or the parser could misread.
      {"HighlightsInColour",
       {.paths = {kTagged}},
       "cat_\\S+",
       querySettings([](QuerySettings& s) {
         // Highlights belong to the coloured pane, so colour is switched on here, which also makes
         // the parsed format "rtf".
         s.render.displayInColor = true;
         s.sortType = "CENTER-R";
       }),
       {{.expression = "NN1|VVD"},
        {.expression = "-?AT|it's", .color = "money green", .scope = "LEFT"},
        {.expression = "cat", .color = "#12ab34", .scope = "CENTER"},
        {.expression = "a\\.txt", .color = "navy", .scope = "FILE"},
        {.expression = "(", .color = "yellow", .scope = "RIGHT"}}},
  };
  return cases;
}

class QueryCommandLineTest : public ::testing::TestWithParam<QueryCase> {};

// Writes the settings as arguments, parses them and compares field by field, so a new setting
// needs a line here or its loss goes unnoticed. No search runs, which lets cases name paths that
// do not exist.
TEST_P(QueryCommandLineTest, ParsesBackToTheSameSettings) {
  const QueryCase& c = GetParam();
  ResetCodePage reset;
  const cli::QueryInvocation parsed = cli::parseQueryInvocation(withPathsAtTheEnd(
      queryArguments(c.corpus, c.expression, c.settings, c.highlights), c.corpus));
  EXPECT_EQ(c.highlights, parsed.highlights);
  expectSameCommon(c.corpus, c.settings.leftSpan, c.settings.rightSpan, c.settings.caseSensitive,
                   parsed.common);
  EXPECT_EQ(c.expression, parsed.expression);
  // The format is not a setting of its own: the display-in-colour flag decides it, true giving
  // "rtf" and false "plain".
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
  EXPECT_EQ(c.settings.sample, parsed.settings.sample);
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryCommandLineTest, ::testing::ValuesIn(queryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// As QueryCase, for the count command, which has neither highlights nor render options.
struct CountCase {
  const char* name;
  CorpusArguments corpus;
  std::string expression;
  CountSettings settings;
};

// Starts from the default count settings, as querySettings does for a query.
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
         // The two spans differ, so a command line that swapped left and right would fail; the 0
         // also shows that an empty side is written out.
         s.leftSpan = 1;
         s.rightSpan = 0;
       })},
      {"RawData", {.paths = {kRaw}, .raw = true}, "cat", countSettings([](CountSettings& s) {
         s.modes = {"BOTH", "BOTH", "BOTH"};
       })},
      {"AwkwardBytesEverywhere",
       {.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter},
       "-" + kAwkward,
       countSettings([](CountSettings& s) { s.expression.literal = true; })},
  };
  return cases;
}

class CountCommandLineTest : public ::testing::TestWithParam<CountCase> {};

// Parses the count arguments back. The spans are compared through the common options, into which
// the parser reads them.
TEST_P(CountCommandLineTest, ParsesBackToTheSameSettings) {
  const CountCase& c = GetParam();
  ResetCodePage reset;
  const cli::CountInvocation parsed = cli::parseCountInvocation(
      withPathsAtTheEnd(countArguments(c.corpus, c.expression, c.settings), c.corpus));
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

// A collocate table and the edits made to it afterwards. The order of the edits matters, as one
// can name a row that an earlier one made.
struct ColligateCase {
  const char* name;
  CorpusArguments corpus;
  ColligateSettings settings;
  std::vector<CollocateEdit> edits;  // applied after the run, in order
};

// Sets a node and both spans before applying the change, so a case that changes nothing is still a
// complete run.
ColligateSettings colligateSettings(std::function<void(ColligateSettings&)> change) {
  ColligateSettings settings;
  settings.node = "cat";
  settings.leftSpan = 5;
  settings.rightSpan = 5;
  change(settings);
  return settings;
}

const std::vector<ColligateCase>& colligateCases() {
  static const std::vector<ColligateCase> cases = {
      {"Defaults", {.paths = {kTagged}}, colligateSettings([](ColligateSettings&) {})},
      {"EveryOptionChanged",
       {.paths = {kTagged + "/a.txt", kTagged + "/B.txt"}, .separators = {"_", "/"}},
       colligateSettings([](ColligateSettings& s) {
         s.node = "NN1";
         s.nodeMode = "POS";
         s.collMode = "BOTH";
         s.caseSensitive = true;
         // Colligate has two pairs of numbers, the ranges and the spans. The four values 7, 3, 0
         // and 2 all differ, so mixing up the pairs or the sides shows in the comparison.
         s.leftRangeNum = 7;
         s.rightRangeNum = 3;
         s.leftSpan = 0;
         s.rightSpan = 2;
         s.minFilter = "Min f(c)";
         s.minValue = 1;
       })},
      {"NegativeFractionalMinimum",
       {.paths = {kTagged}},
       colligateSettings([](ColligateSettings& s) {
         s.node = "cat";
         s.minFilter = "Min MI";
         // This value is awkward in two ways: its text starts with a dash, as an option does, and
         // 0.1 has no exact binary form, so the text needs enough digits to give the same long
         // double again.
         s.minValue = -0.1L;
       })},
      {"RawData", {.paths = {kRaw}, .raw = true}, colligateSettings([](ColligateSettings& s) {
         s.node = "cat";
         s.nodeMode = "Default";
         s.collMode = "BOTH";
       })},
      {"AwkwardBytesEverywhere",
       {.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter},
       colligateSettings([](ColligateSettings& s) { s.node = "-" + kAwkward; })},
      // Names with the escaped bytes, a later edit naming an earlier one's row.
      {"EditedTable",
       {.paths = {kTagged}},
       colligateSettings([](ColligateSettings&) {}),
       {{.kind = CollocateEditKind::kMerge, .items = {"sat", "on", "mat"}, .name = "-sat,on=\\"},
        {.kind = CollocateEditKind::kRename, .items = {"-sat,on=\\"}, .name = "it's $(id)"},
        {.kind = CollocateEditKind::kDelete, .items = {"."}},
        {.kind = CollocateEditKind::kMerge, .items = {"it's $(id)", "the"}, .name = "THE"},
        {.kind = CollocateEditKind::kDelete, .items = {"made"}}}},
  };
  return cases;
}

class ColligateCommandLineTest : public ::testing::TestWithParam<ColligateCase> {};

TEST_P(ColligateCommandLineTest, ParsesBackToTheSameSettings) {
  const ColligateCase& c = GetParam();
  const cli::ColligateInvocation parsed = cli::parseColligateInvocation(
      withPathsAtTheEnd(colligateArguments(c.corpus, c.settings, c.edits), c.corpus));
  EXPECT_EQ(c.edits, parsed.edits);
  // The common left and right options carry the range numbers here, not the spans, which travel in
  // options of their own and are compared below.
  expectSameCommon(c.corpus, c.settings.leftRangeNum, c.settings.rightRangeNum,
                   c.settings.caseSensitive, parsed.common);
  EXPECT_EQ(c.settings.node, parsed.settings.node);
  EXPECT_EQ(c.settings.nodeMode, parsed.settings.nodeMode);
  EXPECT_EQ(c.settings.collMode, parsed.settings.collMode);
  EXPECT_EQ(c.settings.leftSpan, parsed.settings.leftSpan);
  EXPECT_EQ(c.settings.rightSpan, parsed.settings.rightSpan);
  EXPECT_EQ(c.settings.leftRangeNum, parsed.settings.leftRangeNum);
  EXPECT_EQ(c.settings.rightRangeNum, parsed.settings.rightRangeNum);
  EXPECT_EQ(c.settings.minFilter == "None" ? "None" : c.settings.minFilter,
            parsed.settings.minFilter);
  // Compared for exact equality, without a tolerance: the minimum decides which rows appear, so a
  // value off in its last digit could move a row across it.
  EXPECT_EQ(c.settings.minValue, parsed.settings.minValue);
  // The parser copies the raw flag from the corpus options into the settings. The case's own
  // settings leave it unset, so the corpus is the side to compare with.
  EXPECT_EQ(c.corpus.raw, parsed.settings.rawText);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColligateCommandLineTest, ::testing::ValuesIn(colligateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The dispersion searches as the Query page does: its shortcut forms,
// case and spans.
TEST(DispersionCommandLine, ParsesBackToTheSameSettings) {
  const CorpusArguments corpora[] = {{.paths = {kTagged}},
                                     {.paths = {"-" + kAwkward}, .filter = kAwkwardFilter},
                                     {.paths = {kRaw}, .raw = true}};
  for (const CorpusArguments& corpus : corpora) {
    for (const bool literal : {false, true}) {
      QuerySettings settings;
      // Literal and part-of-speech forms take turns and both stay off for raw text. A tagged
      // corpus is tried with pos and then with literal, the raw one with neither.
      settings.expression = {.literal = literal && !corpus.raw, .pos = !literal && !corpus.raw};
      settings.caseSensitive = literal;
      settings.leftSpan = literal ? 0 : 5;
      settings.rightSpan = 9;
      const cli::DispersionInvocation parsed = cli::parseDispersionInvocation(
          withPathsAtTheEnd(dispersionArguments(corpus, "-" + kAwkward, settings), corpus));
      expectSameCommon(corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive,
                       parsed.common);
      EXPECT_EQ("-" + kAwkward, parsed.expression);
      EXPECT_EQ(settings.expression.literal, parsed.settings.expression.literal);
      EXPECT_EQ(settings.expression.pos, parsed.settings.expression.pos);
      // dispersionArguments is given no picture file, so the parsed name must stay empty.
      EXPECT_EQ("", parsed.svg);
    }
  }
}

TEST(FreqListCommandLine, ParsesBackToTheSameSettings) {
  testing::TempDir dir;
  // The file name holds a space and a quote, and the content ends in a newline that must not
  // become part of the expression: the parsed text is expected to be "the|a".
  const std::string stopList = dir.write("stop list's.txt", "the|a\n");
  // Changes several values from a single type and length: three list types, three cluster lengths
  // in one option, and a minimum of 0, which must not be taken for a missing value.
  FreqListSettings changed;
  changed.types = {.word = true, .pos = true, .wordAndPos = true};
  changed.clusterLengths = {1, 3, 10};
  changed.order = "A-Z";
  changed.groupOrder = "A-Z";
  changed.minFrequency = 0;
  // Covers the two cross lists, word by pos and pos by word, and switches the stop list off.
  FreqListSettings cross;
  cross.types = {.wordByPos = true, .posByWord = true};
  cross.clusterLengths = {1};
  cross.useStopList = false;
  FreqListSettings plain;
  plain.types = {.word = true};
  plain.clusterLengths = {1};
  const struct {
    CorpusArguments corpus;
    FreqListSettings settings;
    std::string stopListFile;
  } cases[] = {{{.paths = {kTagged}}, plain, ""},
               {{.paths = {"-" + kAwkward, kTagged}, .filter = kAwkwardFilter}, changed, stopList},
               {{.paths = {kRaw}, .raw = true}, cross, ""}};
  for (const auto& c : cases) {
    const std::string out = "-" + kAwkward;
    const cli::FreqlistInvocation parsed = cli::parseFreqlistInvocation(
        withPathsAtTheEnd(freqListArguments(c.corpus, c.settings, out, c.stopListFile), c.corpus));
    // The frequency list settings hold no spans or case, so these are the values the parser starts
    // with.
    expectSameCommon(c.corpus, 5, 5, false, parsed.common);
    EXPECT_EQ(out, parsed.out);
    EXPECT_EQ(c.stopListFile, parsed.stopListFile);
    const FreqListTypes& types = parsed.settings.types;
    EXPECT_EQ(c.settings.types.word, types.word);
    EXPECT_EQ(c.settings.types.pos, types.pos);
    EXPECT_EQ(c.settings.types.wordAndPos, types.wordAndPos);
    EXPECT_EQ(c.settings.types.wordByPos, types.wordByPos);
    EXPECT_EQ(c.settings.types.posByWord, types.posByWord);
    EXPECT_EQ(c.settings.clusterLengths, parsed.settings.clusterLengths);
    EXPECT_EQ(c.settings.order, parsed.settings.order);
    EXPECT_EQ(c.settings.groupOrder, parsed.settings.groupOrder);
    EXPECT_EQ(c.settings.minFrequency, parsed.settings.minFrequency);
    EXPECT_EQ(c.settings.useStopList, parsed.settings.useStopList);
    // Without a file the parser fills in the default stop expression, even in the case that has
    // switched the stop list off.
    EXPECT_EQ(c.stopListFile.empty() ? std::string(kDefaultStopList) : "the|a",
              parsed.settings.stopExpression);
  }
}

TEST(ExactDecimal, ReadsBackAsTheSameNumber) {
  // 0.1L and 2.0004L have no exact binary form and need many digits to read back the same, while
  // 1e-7L is a value that printf's %g would write with an exponent.
  for (const long double value : {0.0L, 3.0L, -0.5L, 0.1L, 2.0004L, 1e-7L, 123456.789L}) {
    const std::string text = exactDecimal(value);
    EXPECT_EQ(std::string::npos, text.find_first_of("eE")) << text;
    EXPECT_EQ(value, std::strtold(text.c_str(), nullptr)) << text;
  }
  // Whole numbers get no decimal point and fractions no padding zeros, which keeps the copied
  // command short.
  EXPECT_EQ("3", exactDecimal(3));
  EXPECT_EQ("-0.5", exactDecimal(-0.5L));
}

TEST(ShellQuote, QuotesEveryByteAsItself) {
  EXPECT_EQ("''", shellQuote(""));
  // A single-quoted string cannot contain a single quote. So the quote is closed after "it", a
  // backslash-escaped quote follows, and a new quoted part opens for "s"; the shell joins the
  // three into one word.
  EXPECT_EQ("'it'\\''s'", shellQuote("it's"));
  EXPECT_EQ("'\t\n\xff'", shellQuote("\t\n\xff"));
  // printf prints each word back exactly: the shell ran nothing of it.
  testing::TempDir dir;
  // The word with touch is a trap: if a shell ever ran it, the file "ran" would appear in the
  // folder, and the last check of this test looks for that file.
  const std::string words[] = {
      kAwkward, "'", "''", "\\'", "$(touch '" + dir.path() + "/ran')", "\xc3\xa9\xff\xc3", ""};
  for (const std::string& word : words) {
    // sizeof counts the terminating zero: 11 characters and 1 make 12, which skips the program
    // name and the space after it and leaves just the quoted word.
    const std::string forms[] = {shellQuote(word),
                                 shellCommandText({word}, true).substr(sizeof "velmora-cli"),
                                 shellCommandText({word}, false).substr(sizeof "velmora-cli")};
    for (const std::string& quoted : forms) {
      // The format is '%s', so printf copies the word without reading percent signs or backslashes
      // in it.
      const testing::ProcessResult result =
          testing::runProcess("/bin/sh", {"-c", "printf '%s' " + quoted});
      EXPECT_EQ(word, result.out) << quoted;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ran"));
}

TEST(ShellCommandText, IsPlainUtf8AndKeepsTheValidCharacters) {
  // The second word holds a valid two-byte character followed by the byte FF, which is not valid
  // UTF-8, so one word shows both treatments.
  const std::vector<std::string> arguments = {"query", "caf\xc3\xa9\xff", "a b"};
  // With true, the valid character stays readable and just the stray byte is written in octal, FF
  // being 377. With false, its two bytes C3 and A9 are written out too, as 303 and 251. Adjacent
  // quoted parts still form one word.
  EXPECT_EQ("velmora-cli query 'caf\xc3\xa9'\"$(printf '\\377')\" 'a b'",
            shellCommandText(arguments, true));
  EXPECT_EQ(
      "velmora-cli query 'caf'\"$(printf '\\303')\"\"$(printf '\\251')\"\"$(printf "
      "'\\377')\" 'a b'",
      shellCommandText(arguments, false));
  // shellCommandLine keeps the raw bytes inside the quotes, so its result need not be valid UTF-8,
  // unlike the text form above.
  EXPECT_EQ("velmora-cli query 'caf\xc3\xa9\xff' 'a b'", shellCommandLine(arguments));
}

TEST(CorpusArguments, GivesTheFolderOnlyWhenItListsExactlyTheCheckedFiles) {
  testing::TempDir dir;
  dir.write("a.txt", "");
  dir.write("b.txt", "");
  dir.write("README", "");  // no dot: never listed
  const std::string& folder = dir.path();
  const std::vector<std::string> both = {folder + "/a.txt", folder + "/b.txt"};
  // The folder stands in for the files only when the checked names and the listed files agree. An
  // unchecked file, a folder file absent from the list, or a listed file gone from the disk each
  // lead to the checked files being named one by one. Nothing checked gives no paths.
  const struct {
    std::vector<CorpusFile> files;
    std::vector<std::string> paths;
  } cases[] = {
      {{{"a.txt", true}, {"b.txt", true}}, {folder}},
      {{{"a.txt", true}, {"b.txt", false}}, {folder + "/a.txt"}},
      {{{"a.txt", true}}, {folder + "/a.txt"}},  // a filter, or a file added since
      {{{"a.txt", true}, {"b.txt", true}, {"gone.txt", true}},
       {folder + "/a.txt", folder + "/b.txt", folder + "/gone.txt"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const CorpusArguments corpus = corpusArgumentsOf(folder, c.files);
    EXPECT_EQ(c.paths, corpus.paths);
    // The selection is expressed by naming files, so no filter is added on top of it.
    EXPECT_TRUE(corpus.filter.empty());
  }
}

// A corpus whose file names a shell would misread, beside plain ones.
struct AwkwardCorpus {
  testing::TempDir dir;
  std::vector<std::string> paths;
  AwkwardCorpus() {
    // The names cover a leading dash, a quote and a command substitution, then a tab, then a
    // newline with a byte that is not valid UTF-8.
    for (const std::string& name : {std::string("-it's $(id).txt"), std::string("tab\there.txt"),
                                    std::string("line\nfeed\xff.txt")}) {
      paths.push_back(dir.write(name,
                                "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\r\n"
                                "a_AT1 Cat_NN1 made_VVD it_PPH1\r\n"));
    }
    // The plain fixture folder goes last, so each run mixes single files with a folder.
    paths.push_back(kTagged);
  }

  // The case's corpus with these files before its own; false for a case
  // whose corpus is not there.
  bool prepend(CorpusArguments& corpus, std::vector<std::string>& files) const {
    // Cases with another encoding are left out, as are those whose first path starts with a dash,
    // because that path names nothing on disk. The parsing tests still cover them. At least one
    // path is required, since front() is read.
    if (corpus.encoding != "utf-8" || corpus.paths.front()[0] == '-') {
      return false;
    }
    // The caller's corpus is changed in place: the command line is built from these same paths,
    // while files receives the resolved list for the engine. Both sides must see the same files in
    // the same order.
    corpus.paths.insert(corpus.paths.begin(), paths.begin(), paths.end());
    EXPECT_TRUE(resolveCorpusPaths(corpus.paths, corpus.filter, files).isOk());
    return true;
  }
};

// The line the window copies, run by sh: its output against the engine's.
void expectSameOutput(const std::vector<std::string>& arguments, const std::string& expected) {
  // An empty expectation would match a command that printed nothing, so it counts as a failure of
  // the test itself.
  EXPECT_FALSE(expected.empty());
  const testing::ProcessResult result = runInShell(shellCommandText(arguments, true));
  EXPECT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ(expected, result.out);
}

// The coloured pane's rich text after the case's highlights, as its Save
// writes it.
std::string markedText(const QueryRunResult& run, const QueryCase& c) {
  // DisplayLines takes over the rows it is given, and run is const, so it gets a copy.
  DisplayRecords rows = run.view.rows;
  const DisplayLines lines(std::move(rows), run.view.widths, c.settings.render,
                           c.settings.sortType == kSortCenterR);
  // Layers are collected in the order of the highlights, because a later mark lies over an earlier
  // one. The count checked at the end assumes that exactly one expression of the case does not
  // compile; a new highlight case without such an expression needs that check changed.
  std::vector<MarkLayer> marks;
  int progress = 0;
  for (const HighlightRequest& highlight : c.highlights) {
    uint32_t rgb = 0;
    EXPECT_TRUE(parseHighlightColor(highlight.color, rgb));
    // The highlighter takes an ignore-case flag, the opposite of the setting, hence the negation.
    highlightConcordance(lines, run.view.layout, highlight, rgb, !c.settings.caseSensitive, marks,
                         progress);
  }
  EXPECT_EQ(c.highlights.size() - 1, marks.size());  // "(" does not compile: no layer
  return lines.richText(marks);
}

TEST(CommandLineRoundTrip, QueryPrintsWhatTheEngineGives) {
  const AwkwardCorpus awkward;
  for (const QueryCase& c : queryCases()) {
    SCOPED_TRACE(c.name);
    CorpusArguments corpus = c.corpus;
    std::vector<std::string> files;
    if (awkward.prepend(corpus, files)) {
      // A fresh engine for each case, so no hits of the previous search can reach this one.
      TQuery engine;
      const QueryRunResult run = runQuery(
          engine, files, c.expression, separatorClassOf(corpus.raw, corpus.separators), c.settings);
      ASSERT_TRUE(run.search.status.isOk()) << run.search.status.message();
      // Without highlights the pane's own text is already in the format the colour flag chose.
      // Marks are added after the run, so with highlights the expected rich text is built again
      // with them.
      expectSameOutput(queryArguments(corpus, c.expression, c.settings, c.highlights),
                       c.highlights.empty() ? run.view.paneText : markedText(run, c));
    }
  }
}

// Runs each count in the engine and through the shell. The engine's side is the text that saving
// the list gives, so layout and column widths are compared along with the numbers.
TEST(CommandLineRoundTrip, CountPrintsWhatTheEngineGives) {
  const AwkwardCorpus awkward;
  for (const CountCase& c : countCases()) {
    SCOPED_TRACE(c.name);
    CorpusArguments corpus = c.corpus;
    std::vector<std::string> files;
    if (awkward.prepend(corpus, files)) {
      TQuery engine;
      const CountRunResult run = runCount(
          engine, files, c.expression, separatorClassOf(corpus.raw, corpus.separators), c.settings);
      ASSERT_TRUE(run.search.status.isOk()) << run.search.status.message();
      expectSameOutput(countArguments(corpus, c.expression, c.settings),
                       countSaveText(run.groups, run.widths, c.settings.sortType));
    }
  }
}

TEST(CommandLineRoundTrip, ColligatePrintsWhatTheEngineGives) {
  const AwkwardCorpus awkward;
  for (const ColligateCase& c : colligateCases()) {
    SCOPED_TRACE(c.name);
    CorpusArguments corpus = c.corpus;
    // The engine needs the resolved files, separator class and raw flag in its settings. They go
    // into a copy; the command line is built from the case's own settings and takes those facts
    // from the corpus.
    ColligateSettings settings = c.settings;
    if (awkward.prepend(corpus, settings.checkedFiles)) {
      settings.separatorClass = separatorClassOf(corpus.raw, corpus.separators);
      settings.rawText = corpus.raw;
      TStat stats;
      TQuery nodeEngine;
      ColligateCommand colligate(stats, nodeEngine);
      ColligateRunResult run = colligate.run(settings);
      // Other ends give no table, and without rows the edits and the comparison below would mean
      // nothing.
      ASSERT_EQ(ColligateEnd::kTable, run.end) << run.status.message();
      // The expected text is taken from run.rows after the edits, so the state has to refer to
      // those rows and not to a copy, or the edits would be lost.
      CollocateTableState table{
          run.rows,
          stats,
          run.params,
          {.N = stats.Counts.N, .Fn = stats.Counts.Fn, .Span = stats.Counts.Span}};
      // The edits are applied here through the engine and by the command through its arguments;
      // the two tables must come out the same, including the scores of merged rows.
      ASSERT_TRUE(applyCollocateEdits(table, c.edits).isOk());
      expectSameOutput(colligateArguments(corpus, c.settings, c.edits),
                       collocateFileText(run.rows, stats.Counts));
    }
  }
}

// Change Mode groups the last search's hits with the page's modes, Case box
// and sort. The modes and the sort never change which hits a search finds,
// so the command repeats the search with them and needs nothing new; the
// Case box does (a search ignoring case finds "Cat" too), so a grouping
// whose case differs from the search's says the search's with --search-case.
struct ChangeModeCase {
  const char* name;
  bool searchCase;
  CountSettings regroup;
  // True when searchCase and the grouping's own case differ; the command then has to state both.
  bool needsSearchCase;
};

// The first case has equal case settings and changes just modes and sort. The other two differ,
// once with the grouping and once with the search being case-sensitive.
const std::vector<ChangeModeCase>& changeModeCases() {
  static const std::vector<ChangeModeCase> cases = {
      {"OtherModesAndSort", false, countSettings([](CountSettings& s) {
         s.modes = {"WORD", "BOTH", "POS"};
         s.sortType = "CENTER-R";
       }),
       false},
      {"CaseOnlyInTheGrouping", false, countSettings([](CountSettings& s) {
         s.modes = {"WORD", "WORD", "WORD"};
         s.caseSensitive = true;
       }),
       true},
      {"CaseOnlyInTheSearch", true, countSettings([](CountSettings& s) {
         s.modes = {"BOTH", "WORD", "POS"};
       }),
       true},
  };
  return cases;
}

class ChangeModeCommandLineTest : public ::testing::TestWithParam<ChangeModeCase> {};

// Builds the search whose hits are regrouped. The spans 2 and 3 differ from each other, so a
// swapped pair would show.
SearchArguments changeModeSearch(const CorpusArguments& corpus, bool caseSensitive) {
  return {.corpus = corpus,
          .expression = "cat_\\S+",
          .form = {},
          .caseSensitive = caseSensitive,
          .leftSpan = 2,
          .rightSpan = 3};
}

TEST_P(ChangeModeCommandLineTest, ParsesBackToTheSearchAndTheGrouping) {
  const ChangeModeCase& c = GetParam();
  const SearchArguments search = changeModeSearch({.paths = {kTagged}}, c.searchCase);
  const std::vector<std::string> arguments = countArguments(search, c.regroup);
  // Matching the start of the word finds the option whether or not a value is attached to it.
  const bool saysCase = std::any_of(arguments.begin(), arguments.end(), [](const auto& word) {
    return word.rfind("--search-case", 0) == 0;
  });
  EXPECT_EQ(c.needsSearchCase, saysCase);
  const cli::CountInvocation parsed = cli::parseCountInvocation(arguments);
  EXPECT_EQ(c.searchCase, parsed.searchCaseSensitive);
  EXPECT_EQ(c.regroup.caseSensitive, parsed.settings.caseSensitive);
  // The spans must come from the search. The grouping's settings carry spans as well, which no
  // case sets, and using those would change the context around each hit.
  EXPECT_EQ(2, parsed.settings.leftSpan);
  EXPECT_EQ(3, parsed.settings.rightSpan);
  expectSameModes(c.regroup.modes, parsed.settings.modes);
  EXPECT_EQ(c.regroup.sortType, parsed.settings.sortType);
}

TEST_P(ChangeModeCommandLineTest, PrintsWhatTheRegroupingGives) {
  const ChangeModeCase& c = GetParam();
  const AwkwardCorpus awkward;
  CorpusArguments corpus{.paths = {kTagged}};
  std::vector<std::string> files;
  ASSERT_TRUE(awkward.prepend(corpus, files));
  const SearchArguments search = changeModeSearch(corpus, c.searchCase);
  // The page's two clicks: a count, then Change Mode with other settings.
  TQuery engine;
  // The first count takes just the case and spans of the search, since its purpose is to leave the
  // hits in the engine.
  CountSettings first;
  first.caseSensitive = c.searchCase;
  first.leftSpan = search.leftSpan;
  first.rightSpan = search.rightSpan;
  ASSERT_TRUE(runCount(engine, files, search.expression, "[_]", first).search.status.isOk());
  CountSettings regroup = c.regroup;
  // With changeMode set, the second call groups the hits already held by the engine. It therefore
  // has to use the same engine object and follow a successful count.
  regroup.changeMode = true;
  const CountRunResult run = runCount(engine, files, search.expression, "[_]", regroup);
  const std::string saved = countSaveText(run.groups, run.widths, c.regroup.sortType);
  expectSameOutput(countArguments(search, c.regroup), saved);
  // A fresh count with the grouping's settings gives the same list exactly
  // when the two cases agree.
  CountSettings fresh = c.regroup;
  // The fresh count gets the search's spans, which leaves the case setting as the one thing that
  // can make the two lists differ.
  fresh.leftSpan = search.leftSpan;
  fresh.rightSpan = search.rightSpan;
  const testing::ProcessResult freshRun =
      runInShell(shellCommandText(countArguments(corpus, search.expression, fresh), true));
  // This checks both directions. It depends on the awkward files holding "cat" as well as "Cat":
  // without the capital form, both searches would find the same hits and the cases that need the
  // extra option would fail here.
  EXPECT_EQ(!c.needsSearchCase, freshRun.out == saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeModeCommandLineTest, ::testing::ValuesIn(changeModeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The Keywords page's settings against a reference folder or list.
struct KeywordsCase {
  // Becomes the trace text that tells which case failed, as these cases run in plain loops.
  const char* name;
  CorpusArguments corpus;
  KeywordSettings settings;
  bool useList;  // the reference is a list file, not a folder
  // Whether the stop expression comes from the reference's stop list file; otherwise the default
  // expression applies.
  bool stopListFile;
};

KeywordSettings keywordSettings(std::function<void(KeywordSettings&)> change) {
  KeywordSettings settings;
  change(settings);
  return settings;
}

// None of these cases has a path starting with a dash or another encoding, because the round trip
// below requires prepend to accept each of them.
const std::vector<KeywordsCase>& keywordsCases() {
  static const std::vector<KeywordsCase> cases = {
      {"Defaults", {.paths = {kTagged}}, {}, false, false},
      {"EveryOptionChanged",
       {.paths = {kTagged + "/a.txt", kTagged + "/B.txt"}, .separators = {"_", "/"}},
       keywordSettings([](KeywordSettings& s) {
         s.type = KeywordItemType::kWordAndPos;
         s.minFrequency = 2;
         s.minFrequencyIn = MinFrequencySide::kBoth;
         s.sort = KeywordColumn::kG2;
         // Parsed back and compared for exact equality, so the text written for 0.99 must give the
         // same double.
         s.confidence = 0.99;
         s.bonferroni = false;
         s.lambda = 100;
       }),
       true,
       true},
      {"NoStopList",
       {.paths = {kTagged + "/a.txt", kTagged + "/c.doc"}},
       keywordSettings([](KeywordSettings& s) {
         s.useStopList = false;
         s.sort = KeywordColumn::kItem;
       }),
       false,
       false},
  };
  return cases;
}

// The reference of a keywords case: a folder of one file, or a list.
struct KeywordsReference {
  // Must stay the first member: members are initialised in the order they are declared, and folder
  // and stopList use dir in their initialisers.
  testing::TempDir dir;
  std::string folder = dir.path() + "/-ref's";
  std::string list;
  std::string stopList = dir.write("stop 'list'.txt", "^(the|a)$\n");
  KeywordsReference() {
    // The folder has to exist before the file is written into it.
    std::filesystem::create_directory(folder);
    dir.write("-ref's/r.txt", "the_AT dog_NN1 sat_VVD on_II a_AT1 mat_NN1\n");
    // The list gives one item per line with its frequency after a tab. "cat" is rare and "dog"
    // frequent here, unlike in the target texts added by AwkwardCorpus, which have "cat" and no
    // "dog".
    list = dir.write("list.txt", "the\t40\ncat\t1\ndog\t9\n");
  }
  // Returns a copy with the list's path filled in when the case uses one. For a folder the path
  // stays unset, and referencePaths names the folder instead, so a run has one kind of reference.
  KeywordSettings settingsOf(const KeywordsCase& c) const {
    KeywordSettings settings = c.settings;
    if (c.useList) {
      settings.referenceList = list;
    }
    return settings;
  }
  std::vector<std::string> referencePaths(const KeywordsCase& c) const {
    return c.useList ? std::vector<std::string>{} : std::vector<std::string>{folder};
  }
  std::string stopListFile(const KeywordsCase& c) const { return c.stopListFile ? stopList : ""; }
};

TEST(KeywordsCommandLine, ParsesBackToTheSameSettings) {
  const KeywordsReference reference;
  for (const KeywordsCase& c : keywordsCases()) {
    SCOPED_TRACE(c.name);
    ResetCodePage reset;
    const KeywordSettings settings = reference.settingsOf(c);
    const cli::KeywordsInvocation parsed = cli::parseKeywordsInvocation(
        withPathsAtTheEnd(keywordsArguments(c.corpus, settings, reference.referencePaths(c),
                                            reference.stopListFile(c)),
                          c.corpus));
    // Keyword settings hold no spans or case, so the parser's starting values are expected, as for
    // the frequency lists.
    expectSameCommon(c.corpus, 5, 5, false, parsed.common);
    EXPECT_EQ(reference.referencePaths(c), parsed.referencePaths);
    EXPECT_EQ(settings.referenceList, parsed.settings.referenceList);
    EXPECT_EQ(reference.stopListFile(c), parsed.stopListFile);
    EXPECT_EQ(settings.type, parsed.settings.type);
    EXPECT_EQ(settings.minFrequency, parsed.settings.minFrequency);
    EXPECT_EQ(settings.minFrequencyIn, parsed.settings.minFrequencyIn);
    EXPECT_EQ(settings.useStopList, parsed.settings.useStopList);
    EXPECT_EQ(settings.sort, parsed.settings.sort);
    EXPECT_EQ(settings.confidence, parsed.settings.confidence);
    EXPECT_EQ(settings.bonferroni, parsed.settings.bonferroni);
    EXPECT_EQ(settings.lambda, parsed.settings.lambda);
  }
}

TEST(CommandLineRoundTrip, KeywordsPrintWhatTheEngineGives) {
  const KeywordsReference reference;
  const AwkwardCorpus awkward;
  for (const KeywordsCase& c : keywordsCases()) {
    SCOPED_TRACE(c.name);
    CorpusArguments corpus = c.corpus;
    KeywordSettings settings = reference.settingsOf(c);
    ASSERT_TRUE(awkward.prepend(corpus, settings.target));
    settings.sepClass = separatorClassOf(corpus.raw, corpus.separators);
    // The command reads the expression from the file or falls back to the default, but the engine
    // is called directly and needs the text itself. It is the file's content without the final
    // newline, and must be changed together with it.
    settings.stopExpression = c.stopListFile ? "^(the|a)$" : std::string(kDefaultStopList);
    if (!c.useList) {
      // The engine takes resolved files while the command gets the folder. They agree because
      // r.txt is the one file in it.
      settings.reference = {reference.folder + "/r.txt"};
    }
    const KeywordResult run = runKeywords(settings);
    ASSERT_TRUE(run.status.isOk()) << run.status.message();
    expectSameOutput(
        keywordsArguments(corpus, settings, reference.referencePaths(c), reference.stopListFile(c)),
        keywordTableText(run, settings));
  }
}

// The Query page's Change Mode: the pane's modes, sort and Case box over
// the hits of a search that ignored case; a fresh search with that case
// would miss "Cat".
TEST(CommandLineRoundTrip, QueryChangeModePrintsWhatTheEngineGives) {
  const AwkwardCorpus awkward;
  CorpusArguments corpus{.paths = {kTagged}};
  std::vector<std::string> files;
  ASSERT_TRUE(awkward.prepend(corpus, files));
  const SearchArguments search = changeModeSearch(corpus, false);
  QuerySettings shown;
  shown.modes = {"WORD", "WORD", "BOTH"};
  shown.sortType = "CENTER-L";
  // The pane's case differs from the search's false, so the arguments must carry both; the two
  // checks after parsing tell them apart.
  shown.caseSensitive = true;
  shown.render.displayInColor = true;
  const std::vector<std::string> arguments = queryArguments(search, shown, {});
  ResetCodePage reset;
  const cli::QueryInvocation parsed = cli::parseQueryInvocation(arguments);
  EXPECT_FALSE(parsed.searchCaseSensitive);
  EXPECT_TRUE(parsed.settings.caseSensitive);
  EXPECT_EQ(2, parsed.settings.leftSpan);

  TQuery engine;
  // The first search ignores case and fills the engine with hits, "Cat" among them. The regrouping
  // below then works on those hits.
  QuerySettings first;
  first.leftSpan = search.leftSpan;
  first.rightSpan = search.rightSpan;
  ASSERT_TRUE(runQuery(engine, files, search.expression, "[_]", first).search.status.isOk());
  QuerySettings again = shown;
  // Without this flag the second call would search again with the pane's case and lose "Cat".
  again.changeMode = true;
  const QueryRunResult run = runQuery(engine, files, search.expression, "[_]", again);
  // Guards the test itself: if the pane held no "Cat", a command that wrongly searched with the
  // pane's case could print the same text.
  ASSERT_NE(std::string::npos, run.view.paneText.find("Cat"));
  expectSameOutput(arguments, run.view.paneText);
}

TEST(CommandLineRoundTrip, DispersionPrintsWhatTheEngineGives) {
  const AwkwardCorpus awkward;
  // The filter goes to both sides: prepend applies it when resolving the engine's files, and the
  // command must arrive at the same files from its option.
  CorpusArguments corpus{.paths = {kTagged}, .filter = "^[ab]"};
  std::vector<std::string> files;
  ASSERT_TRUE(awkward.prepend(corpus, files));
  QuerySettings settings;
  settings.expression.literal = true;
  settings.caseSensitive = true;
  TQuery engine;
  const DispersionRunResult run =
      runDispersion(engine, files, "cat", separatorClassOf(false, {}), settings);
  ASSERT_TRUE(run.search.status.isOk());
  // Compares the whole table, the lines for the files as well as the measures, so a file missing
  // on either side shows up.
  expectSameOutput(dispersionArguments(corpus, "cat", settings),
                   dispersionTable(run.files, run.measures));
}

TEST(CommandLineRoundTrip, FreqListWritesWhatTheEngineWrites) {
  const AwkwardCorpus awkward;
  testing::TempDir out;
  const std::string stopList = out.write("stop 'list'.txt", "the_AT\n");
  FreqListSettings settings;
  settings.types = {.word = true, .pos = true, .wordAndPos = true};
  settings.clusterLengths = {1, 2};
  settings.order = "A-Z";
  // The engine takes the expression itself, while the command reads it from the file written
  // above; the two must say the same.
  settings.stopExpression = "the_AT";
  CorpusArguments corpus{.paths = {kTagged}};
  std::vector<std::string> files;
  ASSERT_TRUE(awkward.prepend(corpus, files));
  for (const std::string& file : files) {
    // The engine's list pairs a path with a checked flag; all are checked, as the command has no
    // notion of an unchecked file.
    settings.files.push_back({file, true});
  }
  settings.sepClass = separatorClassOf(false, {});
  const std::string engineFolder = out.path() + "/engine";
  // The name has a quote, a space and a dash. Unlike the engine's folder it is not created here,
  // so the command has to make it.
  const std::string cliFolder = out.path() + "/it's -cli";
  std::filesystem::create_directory(engineFolder);
  ASSERT_TRUE(runFrequencyLists(settings, engineFolder).isOk());
  const testing::ProcessResult result =
      runInShell(shellCommandText(freqListArguments(corpus, settings, cliFolder, stopList), true));
  ASSERT_EQ(0, result.exitCode) << result.err;
  int lists = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engineFolder)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++lists;
    EXPECT_EQ(out.read("engine/" + name), out.read("it's -cli/" + name));
  }
  // Three list types were asked for, so more than two files must exist; otherwise the loop above
  // could pass having compared almost nothing.
  EXPECT_GT(lists, 2);
  // The loop finds files that the command failed to write or wrote differently; equal counts show
  // that it wrote no extra ones.
  EXPECT_EQ(lists, std::distance(std::filesystem::directory_iterator(cliFolder),
                                 std::filesystem::directory_iterator()));
}

}  // namespace
}  // namespace velmora
