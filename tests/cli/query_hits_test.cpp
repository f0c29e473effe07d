// velmora-cli query --format hits, the common options, PATH handling, exit
// codes and usage errors, run on the built program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

// The macro is wrapped in std::string first, because two plain C strings cannot be joined with +.
// Paths that fixture() builds start here, so they do not depend on the folder the tests are run
// from as long as the macro holds an absolute path.
const std::string kFixtures = std::string(VELMORA_FIXTURES_DIR) + "/cli";

// Adds nothing to the arguments, so a test can leave out the command, misspell it or choose
// another format. Tests of hit records go through query() instead.
testing::ProcessResult cli(std::vector<std::string> args) {
  return testing::runProcess(VELMORA_CLI_PATH, args);
}

// query --format hits ARGS...
testing::ProcessResult query(std::vector<std::string> args) {
  // The fixed words go in front, so the caller's list starts with options and ends with the
  // expression and the paths. The list is taken by value, and the caller's copy stays as it was.
  args.insert(args.begin(), {"query", "--format", "hits"});
  return cli(args);
}

std::string fixture(const std::string& name) {
  return kFixtures + "/" + name;
}

// Counts line feeds, not lines: "x\n" gives 1 but "x" gives 0. A check for exactly one message
// line therefore also requires that the message ends its line.
int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Cases are filled in by position. One that stops after expected gets an empty err, and the test
// then demands silence on standard error.
struct HitsCase {
  // Becomes the last part of the test's name through the lambda at the end of the suite.
  // GoogleTest wants these names unique within the suite and made of letters and digits.
  const char* name;
  std::vector<std::string> args;  // after "query --format hits"
  // A record is file name, left context, match and right context, split by TABs, with blanks
  // between the tokens of a context. A span of 0 leaves its field empty but keeps the TAB. Places
  // before the start of the text are filled with ##_##: with the default span of five and only
  // the_AT before the match, four of them come first.
  std::string expected;           // standard output
  std::string err;                // standard error: none unless a warning is due
};

class QueryHitsTest : public ::testing::TestWithParam<HitsCase> {};

TEST_P(QueryHitsTest, PrintsTheHitsInTheOrderFound) {
  const HitsCase& c = GetParam();
  // GetParam() gives a constant reference, so the placeholders are replaced in a copy.
  std::vector<std::string> args = c.args;
  for (auto& arg : args) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "@tagged/a.txt" becomes the fixture folder plus "/tagged/a.txt", while an @ further inside
    // an argument is left as it is. A case cannot pass an argument that really begins with @.
    if (arg.rfind("@", 0) == 0) {
      arg = fixture(arg.substr(1));
    }
  }
  const testing::ProcessResult result = query(args);
  EXPECT_EQ(0, result.exitCode) << result.err;
  // The whole output is compared, so the order of the records, the empty fields and the final line
  // feed all count.
  EXPECT_EQ(c.expected, result.out);
  EXPECT_EQ(c.err, result.err);  // no progress when standard error is no terminal
}

