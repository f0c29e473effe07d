#include "velmora/commands/settings_files.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace velmora {
namespace {

using testing::TempDir;

TEST(SettingsFiles, HistoryKeepsEachExpressionOnceAtItsFirstUse) {
  std::vector<std::string> history;
  EXPECT_TRUE(addToHistory(history, "  make  "));
  EXPECT_TRUE(addToHistory(history, "\\S+_JJ"));
  EXPECT_FALSE(addToHistory(history, "MAKE"));  // another letter case is the same expression
  EXPECT_FALSE(addToHistory(history, "   "));
  EXPECT_TRUE(addToHistory(history, "makes"));
  EXPECT_EQ(history, (std::vector<std::string>{"make", "\\S+_JJ", "makes"}));
}

TEST(SettingsFiles, HistoryRoundTripsThroughItsFileOldestFirst) {
  TempDir dir;
  const std::string path = settingsFilePath(dir.path(), kQueryHistoryFileName);
  std::vector<std::string> history;
  ASSERT_TRUE(readQueryHistory(path, history).isOk());  // missing: empty, no error
  EXPECT_TRUE(history.empty());

  ASSERT_TRUE(writeQueryHistory(path, {"first", "second word", "third"}).isOk());
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "first\r\nsecond word\r\nthird\r\n");
  ASSERT_TRUE(readQueryHistory(path, history).isOk());
  EXPECT_EQ(history, (std::vector<std::string>{"first", "second word", "third"}));

  ASSERT_TRUE(writeQueryHistory(path, {}).isOk());
  EXPECT_EQ(dir.read(kQueryHistoryFileName), "");
}

TEST(SettingsFiles, HistoryReadsEveryLineEndAndSkipsAByteOrderMark) {
  TempDir dir;
  const std::string path = dir.write("query_history.ini",
                                     "\xEF\xBB\xBF"
                                     "a\nb\rc\r\n");
  std::vector<std::string> history;
  ASSERT_TRUE(readQueryHistory(path, history).isOk());
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b", "c"}));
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
  const std::string path = dir.path() + "/blocked/query_history.ini";
  const Status status = writeQueryHistory(path, {"new"});
  EXPECT_FALSE(status.isOk());
  EXPECT_NE(status.message().find("query_history.ini"), std::string::npos);
  EXPECT_EQ(dir.read("query_history.ini"), "old\r\n");
}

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
  EXPECT_EQ(expression, "\\bthe\\b\r\n|\\ba\\b");
}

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
  for (const auto& c : cases) {
    EXPECT_EQ(tagDescription(tagSet, c.tag), c.description) << c.tag;
  }
}

TEST(SettingsFiles, MissingTagSetLeavesTheListEmpty) {
  TempDir dir;
  THashedStringList tagSet = makeTagSetList();
  tagSet.add("NN1\tx");
  ASSERT_TRUE(loadTagSet(dir.path() + "/Tagset.ini", tagSet).isOk());
  EXPECT_EQ(tagSet.size(), 0u);
}

TEST(SettingsFiles, NotWritableMessageNamesTheFolderWithItsSlash) {
  EXPECT_EQ(notWritableMessage("/home/u/.local/share/velmora"),
            "/home/u/.local/share/velmora/ is not writable!");
  EXPECT_EQ(notWritableMessage("/data/"), "/data/ is not writable!");
}

}  // namespace
}  // namespace velmora
