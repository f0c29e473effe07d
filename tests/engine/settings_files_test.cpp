/*
 * Checks how the settings files of a data folder are read, created and written, using real files
 * in a temporary folder. What may be written depends on the state found at reading: a missing file
 * is created, a present one is left alone unless its content changed, and an unreadable one is
 * never replaced. The query history gets the closest look, since its entries must survive reading
 * and writing byte for byte under different code pages and with byte-order marks. The stop list,
 * the template, the tag set and the switch for hidden tools follow.
 */
#include "velmora/commands/settings_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "owner_permissions.h"
#include "temp_dir.h"
#include "velmora/code_page.h"

namespace velmora {
namespace {

using testing::TempDir;

// addToHistory trims the expression, compares it as a whole with the entries already there and
// returns whether it was added. A repeat changes nothing: after "make", the call with "MAKE" keeps
// the first spelling and its place. Blank input is refused, and "makes" is new because a common
// beginning is no match.
TEST(SettingsFiles, HistoryKeepsEachExpressionOnceAtItsFirstUse) {
  std::vector<std::string> history;
  EXPECT_TRUE(addToHistory(history, "  make  "));
  EXPECT_TRUE(addToHistory(history, "\\S+_JJ"));
  EXPECT_FALSE(addToHistory(history, "MAKE"));  // another letter case is the same expression
  EXPECT_FALSE(addToHistory(history, "   "));
  EXPECT_TRUE(addToHistory(history, "makes"));
  // Only ASCII letters fold: "über" is another expression than "Über".
  EXPECT_TRUE(addToHistory(history,
                           "\xC3\x9C"
                           "ber"));
  EXPECT_TRUE(addToHistory(history,
                           "\xC3\xBC"
                           "ber"));
  // BER folds to ber and the two bytes before it are equal to those of the last entry, so this is
  // a repeat of that one.
  EXPECT_FALSE(addToHistory(history,
                            "\xC3\xBC"
                            "BER"));
  EXPECT_EQ(history, (std::vector<std::string>{"make", "\\S+_JJ", "makes",
                                               "\xC3\x9C"
                                               "ber",
                                               "\xC3\xBC"
                                               "ber"}));
}

TEST(SettingsFiles, HistoryRoundTripsThroughItsFileOldestFirst) {
  TempDir dir;
  const std::string path = settingsFilePath(dir.path(), kQueryHistoryFileName);
  std::vector<std::string> history;
  ASSERT_TRUE(readQueryHistory(path, history).isOk());  // missing: empty, no error
  EXPECT_TRUE(history.empty());

  ASSERT_TRUE(writeQueryHistory(path, {"first", "second word", "third"}).isOk());
  // Every entry ends with CR LF, the last one too. An empty history therefore gives an empty file,
  // with no line end in it.
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "first\r\nsecond word\r\nthird\r\n");
  ASSERT_TRUE(readQueryHistory(path, history).isOk());
  EXPECT_EQ(history, (std::vector<std::string>{"first", "second word", "third"}));

  ASSERT_TRUE(writeQueryHistory(path, {}).isOk());
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "");
}

// LF, CR and CR LF each end one line. The CR LF after c counts once, and the line end at the close
// of the file adds no empty entry.
TEST(SettingsFiles, HistoryReadsEveryLineEndAndSkipsAByteOrderMark) {
  TempDir dir;
  const std::string path = dir.write("query_history.ini",
                                     "\xEF\xBB\xBF"
                                     "a\nb\rc\r\n");
  std::vector<std::string> history;
  ASSERT_TRUE(readQueryHistory(path, history).isOk());
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b", "c"}));
}

// For tests that switch the active code page. The setting outlives a test, so TearDown puts UTF-8
// back, even after a failed ASSERT has left the test early; otherwise later tests would run under
// GBK.
class HistoryBytes : public ::testing::Test {
 protected:
  void TearDown() override { setActiveCodePage(CodePage::Utf8); }
};