// "@name" stands for the fixture path.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryHitsTest,
    ::testing::Values(
        HitsCase{"OneFile",
                 {"--left", "1", "--right", "1", "cat_NN1", "@tagged/a.txt"},
                 "a.txt\tthe_AT\tcat_NN1\tsat_VVD\n"},
        HitsCase{"DefaultSpansFive",
                 {"cat_NN1", "@tagged/a.txt"},
                 "a.txt\t##_## ##_## ##_## ##_## the_AT\tcat_NN1\tsat_VVD on_II the_AT mat_NN1 "
                 "._.\n"},
        // Names with a dot in byte order; README and the folder texts are not listed.
        HitsCase{"FolderListing",
                 {"--left", "1", "--right", "1", "cat_NN1", "@tagged"},
                 "B.txt\tthe_AT\tCat_NN1\tmake_VV0\n"
                 "a.txt\tthe_AT\tcat_NN1\tsat_VVD\n"
                 "c.doc\t##_##\tcat_NN1\tis_VBZ\n"},
        HitsCase{"FolderWithTrailingSlash",
                 {"--left", "0", "--right", "1", "--case", "cat_NN1", "@tagged/"},
                 "a.txt\t\tcat_NN1\tsat_VVD\n"
                 "c.doc\t\tcat_NN1\tis_VBZ\n"},
        HitsCase{"FilterIgnoresCase",
                 {"--left", "1", "--right", "1", "--filter", "TXT", "cat_NN1", "@tagged"},
                 "B.txt\tthe_AT\tCat_NN1\tmake_VV0\n"
                 "a.txt\tthe_AT\tcat_NN1\tsat_VVD\n"},
        HitsCase{"FilterAnchored",
                 {"--left", "1", "--right", "1", "--filter", "^b", "cat_NN1", "@tagged"},
                 "B.txt\tthe_AT\tCat_NN1\tmake_VV0\n"},
        // A file PATH is searched whatever the filter.
        HitsCase{"FilterLeavesFilePathsAlone",
                 {"--left", "1", "--right", "1", "--filter", "txt", "cat_NN1", "@tagged/c.doc"},
                 "c.doc\t##_##\tcat_NN1\tis_VBZ\n"},
        HitsCase{
            "PathsInTheOrderGiven",
            {"--left", "0", "--right", "0", "--literal", "cat", "@tagged/c.doc", "@tagged/a.txt"},
            "c.doc\t\tcat_NN1\t\na.txt\t\tcat_NN1\t\n"},
        HitsCase{"NoHits", {"zebra_NN1", "@tagged"}, ""},
        // Both spans 0: \bmake\b does not match make_VV0; with a span it is not wrapped.
        HitsCase{"WordBoundaryWithBothSpansZero",
                 {"--left", "0", "--right", "0", "make", "@tagged/B.txt"},
                 ""},
        HitsCase{"NoWordBoundaryWithASpan",
                 {"--left", "1", "--right", "0", "make", "@tagged/B.txt"},
                 "B.txt\tCat_NN1\tmake\t\n"},
        HitsCase{"Literal",
                 {"--left", "1", "--right", "1", "--literal", "the cat", "@tagged/a.txt"},
                 "a.txt\t##_##\tthe_AT cat_NN1\tsat_VVD\n"},
        HitsCase{"Pos",
                 {"--left", "0", "--right", "1", "--pos", "AT NN1", "@tagged"},
                 "B.txt\t\tthe_AT Cat_NN1\tmake_VV0\n"
                 "a.txt\t\tthe_AT cat_NN1\tsat_VVD\n"
                 "a.txt\t\tthe_AT mat_NN1\t._.\n"},
        // --literal and --pos together: the one given last wins.
        HitsCase{"PosThenLiteral",
                 {"--left", "0", "--right", "0", "--pos", "--literal", "the", "@tagged/a.txt"},
                 "a.txt\t\tthe_AT\t\na.txt\t\tthe_AT\t\n"},
        HitsCase{"LiteralThenPos",
                 {"--left", "0", "--right", "0", "--literal", "--pos", "the", "@tagged/a.txt"},
                 "",
                 "velmora-cli: warning: tag the does not occur in the chosen files\n"},
        HitsCase{"LiteralThenPosThenLiteral",
                 {"--literal", "--pos", "--left", "0", "--right", "0", "--literal", "the",
                  "@tagged/a.txt"},
                 "a.txt\t\tthe_AT\t\na.txt\t\tthe_AT\t\n"},
        HitsCase{"CaseBox",
                 {"--case", "--left", "1", "--right", "1", "Cat_NN1", "@tagged"},
                 "B.txt\tthe_AT\tCat_NN1\tmake_VV0\n"},
        HitsCase{"ExpressionIsTrimmed",
                 {"--left", "1", "--right", "1", "  cat_NN1\t", "@tagged/a.txt"},
                 "a.txt\tthe_AT\tcat_NN1\tsat_VVD\n"},
        // Raw data: normalised, and every expression wrapped in \b.
        HitsCase{"Raw",
                 {"--raw", "--left", "1", "--right", "1", "cold", "@raw/raw.txt"},
                 "raw.txt\tis\tcold\t.\n"},
        HitsCase{"RawContraction",
                 {"--raw", "--left", "2", "--right", "1", "not", "@raw/raw.txt"},
                 "raw.txt\tcat ca\tnot\tsit\n"},
        HitsCase{"OtherSeparator",
                 {"--sep", "/", "--literal", "--left", "1", "--right", "1", "cat", "@slash.txt"},
                 "slash.txt\tthe/AT\tcat/NN1\tsat/VVD\n"},
        HitsCase{"TwoSeparators",
                 {"--sep", "_", "--sep", "/", "--pos", "--left", "0", "--right", "0", "NN1",
                  "@slash.txt"},
                 "slash.txt\t\tcat/NN1\t\nslash.txt\t\tcat_NN1\t\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike HitsCase, the arguments include the command itself, which lets cases cover an unknown
// command and an empty command line.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // full command line
  // The empty default is found at position 0 of every string, so the last check of the test passes
  // by itself for cases that do not set it.
  const char* says = "";          // a part of the message, where it matters
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitTwoWithOneLineAndAPointerToHelp) {
  std::vector<std::string> args = GetParam().args;
  for (auto& arg : args) {
    // Only an argument that is exactly "@" is replaced, not one that starts with it. It becomes a
    // file that exists, so a missing file cannot be what the program complains about.
    if (arg == "@") {
      arg = fixture("tagged/a.txt");
    }
  }
  const testing::ProcessResult result = cli(args);
  // Status 2 is kept for a wrong command line. A failure while searching or writing gives 1, and a
  // run that only warns gives 0, as the tests further down check.
  EXPECT_EQ(2, result.exitCode);
  // The command line is refused before any result is printed.
  EXPECT_EQ("", result.out);
  EXPECT_EQ(1, lineCount(result.err)) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("--help")) << result.err;
  EXPECT_NE(std::string::npos, result.err.find(GetParam().says)) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    ::testing::Values(
        UsageCase{"EmptyExpression", {"query", "--format", "hits", "", "@"}},
        UsageCase{"BlankExpression", {"query", "--format", "hits", " \t ", "@"}},
        UsageCase{"MissingPath", {"query", "--format", "hits", "cat"}},
        UsageCase{"MissingEverything", {"query"}},
        UsageCase{"EmptySeparator", {"query", "--format", "hits", "--sep", "", "cat", "@"}},
        UsageCase{"BadEncoding", {"query", "--format", "hits", "--encoding", "latin1", "cat", "@"}},
        UsageCase{"RawWithLiteral",
                  {"query", "--format", "hits", "--raw", "--literal", "cat", "@"}},
        UsageCase{"RawWithPos", {"query", "--format", "hits", "--pos", "--raw", "AT", "@"}},
        UsageCase{"RawWithModes",
                  {"query", "--format", "hits", "--raw", "--modes", "BOTH,BOTH,BOTH", "cat", "@"}},
        UsageCase{"FilterThatDoesNotCompile",
                  {"query", "--format", "hits", "--filter", "(txt", "cat", "@"}},
        UsageCase{"LeftSpanTooLarge", {"query", "--format", "hits", "--left", "16", "cat", "@"}},
        UsageCase{"RightSpanNegative", {"query", "--format", "hits", "--right", "-1", "cat", "@"}},
        UsageCase{"SpanNotANumber", {"query", "--format", "hits", "--left", "five", "cat", "@"}},
        UsageCase{"UnknownOption", {"query", "--format", "hits", "--bogus", "cat", "@"}},
        UsageCase{"ZeroThreads", {"query", "--format", "hits", "--threads", "0", "cat", "@"}},
        UsageCase{"SignedThreads", {"count", "--threads", "+2", "cat", "@"}},
        UsageCase{"ThreadsOutOfRange",
                  {"count", "--threads", "99999999999", "cat", "@"},
                  "--threads: 99999999999 is out of range"},
        UsageCase{"UnknownCommand", {"search", "cat", "@"}}, UsageCase{"NoCommand", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryHits, HelpAndVersion) {
  // Help that was asked for is a success and goes to standard output, whereas a usage error only
  // points to --help on standard error.
  testing::ProcessResult result = cli({"--help"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.out.find("query"));
  // Help after a command describes that command, so its own options and the EXPR placeholder must
  // appear.
  result = cli({"query", "--help"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.out.find("--literal"));
  EXPECT_NE(std::string::npos, result.out.find("EXPR"));
  result = cli({"--version"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.out.find("velmora-cli"));
  EXPECT_EQ(1, lineCount(result.out));
}

TEST(QueryHits, MissingFileStopsAfterTheHitsOfEarlierFiles) {
  // The paths are searched in the order given, with the missing one in the middle. B.txt holds a
  // hit too (Cat_NN1, as the listing case shows), so its absence from the output proves that the
  // run stops at the failure and does not skip over it.
  const testing::ProcessResult result =
      query({"--left", "1", "--right", "1", "cat_NN1", fixture("tagged/a.txt"),
             fixture("tagged/missing.txt"), fixture("tagged/B.txt")});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("a.txt\tthe_AT\tcat_NN1\tsat_VVD\n", result.out);
  // The cause and the note about partial output share this single line.
  EXPECT_EQ(1, lineCount(result.err));
  EXPECT_NE(std::string::npos, result.err.find("missing.txt")) << result.err;
  // This is the system's own text for ENOENT, passed on in the message.
  EXPECT_NE(std::string::npos, result.err.find("No such file or directory")) << result.err;
  // The one message also says that the output is partial.
  EXPECT_NE(std::string::npos, result.err.find("hits found before it were printed")) << result.err;

  // Nothing printed before the failure: nothing to say about earlier hits.
  const testing::ProcessResult first =
      query({"cat_NN1", fixture("tagged/missing.txt"), fixture("tagged/a.txt")});
  // a.txt holds a hit but comes after the missing file, so the empty output shows again that
  // nothing later is searched.
  EXPECT_EQ(1, first.exitCode);
  EXPECT_EQ("", first.out);
  EXPECT_EQ(std::string::npos, first.err.find("printed")) << first.err;
}

// Each hit is written as soon as it is found, not once its file is done: a
// search that a limit stops in the file's last line has printed the hits of
// the lines before it.
TEST(QueryHits, HitsStreamAsTheyAreFound) {
  testing::TempDir dir;
  // The third line has 100000 letters a followed by c, so (a+)+b cannot match there. The nested
  // repeats allow a huge number of ways to split the run of a's, and a backtracking matcher tries
  // them until a limit stops it. The first two lines match at once through "aab".
  const std::string path =
      dir.write("long.txt", "aab x_X\naab y_Y\n" + std::string(100000, 'a') + "c b_X\n");
  const testing::ProcessResult result = query({"--left", "0", "--right", "1", "(a+)+b", path});
  EXPECT_EQ(1, result.exitCode) << result.err;
  // Both hits come from the same file as the failure, so output held back until a file was
  // complete would be empty here.
  EXPECT_EQ("long.txt\t\taab\tx_X\nlong.txt\t\taab\ty_Y\n", result.out);
  EXPECT_EQ(1, lineCount(result.err)) << result.err;
  // Lines are counted from 1: two short lines, then the long one.
  EXPECT_NE(std::string::npos, result.err.find("line 3")) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("hits found before it were printed")) << result.err;
}

// With blocks of a large file searched side by side, the output and the
// error are the single thread's: the hits before the first line where the
// search stops, and that line, however the blocks finish.
TEST(QueryHits, EveryThreadCountGivesTheSingleThreadsOutputAndFirstLimit) {
  testing::TempDir dir;
  std::string content;
  // Counting from 1 makes the loop variable equal to the line number in the error message.
  for (int line = 1; line <= 12000; ++line) {
    content += line == 6001 || line == 9001 ? std::string(100000, 'a') + "c b_X\n"
                                            : "aab x" + std::to_string(line) + "_X\n";
  }
  const std::string path = dir.write("big.txt", content);
  const std::vector<std::string> args = {"--left", "0", "--right", "1", "(a+)+b", path};
  std::vector<std::string> one = args;
  // The thread count goes in front because the expression and the path must stay last.
  one.insert(one.begin(), {"--threads", "1"});
  const testing::ProcessResult single = query(one);
  EXPECT_EQ(1, single.exitCode) << single.err;
  EXPECT_EQ(6000, lineCount(single.out));
  EXPECT_NE(std::string::npos, single.err.find("line 6001")) << single.err;
  // The single run is the reference for both counts, one of them even and one odd.
  for (const char* threads : {"2", "9"}) {
    std::vector<std::string> many = args;
    many.insert(many.begin(), {"--threads", threads});
    const testing::ProcessResult result = query(many);
    EXPECT_EQ(single.exitCode, result.exitCode) << threads;
    EXPECT_EQ(single.out, result.out) << threads;
    EXPECT_EQ(single.err, result.err) << threads;
  }
}

// A VELMORA_THREADS that is no number from 1 is named in one warning and
// leaves the default; the output is that of the default.
TEST(QueryHits, AnOddThreadsVariableIsIgnoredWithOneWarning) {
  // The variable is set through env for the child alone. Changing it in the test process would
  // carry over to the programs that later tests start.
  const auto withThreads = [](const std::string& value) {
    return testing::runProcess("/usr/bin/env", {"VELMORA_THREADS=" + value, VELMORA_CLI_PATH,
                                                "query", "cat", fixture("tagged/a.txt")});
  };
  // The reference run sets no variable and no format, and the runs below differ from it only in
  // the variable.
  const testing::ProcessResult plain = cli({"query", "cat", fixture("tagged/a.txt")});
  // Stops the test at once, since comparing with the output of a failed run would prove nothing.
  ASSERT_EQ(0, plain.exitCode) << plain.err;
  // Each value fails in its own way: no digits, a number below 1, a sign, and digits followed by a
  // letter. "3x" must not be read as 3.
  for (const char* value : {"abc", "0", "-1", "3x"}) {
    const testing::ProcessResult result = withThreads(value);
    EXPECT_EQ(0, result.exitCode) << value;
    EXPECT_EQ(plain.out, result.out) << value;
    EXPECT_EQ(1, lineCount(result.err)) << result.err;
    EXPECT_NE(std::string::npos,
              result.err.find(std::string("VELMORA_THREADS=") + value + " is not a whole number"))
        << result.err;
  }
  // A good value is accepted in silence, so the warnings above come from the values and not from
  // the variable being set.
  EXPECT_EQ("", withThreads("3").err);
}

// A TAB, line feed or backslash in a file name would break the record's
// fields and lines: they are written as \t, \n and \\.
TEST(QueryHits, FileNamesAreEscapedInTheRecords) {
  struct Case {
    std::string name;
    // The name as the record must show it, with two characters for each escaped one.
    std::string shown;
  };
  // In the first column "\t" is one TAB byte; in the second "\\t" is a backslash and the letter t.
  // The name beginning with "all" has the three special characters in a row, and these 3 bytes
  // become 6. Escaping the backslash as well keeps a name with a real backslash and t distinct
  // from one with a TAB.
  const Case cases[] = {
      {"tab\there.txt", "tab\\there.txt"},
      {"two\nlines.txt", "two\\nlines.txt"},
      {"back\\slash.txt", "back\\\\slash.txt"},
      {"all\t\n\\.txt", "all\\t\\n\\\\.txt"},
      {"plain.txt", "plain.txt"},
  };
  // One folder collects the files of all cases, because the folder search after the loop needs
  // them together.
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write(c.name, "the_AT cat_NN1\n");
    const testing::ProcessResult result = query({"--left", "1", "--right", "0", "cat_NN1", path});
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(c.shown + "\tthe_AT\tcat_NN1\t\n", result.out) << c.shown;
  }
  // Through a folder too, where the names come from its listing.
  const testing::ProcessResult folder =
      query({"--left", "1", "--right", "0", "--filter", "^all", "cat_NN1", dir.path()});
  // The filter ^all picks one of the five files, so a single record is expected. The filter works
  // on the real name, and the escaping shows only in the output.
  EXPECT_EQ(0, folder.exitCode) << folder.err;
  EXPECT_EQ("all\\t\\n\\\\.txt\tthe_AT\tcat_NN1\t\n", folder.out);
}

TEST(QueryHits, SubFolderWithADotIsReportedAsUnreadable) {
  // A folder listing takes the names that contain a dot, so sub.d is picked up like a file and the
  // failure comes when it is read.
  const testing::ProcessResult result =
      query({"--left", "1", "--right", "1", "cat_NN1", fixture("with_subfolder")});
  EXPECT_EQ(1, result.exitCode);
  // a.txt comes before sub.d in byte order; z.txt after it is never searched.
  EXPECT_EQ("a.txt\ta_AT1\tcat_NN1\tslept_VVD\n", result.out);
  EXPECT_NE(std::string::npos, result.err.find("sub.d")) << result.err;
  // The system's text for EISDIR, the error for reading a folder as a file.
  EXPECT_NE(std::string::npos, result.err.find("Is a directory")) << result.err;
}

TEST(QueryHits, UnreadableFile) {
  // The effective user is what counts for file access, so that is the one asked for.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root from reading";
  }
  testing::TempDir dir;
  const std::string path = dir.write("locked.txt", "cat_NN1\n");
  // Replaces the mode with no bits at all, so even the owner cannot open the file. The folder
  // keeps its own permissions.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  const testing::ProcessResult result = query({"cat_NN1", path});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ("", result.out);
  EXPECT_NE(std::string::npos, result.err.find("locked.txt")) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("Permission denied")) << result.err;
}

TEST(QueryHits, OutputThatCannotBeWrittenIsAFailure) {
  // A shell is needed to send standard output to /dev/full, a device that opens normally but fails
  // every write for lack of space. The two arguments after the script arrive as $0 and $1, so the
  // shell never parses the expression or the path as script text.
  const testing::ProcessResult result = testing::runProcess(
      "/bin/sh",
      {"-c",
       std::string("\"") + VELMORA_CLI_PATH + "\" query --format hits \"$0\" \"$1\" > /dev/full",
       "cat_NN1", fixture("tagged")});
  // The folder does contain hits, so there is something to write, and its loss must show in the
  // exit status.
  EXPECT_EQ(1, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("cannot write")) << result.err;
}

TEST(QueryHits, InvalidExpressionGivesOneWarningAndNoHits) {
  // The open parenthesis is never closed. In the search expression this is only a warning with
  // status 0, whereas the same mistake in --filter is a usage error with status 2.
  const testing::ProcessResult result = query({"cat_(NN1", fixture("tagged")});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("", result.out);
  EXPECT_EQ(1, lineCount(result.err)) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("warning")) << result.err;
  // This one has balanced parentheses but ten groups. The first nine are optional and the tenth
  // matches a token the folder holds, so the empty output comes from the expression being turned
  // down and not from a lack of matches.
  const testing::ProcessResult tenGroups =
      query({"(a)?(b)?(c)?(d)?(e)?(f)?(g)?(h)?(i)?(cat_NN1)", fixture("tagged")});
  EXPECT_EQ(0, tenGroups.exitCode);
  EXPECT_EQ("", tenGroups.out);
  EXPECT_EQ(1, lineCount(tenGroups.err)) << tenGroups.err;
}

