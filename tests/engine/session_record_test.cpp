/*
 * Appends saved results to a record file through SessionRecordWriter, reads the file back with
 * readSessionRecord and compares what comes out. The file is text with one item per line and TAB
 * between fields, so a TAB, line feed or backslash inside a name has to be escaped on writing and
 * restored on reading. Writers for several sessions share one file, and the reader gathers each
 * session's results by its id. Damaged lines, a missing file and pruning to the last sessions are
 * tried as well.
 */
#include "velmora/commands/session_record.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace velmora {
namespace {

// The arguments hold the TAB, backslash and line feed that would split a line into wrong fields,
// and the byte ff, which never occurs in UTF-8. Callers vary the name to tell results apart.
SavedResult savedResult(const std::string& name, std::vector<CorpusFilePrint> corpus = {}) {
  SavedResult result;
  result.time = "2027-01-04 06.20.11";
  result.page = "Query";
  result.arguments = {"query", "--sep=\t\\", "a\nb", "/corpus/f\xff"};
  result.commandText = "velmora-cli query '\t\\' 'a\nb'";
  result.files = {{"/out/" + name, std::string(64, 'a')}};
  result.corpus = std::move(corpus);
  return result;
}

TEST(SessionRecordTest, ResultsReadBackAsAppendedWithEveryByte) {
  const testing::TempDir dir;
  const std::string path = dir.path() + "/" + kSessionRecordFileName;
  const std::vector<CorpusFilePrint> corpus = {{"/corpus/a b", 12, std::string(64, 'b')},
                                               {"/corpus/\t\n\\", 0, std::string(64, 'c')}};
  SessionRecordWriter first(path, "s1", "2027-01-04 06.00.00");
  // Both writers append to the same path in turn, so the lines of s1 and s2 are mixed in the file.
  // Reading must still give s1 its three results in order and s2 its one.
  SessionRecordWriter second(path, "s2", "2027-01-04 06.10.00");
  SavedResult freqLists = savedResult("lists");
  freqLists.page = "Frequency lists";
  freqLists.arguments.clear();
  freqLists.refusal = "No separator is checked.";
  freqLists.outFolder = "/data/Frequency Lists/x";
  freqLists.files.push_back({"/data/x/WORD\n1.txt", ""});
  ASSERT_TRUE(first.append(savedResult("q1.txt", corpus)).isOk());
  ASSERT_TRUE(second.append(savedResult("other.txt")).isOk());
  ASSERT_TRUE(first.append(savedResult("q2.txt", corpus)).isOk());
  ASSERT_TRUE(first.append(freqLists).isOk());

  std::vector<RecordedSession> sessions;
  ASSERT_TRUE(readSessionRecord(path, sessions).isOk());
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].id, "s1");
  EXPECT_EQ(sessions[0].started, "2027-01-04 06.00.00");
  ASSERT_EQ(sessions[0].results.size(), 3u);
  ASSERT_EQ(sessions[1].results.size(), 1u);
  const SavedResult& read = sessions[0].results[1];
  const SavedResult expected = savedResult("q2.txt", corpus);
  EXPECT_EQ(read.time, expected.time);
  EXPECT_EQ(read.page, expected.page);
  EXPECT_EQ(read.arguments, expected.arguments);
  EXPECT_EQ(read.commandText, expected.commandText);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].path, "/out/q2.txt");
  EXPECT_EQ(read.files[0].sha256, std::string(64, 'a'));
  ASSERT_EQ(read.corpus.size(), 2u);
  EXPECT_EQ(read.corpus[1].path, "/corpus/\t\n\\");
  EXPECT_EQ(read.corpus[0].size, 12u);
  EXPECT_TRUE(sessions[1].results[0].corpus.empty());
  const SavedResult& lists = sessions[0].results[2];
  EXPECT_TRUE(lists.arguments.empty());
  EXPECT_EQ(lists.refusal, freqLists.refusal);
  EXPECT_EQ(lists.outFolder, freqLists.outFolder);
  ASSERT_EQ(lists.files.size(), 2u);
  EXPECT_EQ(lists.files[1].path, "/data/x/WORD\n1.txt");
  EXPECT_EQ(lists.files[1].sha256, "");

  // One line per item: the print is written once while it stays the same.
  const std::string text = dir.read(kSessionRecordFileName);
  // Two session lines, one corpus print shared by q1.txt and q2.txt, and four results make 7. Line
  // feeds inside names and arguments add none, because they are escaped.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 1 + 4);
}

TEST(SessionRecordTest, MalformedAndUnknownLinesAreSkipped) {
  const testing::TempDir dir;
  const std::string path = dir.path() + "/record";
  SessionRecordWriter writer(path, "s1", "t");
  ASSERT_TRUE(writer.append(savedResult("a.txt")).isOk());
  {
    std::string text = dir.read("record");
    text += "saved\ts1\t0\ttime\tpage\tcmd\t\t\t99\tshort\n";  // more arguments than fields
    text += "future\ts1\twhatever\n";
    text += "saved\tnobody\t0\tt\tp\tc\t\t\t0\t0\n";  // a session with no session line
    text += "saved\ts1\t0\tt";                        // cut short by a full disk
    dir.write("record", text);
  }
  ASSERT_TRUE(writer.append(savedResult("b.txt")).isOk());
  std::vector<RecordedSession> sessions;
  ASSERT_TRUE(readSessionRecord(path, sessions).isOk());
  ASSERT_EQ(sessions.size(), 1u);
  ASSERT_EQ(sessions[0].results.size(), 1u);  // b.txt's line joined the cut one
  EXPECT_EQ(sessions[0].results[0].files[0].path, "/out/a.txt");

  std::vector<RecordedSession> none;
  // A record that does not exist reads as an empty one, not as an error.
  EXPECT_TRUE(readSessionRecord(dir.path() + "/missing", none).isOk());
  EXPECT_TRUE(none.empty());
}

TEST(SessionRecordTest, PruningKeepsTheLastSessionsAndTheirLines) {
  const testing::TempDir dir;
  const std::string path = dir.path() + "/record";
  // The ids run from s0 to s104, 105 in all. With s5 as the first one left, 100 sessions stay and
  // five go.
  for (int i = 0; i < 105; ++i) {
    SessionRecordWriter writer(path, "s" + std::to_string(i), "t");
    // Each session has two different corpus prints, so the check on size 2 below fails if pruning
    // loses a print or ties the second result to the first one.
    ASSERT_TRUE(writer.append(savedResult("a.txt", {{"/c/f", 1, "x"}})).isOk());
    ASSERT_TRUE(writer.append(savedResult("b.txt", {{"/c/f", 2, "y"}})).isOk());
  }
  ASSERT_TRUE(pruneSessionRecord(path, kKeptSessions).isOk());
  std::vector<RecordedSession> sessions;
  ASSERT_TRUE(readSessionRecord(path, sessions).isOk());
  ASSERT_EQ(sessions.size(), kKeptSessions);
  EXPECT_EQ(sessions.front().id, "s5");
  EXPECT_EQ(sessions.back().id, "s104");
  ASSERT_EQ(sessions.back().results.size(), 2u);
  EXPECT_EQ(sessions.back().results[1].corpus[0].size, 2u);

  const std::string pruned = dir.read("record");
  ASSERT_TRUE(pruneSessionRecord(path, kKeptSessions).isOk());
  EXPECT_EQ(dir.read("record"), pruned);  // within the bound: left as it is
}

}  // namespace
}  // namespace velmora