// Entries are the file's bytes, whatever the code page makes of them; the
// close writes the file only when the history changed, and writes back
// what reading gave.
TEST_F(HistoryBytes, EntriesKeepTheirBytesAndAnUnchangedHistoryIsNotWritten) {
  // The odd bytes are chosen to trip a reader that decodes. In GBK 81 opens a two-byte character,
  // yet the LF after it must still end the line. In UTF-8 E9 and C3 are cut sequences and ED A0 80
  // encodes a surrogate, which is not allowed; all of them must come through unchanged.
  const struct {
    CodePage cp;
    std::string file;  // as found
    std::vector<std::string> entries;
  } cases[] = {
      {CodePage::Gbk,
       "\xC4\xE3\xBA\xC3_NN1\n\x81\n\xFF x\n",
       {"\xC4\xE3\xBA\xC3_NN1", "\x81", "\xFF x"}},
      {CodePage::Utf8, "caf\xE9\n\xC3\n\xED\xA0\x80\n", {"caf\xE9", "\xC3", "\xED\xA0\x80"}},
      // Only the mark at the very start of the file is skipped, and once.
      {CodePage::Utf8,
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a\r\nb\r\n",
       {"\xEF\xBB\xBF"
        "a",
        "b"}},
      {CodePage::Utf8,
       "a\n\xEF\xBB\xBF"
       "b\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      // GBK has no byte-order mark: the bytes are an entry's.
      {CodePage::Gbk,
       "\xEF\xBB\xBF"
       "a\n",
       {"\xEF\xBB\xBF"
        "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.file));
    setActiveCodePage(c.cp);
    TempDir dir;
    const std::string path = dir.write("query_history.ini", c.file);
    QueryHistoryFile file;
    ASSERT_TRUE(loadQueryHistory(path, file).isOk());
    EXPECT_EQ(file.entries, c.entries);

    // Starts as true, so that false afterwards shows the call has set it.
    bool written = true;
    // The entries equal the loaded ones, so nothing is written. A rewrite would show: several of
    // these files end their lines with LF, while writing uses CR LF.
    ASSERT_TRUE(saveQueryHistory(path, file, c.entries, &written).isOk());
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("query_history.ini"), c.file);  // not even its line ends change

    std::vector<std::string> grown = c.entries;
    grown.push_back("new");
    // One more entry makes the history differ from the loaded one, so the whole file is written
    // anew. Reading it must give the old entries with their bytes intact and the new one last.
    ASSERT_TRUE(saveQueryHistory(path, file, grown, &written).isOk());
    EXPECT_TRUE(written);
    std::vector<std::string> reread;
    ASSERT_TRUE(readQueryHistory(path, reread).isOk());
    EXPECT_EQ(reread, grown);
  }
}

TEST_F(HistoryBytes, AFileThatBeganWithAByteOrderMarkKeepsIt) {
  TempDir dir;
  const std::string path = dir.write("query_history.ini",
                                     "\xEF\xBB\xBF"
                                     "a\r\n");
  QueryHistoryFile file;
  ASSERT_TRUE(loadQueryHistory(path, file).isOk());
  EXPECT_EQ(file.entries, (std::vector<std::string>{"a"}));
  // The loaded entry is a plain "a", so the entries passed here give no sign of the mark. It has
  // to be kept by other means than the entries.
  ASSERT_TRUE(saveQueryHistory(path, file, {"a", "b"}).isOk());
  EXPECT_EQ(dir.read("query_history.ini"),
            "\xEF\xBB\xBF"
            "a\r\nb\r\n");
}

TEST(SettingsFiles, HistoryThatCouldNotBeReadIsNeverWrittenOver) {
  TempDir dir;
  const std::string path = dir.write("query_history.ini", "kept\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  QueryHistoryFile file;
  {
    testing::OwnerPermissions owner;
    // A process run by root reads a file whatever its mode, and the load below would then succeed.
    // The test is skipped where the modes cannot be made to bind.
    if (!owner.hold()) {
      GTEST_SKIP() << "file modes do not hold this process back";
    }
    const Status status = loadQueryHistory(path, file);
    EXPECT_FALSE(status.isOk());
    EXPECT_NE(status.message().find("query_history.ini"), std::string::npos);
  }
  EXPECT_EQ(file.state, SettingsFileState::kUnreadable);
  EXPECT_TRUE(file.entries.empty());
  bool written = true;
  // The entries do differ from the empty list that the failed load left, so only the state
  // kUnreadable prevents the write. The save still returns success and reports through written
  // that nothing was stored.
  EXPECT_TRUE(saveQueryHistory(path, file, {"this run"}, &written).isOk());
  EXPECT_FALSE(written);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(dir.read("query_history.ini"), "kept\r\n");
}

TEST(SettingsFiles, AMissingHistoryIsCreatedAtClose) {
  TempDir dir;
  const std::string path = settingsFilePath(dir.path(), kQueryHistoryFileName);
  QueryHistoryFile file;
  ASSERT_TRUE(loadQueryHistory(path, file).isOk());
  EXPECT_EQ(file.state, SettingsFileState::kMissing);
  bool written = false;
  // An empty history equals the empty one that was loaded, but since the file is missing it is
  // written all the same. The state then moves to kPresent, as the file now exists.
  ASSERT_TRUE(saveQueryHistory(path, file, {}, &written).isOk());
  EXPECT_TRUE(written);
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "");
  EXPECT_EQ(file.state, SettingsFileState::kPresent);
}

// Only the mark at the start of the file is skipped, so a first entry that
// itself starts with U+FEFF must be written behind a mark of its own to
// read back unchanged. Found by the settings-file fuzzer.
TEST(SettingsFiles, FirstEntryStartingWithAByteOrderMarkSurvivesWriteAndRead) {
  TempDir dir;
  const std::string path = dir.write("query_history.ini", "\xEF\xBB\xBF\xEF\xBB\xBFx\r\ny\r\n");
  std::vector<std::string> history;
  ASSERT_TRUE(readQueryHistory(path, history).isOk());
  EXPECT_EQ(history, (std::vector<std::string>{"\xEF\xBB\xBFx", "y"}));
  // This function gets only the entries, with no record of how the file began. The first entry's
  // own leading bytes must be enough to make it put a mark in front.
  ASSERT_TRUE(writeQueryHistory(path, history).isOk());
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "\xEF\xBB\xBF\xEF\xBB\xBFx\r\ny\r\n");
  std::vector<std::string> reread;
  ASSERT_TRUE(readQueryHistory(path, reread).isOk());
  EXPECT_EQ(reread, history);
}

TEST(SettingsFiles, FailedHistoryWriteKeepsTheOldFile) {
  TempDir dir;
  dir.write("query_history.ini", "old\r\n");
  // A folder in the way of the temporary file's rename: the write fails for
  // every user, root included.
  dir.write("blocked/query_history.ini/x", "");
  // This path is a folder, because the file x was created inside it, and a file cannot be renamed
  // over a folder.
  const std::string path = dir.path() + "/blocked/query_history.ini";
  const Status status = writeQueryHistory(path, {"new"});
  EXPECT_FALSE(status.isOk());
  EXPECT_NE(status.message().find("query_history.ini"), std::string::npos);
  EXPECT_EQ(dir.read("query_history.ini"), "old\r\n");
}

// ensureStopList writes the default only where no file exists and tells through created whether it
// did. The second call finds the user's own text and leaves it alone.
TEST(SettingsFiles, StopListIsWrittenOnlyWhenMissing) {
  TempDir dir;
  const std::string path = settingsFilePath(dir.path(), kStopListFileName);
  bool created = false;
  ASSERT_TRUE(ensureStopList(path, &created).isOk());
  EXPECT_TRUE(created);
  EXPECT_EQ(dir.read("stoplist.ini"), "[,.?!;:\"']\r\n");

  dir.write("stoplist.ini", "  \\bthe\\b\r\n|\\ba\\b \r\n\r\n");
  ASSERT_TRUE(ensureStopList(path, &created).isOk());
  EXPECT_FALSE(created);
  std::string expression;
  ASSERT_TRUE(readStopList(path, expression).isOk());
  // Blanks and line ends are trimmed from both ends of the whole text only. The CR LF between the
  // two alternatives stays part of the expression.
  EXPECT_EQ(expression, "\\bthe\\b\r\n|\\ba\\b");
}

TEST(SettingsFiles, OnlyAFileThatIsNotThereCountsAsMissing) {
  TempDir dir;
  dir.write("file", "");
  dir.write("Tagset.ini/inside", "");  // a folder: there, but no text to read
  EXPECT_EQ(probeSettingsFile(dir.path() + "/none"), SettingsFileState::kMissing);
  // A path that leads through a regular file cannot exist, so this counts as missing, just like a
  // name that is not in the folder.
  EXPECT_EQ(probeSettingsFile(dir.path() + "/file/below"), SettingsFileState::kMissing);
  EXPECT_EQ(probeSettingsFile(dir.path() + "/file"), SettingsFileState::kPresent);
  THashedStringList tagSet = makeTagSetList();
  EXPECT_FALSE(loadTagSet(dir.path() + "/Tagset.ini", tagSet).isOk());

  // A symbolic link that leads round in a circle: whether a file is there
  // cannot be told, so none is created in its place.
  const std::string loop = dir.path() + "/stoplist.ini";
  // The link points to itself, so following it never reaches a file.
  ASSERT_EQ(::symlink("stoplist.ini", loop.c_str()), 0);
  Status why;
  EXPECT_EQ(probeSettingsFile(loop, &why), SettingsFileState::kUnreadable);
  EXPECT_NE(why.message().find("stoplist.ini"), std::string::npos);
  bool created = true;
  // Creating a stop list here could replace something that is there, so the call fails and created
  // is set to false.
  EXPECT_FALSE(ensureStopList(loop, &created).isOk());
  EXPECT_FALSE(created);
}

TEST(SettingsFiles, TemplateIsCreatedOnlyWhenMissingThenRead) {
  TempDir dir;
  std::string content;
  SettingsFileState state = SettingsFileState::kPresent;
  const std::string path = settingsFilePath(dir.path(), kTemplateFileName);
  // The state tells what was found before the call, so it is kMissing although the file exists
  // afterwards. The content is the default text that was just written.
  ASSERT_TRUE(readOrCreateSettingsFile(path, "{\\rtf1 }", content, state).isOk());
  EXPECT_EQ(state, SettingsFileState::kMissing);
  EXPECT_EQ(content, "{\\rtf1 }");
  EXPECT_EQ(dir.read(kTemplateFileName), "{\\rtf1 }");

  dir.write("template.ini", "{\\rtf1 mine}");
  ASSERT_TRUE(readOrCreateSettingsFile(path, "{\\rtf1 }", content, state).isOk());
  EXPECT_EQ(state, SettingsFileState::kPresent);
  EXPECT_EQ(content, "{\\rtf1 mine}");

  dir.write("unreadable/template.ini/in the way", "");  // a folder: there, no text
  // A folder under the file's name counts as unreadable, not missing, so no default is created and
  // what lies inside the folder stays.
  const Status status = readOrCreateSettingsFile(dir.path() + "/unreadable/template.ini",
                                                 "{\\rtf1 }", content, state);
  EXPECT_FALSE(status.isOk());
  EXPECT_EQ(state, SettingsFileState::kUnreadable);
  EXPECT_EQ(dir.read("unreadable/template.ini/in the way"), "");
}

// For the stop list a missing file is an error on reading, unlike for the history and the tag set.
// The expression is emptied too, so a caller that goes on does not use the stale one.
TEST(SettingsFiles, StopListThatCannotBeReadIsAnError) {
  TempDir dir;
  std::string expression = "stale";
  const Status status = readStopList(dir.path() + "/stoplist.ini", expression);
  EXPECT_FALSE(status.isOk());
  EXPECT_NE(status.message().find("stoplist.ini"), std::string::npos);
  EXPECT_EQ(expression, "");
}

TEST(SettingsFiles, TagSetLookupIgnoresCaseAndTheLastLineOfANameCounts) {
  TempDir dir;
  const std::string path = dir.write("Tagset.ini",
                                     "NN1\tsingular noun\n"
                                     "AT\tarticle@the, a\n"
                                     "no tab on this line\n"
                                     "nn1\tother \n"
                                     "VV0\t\n");
  THashedStringList tagSet = makeTagSetList();
  // Loading replaces the list, so this entry must be gone afterwards; the case "stale" below
  // checks it.
  tagSet.add("stale\tentry");
  ASSERT_TRUE(loadTagSet(path, tagSet).isOk());
  const struct {
    const char* tag;
    const char* description;
  } cases[] = {
      {"Nn1", "other"},
      {"NN1", "other"},
      {"at", "article@the, a"},
      {"VV0", ""},
      {"no tab on this line", ""},
      {"stale", ""},
      {"no", ""},
  };
  // The name is the text before the TAB, compared as a whole and without regard to case. Both
  // spellings of NN1 give "other", from the later line and with its trailing blank trimmed. An
  // empty description, a line without a TAB and a name that is not there all give an empty string,
  // so a caller cannot tell them apart.
  for (const auto& c : cases) {
    EXPECT_EQ(tagDescription(tagSet, c.tag), c.description) << c.tag;
  }
}

// A missing tag set is no error, but the list is still cleared, so descriptions loaded earlier do
// not linger.
TEST(SettingsFiles, MissingTagSetLeavesTheListEmpty) {
  TempDir dir;
  THashedStringList tagSet = makeTagSetList();
  tagSet.add("NN1\tx");
  ASSERT_TRUE(loadTagSet(dir.path() + "/Tagset.ini", tagSet).isOk());
  EXPECT_EQ(tagSet.size(), 0u);
}

// The setting may stand on any line, and blanks around the line and the value are ignored. The
// name must match in letter case, and only the value 1 turns the tools on: "yes" does not, and
// neither does a file without the setting.
TEST(SettingsFiles, HiddenToolsShowOnlyForAOne) {
  const struct {
    std::string_view content;
    bool shown;
  } cases[] = {
      {"ShowHiddenTools=1\r\n", true},
      {"\xEF\xBB\xBFShowHiddenTools=1\r\n", true},  // a mark an editor added
      {"  ShowHiddenTools= 1 \n", true},
      {"other=0\nShowHiddenTools=1", true},
      {"ShowHiddenTools=0\r\n", false},
      {"ShowHiddenTools=yes\r\n", false},
      {"showhiddentools=1\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, hiddenToolsShownIn(c.content)) << c.content;
  }
}

// A slash is added only where the folder does not already end in one, so "/data/" is not shown
// with two.
TEST(SettingsFiles, NotWritableMessageNamesTheFolderWithItsSlash) {
  EXPECT_EQ(notWritableMessage("/home/u/.local/share/velmora"),
            "/home/u/.local/share/velmora/ is not writable!");
  EXPECT_EQ(notWritableMessage("/data/"), "/data/ is not writable!");
}

}  // namespace
}  // namespace velmora