// A query that finds nothing names, in one warning, the tags it names that
// no chosen file uses; the exit status stays 0, in every format.
TEST(QueryHits, TagsNoFileUsesAreNamedInOneWarning) {
  struct Case {
    // The expression must stand last, because the trace below picks it out by position.
    std::vector<std::string> args;  // before the corpus
    std::string warning;            // empty: none
  };
  const std::string none;
  // The wording follows the number of missing tags: "tag NNZ does" for one, "tags QQ1, QQ2 do" for
  // two. Tags that occur are left out, such as AT in the same expression, and the \b after QQ2 is
  // not taken as part of the tag.
  const Case cases[] = {
      {{"--format", "hits", "\\S+_NNZ"}, "warning: tag NNZ does not occur in the chosen files"},
      {{"--format", "plain", "\\S+_AT \\S+_QQ1 \\S+_QQ2\\b"},
       "warning: tags QQ1, QQ2 do not occur in the chosen files"},
      {{"--format", "rtf", "--pos", "AT XYZ"},
       "warning: tag XYZ does not occur in the chosen files"},
      {{"--format", "hits", "\\S+_VVD \\S+_VVD"}, none},  // every tag there, no hit
      {{"--format", "hits", "\\S+_NN1"}, none},           // hits
      {{"--format", "hits", "nosuchword"}, none},         // no tag named
      {{"--format", "hits", "--raw", "\\S+_NNZ"}, none},  // raw data has no tags
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"query"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(fixture("tagged"));
    // The folder was added last, so the element before it is the expression, which then labels any
    // failure of this case.
    SCOPED_TRACE(args[args.size() - 2]);
    const testing::ProcessResult result = cli(args);
    EXPECT_EQ(0, result.exitCode) << result.err;
    if (c.warning.empty()) {
      EXPECT_EQ("", result.err);
    } else {
      // The full text is compared, so a second warning or any other line on standard error fails
      // the case. Standard output is not checked, since the formats differ and one case does have
      // hits.
      EXPECT_EQ("velmora-cli: " + c.warning + "\n", result.err);
    }
  }
}

