/*
 * Runs the frequency lists over small corpora and compares the files they leave, names and bytes
 * alike, with expected texts. The first tests take the helpers one at a time: reading a count,
 * stop-list matching, folder names, gauge texts and the writing of one list. The fixture then
 * drives whole runs: corpus() writes the files and sets defaults, a test adjusts the settings, and
 * run() returns the content of a new output folder while status tells how it went. The last test
 * sends random corpora through both the engine and a literal reference run and wants equal
 * folders.
 */
#include "velmora/commands/freq_list.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "recording_progress.h"
#include "reference_freq_list.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::TempDir;
using Files = std::map<std::string, std::string>;  // file name -> content

// Every file of a folder by name.
Files filesIn(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary mode hands over the bytes as they are, so the CR LF ends of the lists take part in
    // the comparisons.
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// A corpus folder in a temporary directory and a run over it.
class FreqListRun : public ::testing::Test {
 protected:
  // Overwrites folder, separator class, cluster lengths and stop expression, so a test changes
  // those after this call. The file list is appended to, not replaced: a second call must be
  // preceded by settings.files.clear(). Files are added in name order, since the map is sorted.
  void corpus(std::map<std::string, std::string> files) {
    for (const auto& [name, content] : files) {
      m_dir.write("corpus/" + name, content);
      settings.files.push_back({name, true});
    }
    settings.folder = m_dir.path() + "/corpus";
    settings.sepClass = "[_]";
    settings.clusterLengths = {1};
    settings.stopExpression = "[,.?!;:\"']";
  }

  Files run() {
    // A new number for each run gives it an empty folder, so the returned map can't hold lists of
    // an earlier run in the same test.
    const std::string out = m_dir.path() + "/out" + std::to_string(++m_runs);
    std::filesystem::create_directories(out);
    // The result goes to the member because run() returns the files; a test reads status after
    // run() and before the next one. progress and written are passed on without being cleared
    // here.
    status = runFrequencyLists(settings, out, progress, &written);
    return filesIn(out);
  }

  FreqListSettings settings;
  testing::RecordingProgress progress;
  std::vector<std::string> written;
  Status status;
  TempDir m_dir;
  int m_runs = 0;
};

TEST(FrequencyOf, ReadsTheCountField) {
  struct Case {
    std::string line;
    long long count;
  };
  // The count is the field after the first TAB, up to the next TAB, with blanks around it allowed.
  // So "can \t4\tVM (3)" gives 4, while "the\tAT\t12" gives 0 because its first field is "AT".
  // Text that is no whole number, such as "3a" or "-", also gives 0 and is no error.
  const Case cases[] = {
      {"the \t3", 3},
      {"the\tAT\t12", 0},  // WORD and POS lines are read before their rewrite
      {"can \t4\tVM (3) \tNN1 (1)", 4},
      {"x \t 7 ", 7},
      {"no tab", 0},
      {"x \t", 0},
      {"x \t-3", -3},
      {"x \t+3", 3},
      {"x \t3a", 0},
      {"x \t-", 0},
  };
  for (const auto& c : cases) {
    // Starts at -1, a value no case expects, so a count left unwritten shows up even where 0 is
    // the right answer.
    long long count = -1;
    EXPECT_TRUE(FrequencyOf(c.line, count).isOk()) << c.line;
    EXPECT_EQ(c.count, count) << c.line;
  }
}

TEST(FrequencyOf, CountOutOfRangeIsAnErrorNotAWrap) {
  long long count = -1;
  ASSERT_TRUE(FrequencyOf("word\t9223372036854775807", count).isOk());
  EXPECT_EQ(9223372036854775807LL, count);
  // The last two values lie just outside the 64-bit range, one below the minimum and one above the
  // maximum. The error also sets count to 0, so the value of an earlier call does not linger.
  for (const char* line :
       {"word\t99999999999999999999", "word\t-9223372036854775809", "word\t+9223372036854775808"}) {
    const Status status = FrequencyOf(line, count);
    EXPECT_EQ(Status::Code::kInvalidArgument, status.code()) << line;
    EXPECT_NE(std::string::npos, status.message().find("out of range")) << status.message();
    EXPECT_EQ(0, count) << line;
  }
}

TEST(StopListHit, FindsTheFirstMatchIgnoringCase) {
  // Positions count from 1, which leaves 0 free to mean no match: in "a, b." the comma at index 1
  // gives 2. The 99 is a start value that no check expects.
  std::size_t position = 99;
  ASSERT_TRUE(TDisplay::StopListHit("[,.]", "a, b.", position).isOk());
  EXPECT_EQ(2u, position);
  ASSERT_TRUE(TDisplay::StopListHit("THE", "at the end", position).isOk());
  EXPECT_EQ(4u, position);
  ASSERT_TRUE(TDisplay::StopListHit("[,.]", "none here", position).isOk());
  EXPECT_EQ(0u, position);
  ASSERT_TRUE(TDisplay::StopListHit("x*", "abc", position).isOk());
  EXPECT_EQ(1u, position);  // an empty match counts
  EXPECT_FALSE(TDisplay::StopListHit("[", "abc", position).isOk());
}

TEST(FolderTimeStamp, HasNoCharacterFolderNamesCannotHold) {
  // The expected texts are in UTC; without a fixed zone they would shift with the zone of the
  // machine. tzset() makes the C library take up the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ("2026-12-21 14.03.27", TDisplay::FolderTimeStamp(1797861807));
  EXPECT_EQ("2011-03-04 09.05.07", TDisplay::FolderTimeStamp(1299229507));
}

TEST(GaugeTexts, AreTheWindowsOwn) {
  // The blanks at the end are part of the texts, and their number differs: four after the WORD
  // list's length, five after the others. Seconds are milliseconds with three padded decimals, so
  // 7 becomes "0.007".
  EXPECT_EQ("Loading file 3, cluster length=2     ", loadingFileText(3, 2));
  EXPECT_EQ("Outputting WORD list, cluster length=1    ", outputtingListText("WORD", 1));
  EXPECT_EQ("Outputting POS by WORD list, cluster length=1     ",
            outputtingListText("POS by WORD", 1));
  EXPECT_EQ("12.345 Seconds Used!", secondsUsedText(12345));
  EXPECT_EQ("0.007 Seconds Used!", secondsUsedText(7));
}

TEST(createFrequencyListFolder, MakesTheDatedFolderAndReusesIt) {
  TempDir dir;
  std::string folder;
  ASSERT_TRUE(createFrequencyListFolder(dir.path(), "2026-12-21 14.03.27", folder).isOk());
  EXPECT_EQ(dir.path() + "/Frequency Lists/[Wordlist]2026-12-21 14.03.27", folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The same stamp again must succeed although the folder exists, as two runs within one second
  // would ask for the same name.
  ASSERT_TRUE(createFrequencyListFolder(dir.path(), "2026-12-21 14.03.27", folder).isOk());
  dir.write("file", "");
  // A plain file stands where the parent folder should be, so no folder can be made below it.
  EXPECT_FALSE(createFrequencyListFolder(dir.path() + "/file", "x", folder).isOk());
}

// A run that can write nothing (a full disk, here a file size limit of one
// byte) reports the error and leaves no empty dated folder behind.
TEST(runFrequencyListsInDatedFolder, ARunThatWroteNothingLeavesNoFolder) {
  TempDir dir;
  dir.write("corpus/a.txt", "the_AT cat_NN1\r\n");
  FreqListSettings settings;
  settings.folder = dir.path() + "/corpus";
  settings.files = {{"a.txt", true}};
  settings.sepClass = "[_]";
  settings.clusterLengths = {1};
  settings.types.word = true;
  const std::string program = dir.path() + "/program";
  std::filesystem::create_directories(program);
  struct rlimit saved {};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  // Writing past the size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with EFBIG instead, whose message is the "File too large" looked for
  // below.
  const auto oldAction = std::signal(SIGXFSZ, SIG_IGN);
  // The clean-up may remove only what the run made. In the first round it made "Frequency Lists"
  // itself, so that must go too; in the second the folder stood there before and must stay.
  for (const bool listsFolderThere : {false, true}) {
    SCOPED_TRACE(listsFolderThere ? "lists folder there" : "lists folder made");
    if (listsFolderThere) {
      std::filesystem::create_directories(program + "/Frequency Lists");
    }
    // Only the soft limit is lowered, so raising it again needs no privilege. It is lifted
    // straight after the run, before the checks, because the limit holds for the whole process,
    // test output to a file included.
    struct rlimit tiny = saved;
    tiny.rlim_cur = 1;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tiny));
    std::string folder;
    const Status status = runFrequencyListsInDatedFolder(settings, program, "2026-12-21 14.03.27",
                                                         noListProgress(), folder);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(Status::Code::kIoError, status.code());
    EXPECT_NE(std::string::npos, status.message().find("File too large")) << status.message();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(listsFolderThere, std::filesystem::exists(program + "/Frequency Lists"));
  }
  std::signal(SIGXFSZ, oldAction);
  // With room to write, the lists stay in their folder.
  std::string folder;
  ASSERT_TRUE(runFrequencyListsInDatedFolder(settings, program, "2026-12-21 14.03.28",
                                             noListProgress(), folder)
                  .isOk());
  EXPECT_EQ(1u, filesIn(folder).size());
}

