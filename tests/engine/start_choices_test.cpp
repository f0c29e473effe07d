/*
 * Checks that start choices survive a write and a read, and what a read gives for a missing, odd
 * or unreadable file. Each test works on one path in a temporary folder of its own. Where a
 * StartChoices is read into a second time or filled beforehand, a value left from before would
 * show.
 */
#include "velmora/commands/start_choices.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

using testing::TempDir;

TEST(StartChoices, WrittenChoicesReadBackAndAMissingFileGivesTheDefaults) {
  TempDir dir;
  const std::string path = dir.path() + "/start_choices.ini";
  StartChoices choices;
  ASSERT_TRUE(readStartChoices(path, choices).isOk());
  EXPECT_TRUE(choices.reopenLastCorpus);
  EXPECT_EQ(choices.folder, "");
  EXPECT_EQ(choices.tagSet, TagSetChoice::kAutomatic);

  for (const TagSetChoice tagSet :
       {TagSetChoice::kAutomatic, TagSetChoice::kDataFolder, TagSetChoice::kPennTreebank,
        TagSetChoice::kClawsC5, TagSetChoice::kClawsC7, TagSetChoice::kUserFile}) {
    const StartChoices written{.reopenLastCorpus = false,
                               .folder = " /corpora/my texts ",
                               .filter = "\\.txt$",
                               .tagSet = tagSet,
                               .tagSetFile = "/tags/mine.ini"};
    ASSERT_TRUE(writeStartChoices(path, written).isOk());
    StartChoices read;
    ASSERT_TRUE(readStartChoices(path, read).isOk());
    EXPECT_FALSE(read.reopenLastCorpus);
    EXPECT_EQ(read.folder, written.folder);  // blanks of a path are kept
    EXPECT_EQ(read.filter, written.filter);
    EXPECT_EQ(read.tagSet, tagSet);
    EXPECT_EQ(read.tagSetFile, written.tagSetFile);
  }
  std::string content;
  ASSERT_TRUE(readFile(path, content).isOk());
  // The file still holds the loop's last round, kUserFile, hence TagSet=file; the blanks around
  // the folder are written as they are.
  EXPECT_EQ(content,
            "ReopenLastCorpus=0\r\nFolder= /corpora/my texts \r\nFilter=\\.txt$\r\n"
            "TagSet=file\r\nTagSetFile=/tags/mine.ini\r\n");
}

TEST(StartChoices, UnknownLinesAndValuesFallBackAndLineEndsAreNotWritten) {
  TempDir dir;
  const std::string path = dir.path() + "/start_choices.ini";
  ASSERT_TRUE(writeFileAtomically(path, "junk\nTagSet=klingon\nFolder=/a\nOther=1\n").isOk());
  StartChoices read;
  ASSERT_TRUE(readStartChoices(path, read).isOk());
  EXPECT_EQ(read.tagSet, TagSetChoice::kAutomatic);
  EXPECT_EQ(read.folder, "/a");
  EXPECT_TRUE(read.reopenLastCorpus);

  // Written as it stands, this folder would add a TagSet line of its own. It is dropped whole, not
  // cut at the break, and the "/a" read before must not remain.
  ASSERT_TRUE(writeStartChoices(path, {.folder = "/a\nTagSet=file"}).isOk());
  ASSERT_TRUE(readStartChoices(path, read).isOk());
  EXPECT_EQ(read.folder, "");
  EXPECT_EQ(read.tagSet, TagSetChoice::kAutomatic);
}

TEST(StartChoices, AFileThatCannotBeReadGivesItsErrorAndTheDefaults) {
  TempDir dir;
  // Writing a file below start_choices.ini makes that name a folder: it exists but cannot be read,
  // which is an error, unlike the missing file above.
  const std::string path = dir.write("start_choices.ini/inside", "");
  StartChoices read;
  read.folder = "/stale";
  const Status status = readStartChoices(dir.path() + "/start_choices.ini", read);
  EXPECT_FALSE(status.isOk());
  EXPECT_EQ(read.folder, "");
}

}  // namespace
}  // namespace velmora