TEST(QueryHits, RunawayExpressionOnALongLineEndsWithAnError) {
  testing::TempDir dir;
  const std::string path =
      dir.write("long.txt", "aab x_X\n" + std::string(100000, 'a') + "c b_X\n");
  const testing::ProcessResult result = query({"--left", "0", "--right", "1", "(a+)+b", path});
  EXPECT_EQ(1, result.exitCode) << result.err;  // -1 would mean it had to be killed
  EXPECT_EQ(1, lineCount(result.err)) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("long.txt")) << result.err;
  EXPECT_NE(std::string::npos, result.err.find("line 2")) << result.err;
  // The message must give the reason as well as the file and the line.
  EXPECT_NE(std::string::npos, result.err.find("limit")) << result.err;
}

TEST(QueryHits, BinaryFileIsSearchedAsBytes) {
  testing::TempDir dir;
  // An array, because a std::string made from the bare literal would end at the first zero byte,
  // after one character. sizeof counts the closing zero that the compiler adds, hence the - 1
  // where it is used.
  static const char kBytes[] = "\x7f\0x_NN1\0 cat_NN1 y\x01z\n";
  const std::string path = dir.write("bin.dat", std::string(kBytes, sizeof kBytes - 1));
  const testing::ProcessResult result = query({"--left", "1", "--right", "1", "cat_NN1", path});
  EXPECT_EQ(0, result.exitCode) << result.err;
  // The zero byte inside the first token is printed unchanged. The one between x_NN1 and the blank
  // is not part of the left context.
  static const char kExpected[] = "bin.dat\t\x7f\0x_NN1\tcat_NN1\ty\x01z\n";
  EXPECT_EQ(std::string(kExpected, sizeof kExpected - 1), result.out);
}