TEST(WriteFrequencyList, FiltersRewritesAndNames) {
  TempDir dir;
  TStringList lines;
  lines.entries = {"the_AT \t5", "cat_NN1 \t3", "a,_YC \t4", "dog_NN1 \t1"};
  std::string path;
  ASSERT_TRUE(WriteFrequencyList(dir.path() + "/X[1](4)", "[,]", lines, {}, &path).isOk());
  EXPECT_EQ(dir.path() + "/X[1](4).xls", path);
  // The stop list drops "a,_YC". In the others the tag's underscore becomes a TAB and the blank
  // before the count goes: "the_AT \t5" turns into the, AT and 5. The file name keeps its (4), as
  // with no minimum set nothing is added to it.
  EXPECT_EQ("the\tAT\t5\r\ncat\tNN1\t3\r\ndog\tNN1\t1\r\n", dir.read("X[1](4).xls"));

  ASSERT_TRUE(
      WriteFrequencyList(dir.path() + "/X[1](4)", "[,]", lines, {.minFrequency = 3}, &path).isOk());
  // Of the four lines, dog falls below 3 and "a,_YC" meets the stop list although its count of 4
  // would do, which leaves the 2 in the name.
  EXPECT_EQ(dir.path() + "/X[1](4)(2).xls", path);  // the written count joins the name
  EXPECT_EQ("the\tAT\t5\r\ncat\tNN1\t3\r\n", dir.read("X[1](4)(2).xls"));

  // "[]" and an unused stop list keep every line.
  ASSERT_TRUE(WriteFrequencyList(dir.path() + "/Y", "[]", lines, {}, &path).isOk());
  EXPECT_NE(std::string::npos, dir.read("Y.xls").find("a,\tYC\t4"));
  ASSERT_TRUE(
      WriteFrequencyList(dir.path() + "/Z", "[,]", lines, {.useStopList = false}, &path).isOk());
  EXPECT_NE(std::string::npos, dir.read("Z.xls").find("a,\tYC\t4"));
  // Raw data has no tags: an underscore stays part of its word.
  ASSERT_TRUE(WriteFrequencyList(dir.path() + "/R", "", lines, {.splitTags = false}).isOk());
  EXPECT_EQ("the_AT \t5\r\ncat_NN1 \t3\r\na,_YC \t4\r\ndog_NN1 \t1\r\n", dir.read("R.xls"));
}

TEST(WriteFrequencyList, LeavesNothingBehindWhenItFails) {
  TempDir dir;
  TStringList lines;
  lines.entries = {"the \t5"};
  // A folder that cannot be written: a plain file stands where it should be.
  dir.write("blocked", "");
  const Status status = WriteFrequencyList(dir.path() + "/blocked/WORD[1](1)", "", lines, {});
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("WORD[1](1).xls"));
  // An invalid stop expression is reported and writes nothing.
  EXPECT_EQ(Status::Code::kInvalidPattern,
            WriteFrequencyList(dir.path() + "/S", "(", lines, {}).code());
  // Compares the whole folder, so a partly written or temporary file left by either failed call
  // would show up as an extra entry.
  EXPECT_EQ((Files{{"blocked", ""}}), filesIn(dir.path()));
  // A list that replaces an older one of the same name leaves no second file.
  dir.write("S.xls", "old");
  ASSERT_TRUE(WriteFrequencyList(dir.path() + "/S", "", lines, {}).isOk());
  EXPECT_EQ((Files{{"blocked", ""}, {"S.xls", "the \t5\r\n"}}), filesIn(dir.path()));
}

TEST_F(FreqListRun, WritesOneFilePerLengthIntoOneFolder) {
  corpus({{"a.txt", "the_AT cat_NN1 sat_VVD ._.\r\nthe_AT dog_NN1\r\n"}});
  settings.types.word = true;
  // Words are the, cat, sat, "." and dog, which makes 5; pairs are "the cat", "cat sat", "sat ."
  // and "the dog", which makes 4, since no cluster runs across a line end. The lengths are given
  // in descending order to show that each still gets its own file.
  settings.clusterLengths = {2, 1};
  const Files files = run();
  ASSERT_TRUE(status.isOk()) << status.message();
  // The stop list drops the lines holding "."; the names count them still.
  EXPECT_EQ((Files{{"WORD[1](5).xls", "the \t2\r\nsat \t1\r\ndog \t1\r\ncat \t1\r\n"},
                   {"WORD[2](4).xls", "the cat \t1\r\nthe dog \t1\r\ncat sat \t1\r\n"}}),
            files);
  EXPECT_EQ(2u, written.size());
}