TEST(QueryHits, Encodings) {
  testing::TempDir dir;
  // 中文_NN1 猫_NN1 in GBK.
  const std::string gbk = dir.write("gbk.txt", "\xd6\xd0\xce\xc4_NN1 \xc3\xa8_NN1\n");
  // The expression is passed in GBK bytes, and the record comes back in GBK too, so the
  // expression, the file and the output share the encoding named by --encoding.
  testing::ProcessResult result =
      query({"--encoding", "gbk", "--left", "1", "--right", "0", "\xc3\xa8_\\S+", gbk});
  EXPECT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ("gbk.txt\t\xd6\xd0\xce\xc4_NN1\t\xc3\xa8_NN1\t\n", result.out);
  // Read in the wrong code page: no crash, no hang.
  result = query({"--left", "1", "--right", "1", "\\S+", gbk});
  // Only the exit status is checked here, not how the misread bytes are split into hits.
  EXPECT_EQ(0, result.exitCode) << result.err;
  // The same words in UTF-8, with three bytes for each Chinese character where GBK uses two. Read
  // as GBK, the pairs run across character borders, and the three bytes of the last word leave one
  // over.
  const std::string utf8 = dir.write("utf8.txt", "\xe4\xb8\xad\xe6\x96\x87_NN1 \xe7\x8c\xab_NN1\n");
  result = query({"--encoding", "gbk", "--raw", "\\S+", utf8});
  EXPECT_EQ(0, result.exitCode) << result.err;
  // The name of the encoding is accepted in capitals as well.
  result = query({"--encoding", "GBK", "--raw", "\\S+", utf8});
  EXPECT_EQ(0, result.exitCode) << result.err;
}

}  // namespace
}  // namespace velmora