TEST_F(FreqListRun, MinimumFrequencyAndStopList) {
  corpus({{"a.txt", "the_AT cat_NN1 ,_, the_AT cat_NN1 ,_, The_AT \"_\" it's_PPH1 end_NN1\n"}});
  settings.types.word = true;
  settings.types.wordAndPos = true;
  // Case variants count as one: the, cat, the comma, the quote, it's and end make 6 lines. Three
  // of them reach 2, and the stop list takes the comma, hence (6)(2).
  settings.minFrequency = 2;
  Files files = run();
  ASSERT_TRUE(status.isOk());
  // The form written is the one the sort left last in its run.
  EXPECT_EQ((Files{{"WORD[1](6)(2).xls", "The \t3\r\ncat \t2\r\n"},
                   {"WORD and POS[1](6)(2).xls", "The\tAT\t3\r\ncat\tNN1\t2\r\n"}}),
            files);
  settings.useStopList = false;
  files = run();
  // Without the stop list the comma line comes back, so the second number in the name rises to 3
  // while the 6 stays.
  EXPECT_EQ("The \t3\r\ncat \t2\r\n, \t2\r\n", files["WORD[1](6)(3).xls"]);
}

TEST_F(FreqListRun, SlashSeparatedFileGivesTheListsOfAnUnderscoredOne) {
  corpus({{"slash.txt", "<head>\nthe/AT cat/NN1 the/AT\n"}});
  settings.sepClass = "[_/]";
  settings.types = {.word = true, .pos = true, .wordAndPos = true};
  const Files slash = run();
  ASSERT_TRUE(status.isOk());
  // The same file is rewritten with underscores and counted under unchanged settings, so a
  // difference between the two maps can only come from the separator.
  m_dir.write("corpus/slash.txt", "<head>\nthe_AT cat_NN1 the_AT\n");
  EXPECT_EQ(slash, run());
  // The header line counts like a text line.
  EXPECT_EQ("the \t2\r\ncat \t1\r\n<head> \t1\r\n", slash.at("WORD[1](3).xls"));
}

TEST_F(FreqListRun, CrossLists) {
  corpus({{"a.txt", "can_VM can_NN1 can_VM cat_NN1 the_AT Can_VM\n"}});
  settings.types = {.wordByPos = true, .posByWord = true};
  const Files files = run();
  ASSERT_TRUE(status.isOk());
  // The number in the name counts head lines, not tokens: three words and three tags. "Can_VM"
  // joins "can_VM", so can has VM 3 and NN1 1, 4 in all, and the tag VM shows its word in one
  // spelling with all 3.
  EXPECT_EQ((Files{{"WORD by POS[1](3).xls",
                    "can \t4\tVM (3) \tNN1 (1)\r\nthe \t1\tAT (1)\r\ncat \t1\tNN1 (1)\r\n"},
                   {"POS by WORD[1](3).xls",
                    "VM \t3\tCan (3)\r\nNN1 \t2\tcat (1) \tcan (1)\r\nAT \t1\tthe (1)\r\n"}}),
            files);
}

TEST_F(FreqListRun, RawDataCountsWholeTokens) {
  corpus({{"raw.txt", "The cat saw the cat\n"}});
  settings.sepClass.clear();
  settings.types = {.word = true, .pos = true, .wordAndPos = true};
  const Files files = run();
  ASSERT_TRUE(status.isOk());
  // Without a separator class there are no tags: the POS list is still written, but empty and with
  // 0 in its name, and the combined list equals the word list.
  EXPECT_EQ((Files{{"WORD[1](3).xls", "the \t2\r\ncat \t2\r\nsaw \t1\r\n"},
                   {"POS[1](0).xls", ""},
                   {"WORD and POS[1](3).xls", "the \t2\r\ncat \t2\r\nsaw \t1\r\n"}}),
            files);
}

// A TAB or form feed between two tokens is white space: the cluster across
// it is the blank-separated one, and no line of a list holds a TAB of its
// own (a literal list would hold "a_X<TAB>b_Y" and fail to read its count).
TEST_F(FreqListRun, ClusterSeparatedByTabCountsWithTheBlankOne) {
  for (const char* gap : {"\t", "\f"}) {
    SCOPED_TRACE(static_cast<int>(*gap));
    // corpus() appends to the file list, so without this the second round would count a.txt twice
    // and find 4 instead of 2.
    settings.files.clear();
    corpus({{"a.txt", std::string("a_X") + gap + "b_Y\na_X b_Y\n"}});
    settings.types = {.word = true, .pos = true, .wordAndPos = true};
    settings.clusterLengths = {2};
    const Files files = run();
    ASSERT_TRUE(status.isOk()) << status.message();
    EXPECT_EQ((Files{{"WORD[2](1).xls", "a b \t2\r\n"},
                     {"POS[2](1).xls", "X Y \t2\r\n"},
                     {"WORD and POS[2](1).xls", "a b\tX Y\t2\r\n"}}),
              files);
  }
}

TEST_F(FreqListRun, ReportsProgress) {
  corpus({{"a.txt", "x_A y_B\n"}, {"b.txt", "z_C\n"}, {"c.txt", "w_D\nv_E\n"}});
  // The unchecked file is skipped but keeps its number: the events go from "selected 0" to
  // "selected 2", and the gauge text, counting from 1, says file 3. The range is the last line's
  // index, 0 for a.txt and 1 for the two lines of c.txt.
  settings.files[1].checked = false;
  settings.types = {.word = true, .posByWord = true};
  run();
  ASSERT_TRUE(status.isOk());
  // The gauge's value follows each line of the file being read.
  EXPECT_EQ(
      (std::vector<std::string>{
          "selected 0", "range 0", "step 0 Loading file 1, cluster length=1     ",
          "step 0 Loading file 1, cluster length=1     ", "selected 2", "range 1",
          "step 0 Loading file 3, cluster length=1     ",
          "step 0 Loading file 3, cluster length=1     ",
          "step 1 Loading file 3, cluster length=1     ", "busy",
          "step 0 Outputting WORD list, cluster length=1    ", "idle", "written WORD[1](4).xls",
          "busy", "step 0 Outputting POS by WORD list, cluster length=1     ", "idle",
          "written POS by WORD[1](4).xls"}),
      progress.events);
}

TEST_F(FreqListRun, EndsOnBadInput) {
  corpus({{"a.txt", "x_A\n"}});
  settings.types.word = true;

  // The readable a.txt comes first, so the empty folder shows that no list is written before every
  // file has been read.
  settings.files.push_back({"missing.txt", true});
  Files files = run();
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("missing.txt"));
  EXPECT_TRUE(files.empty());
  settings.files.pop_back();

  settings.stopExpression = "[,";
  files = run();
  EXPECT_EQ(Status::Code::kInvalidPattern, status.code());
  EXPECT_TRUE(files.empty());
  settings.stopExpression = "[,]";

  // A file without "_" is unified by the separator class, which must compile.
  m_dir.write("corpus/a.txt", "x/A\n");
  // Inside the brackets "(" is a plain character, so this class compiles; alone, as in the next
  // run, it opens a group that is never closed.
  settings.sepClass = "[/(]";
  run();
  EXPECT_TRUE(status.isOk());
  settings.sepClass = "(";
  run();
  EXPECT_EQ(Status::Code::kInvalidPattern, status.code());
  settings.sepClass = "[_]";

  // With no list type chosen the run has nothing to produce and answers with the message that asks
  // for a choice.
  settings.types = {};
  files = run();
  EXPECT_EQ(kSelectListTypeMessage, status.message());
  EXPECT_TRUE(files.empty());
}

TEST_F(FreqListRun, CorpusWithoutTokensOrLengths) {
  corpus({{"empty.txt", "\r\n   \r\n"}});
  settings.types = {.word = true, .wordByPos = true};
  Files files = run();
  ASSERT_TRUE(status.isOk());
  // Blank lines hold no tokens, yet each chosen list gets its file, empty and with 0 in the name.
  EXPECT_EQ((Files{{"WORD[1](0).xls", ""}, {"WORD by POS[1](0).xls", ""}}), files);
  // No cluster length means no list to write, which is a success and not an error, unlike having
  // no list type.
  settings.clusterLengths.clear();
  EXPECT_TRUE(run().empty());
  EXPECT_TRUE(status.isOk());
}

// Random tagged corpora through every list type, length, order, minimum and
// stop setting, against the literal run.
TEST(FreqListAgreesWithLiteralRun, RandomCorpora) {
  // A fixed seed repeats the same twelve rounds on every run, so the round number in a failure
  // message is enough to find the case again.
  std::mt19937 random(17);
  // Chosen for the awkward cases: case pairs such as "the" and "The", a comma and an apostrophe
  // that meet the stop list, and "x_y", which has an underscore inside the word. Tags differ by
  // case as well.
  const std::vector<std::string> words = {"the", "The", "cat", "a", "A", "dog", ",", "it's", "x_y"};
  const std::vector<std::string> tags = {"AT", "NN1", "at", "VVD", ","};
  auto token = [&] {
    std::string t = words[random() % words.size()];
    // About one token in ten stays untagged, and about one tag in eight hangs on a slash, which
    // the class "[_]" does not cover.
    if (random() % 10 != 0) {
      t += (random() % 8 == 0 ? "/" : "_") + tags[random() % tags.size()];
    }
    return t;
  };
  for (int round = 0; round < 12; ++round) {
    TempDir dir;
    FreqListSettings settings;
    settings.folder = dir.path() + "/corpus";
    for (int f = 0; f < 3; ++f) {
      std::string text;
      const int lines = 1 + static_cast<int>(random() % 30);
      for (int l = 0; l < lines; ++l) {
        if (random() % 9 == 0) {
          text += "<p>\n";
        }
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
          // A double blank or a TAB replaces the single blank about once in twelve each, and it
          // may also stand at the start of a line.
          const unsigned gap = random() % 12;
          text += gap == 0 ? "  " : (gap == 1 ? "\t" : " ");
          text += token();
        }
        text += round % 2 == 0 ? "\r\n" : "\n";
      }
      const std::string name = "f" + std::to_string(f) + ".txt";
      dir.write("corpus/" + name, text);
      settings.files.push_back({name, f != 1 || round % 3 != 0});
    }
    // The settings change with different periods, so they meet in varying mixes: round 3 is raw
    // text, round 0 takes both separators with a minimum of 3, and round 7 is raw text without a
    // stop list.
    settings.sepClass = round % 4 == 3 ? "" : (round % 2 == 0 ? "[_/]" : "[_]");
    settings.stopExpression = "[,.?!;:\"']";
    settings.useStopList = round % 3 != 1;
    settings.order = round % 2 == 0 ? "Freq." : "A-Z";
    settings.groupOrder = round % 4 < 2 ? "Freq." : "A-Z";
    settings.minFrequency = round % 5 == 0 ? 3 : 1;
    settings.types = {.word = true, .pos = true, .wordAndPos = true};
    settings.clusterLengths = {1, 2, 3};
    // The second pass turns to the cross lists, with length 1 alone; the first covers lengths 1 to
    // 3. Each pass has its own pair of folders, so lists of the first can't mix into the second.
    for (const bool cross : {false, true}) {
      if (cross) {
        settings.types = {.word = true, .wordByPos = true, .posByWord = true};
        settings.clusterLengths = {1};
      }
      const std::string engineOut = dir.path() + "/engine" + std::to_string(cross);
      const std::string literalOut = dir.path() + "/literal" + std::to_string(cross);
      std::filesystem::create_directories(engineOut);
      std::filesystem::create_directories(literalOut);
      ASSERT_TRUE(runFrequencyLists(settings, engineOut).isOk());
      std::string error;
      reference::referenceFrequencyLists(settings, literalOut, error);
      ASSERT_EQ("", error);
      // Equal maps mean equal file names too, and those carry the line counts. The ASSERT stops at
      // the first round that differs.
      ASSERT_EQ(filesIn(literalOut), filesIn(engineOut)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace velmora
