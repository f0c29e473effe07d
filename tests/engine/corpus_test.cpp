/*
 * Checks how a folder becomes a list of corpus files, and how a filter decides which of them
 * count. A listing fills a vector of names with checked flags, taking an optional filter that
 * leaves other names out. Applying a filter to an existing list instead resets the flags and keeps
 * the entries. Both ways ignore case, match anywhere in the name and report a bad pattern through
 * the returned status. Checked entries are then counted or joined to their folder as paths.
 */
#include "velmora/commands/corpus.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace velmora {
namespace {

std::vector<std::string> namesOf(const std::vector<CorpusFile>& files, bool checkedOnly = false) {
  std::vector<std::string> names;
  for (const auto& file : files) {
    if (!checkedOnly || file.checked) {
      names.push_back(file.name);
    }
  }
  return names;
}

// GoogleTest builds a new fixture for each test, so each one starts from these nine files and two
// folders.
class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.txt", "a.TXT", "README", "notes.", "mytxt.rtf", "B.doc",
                             "\xc3\xa9.txt", ".hidden", "atxt.doc"}) {
      m_dir.write(name, "x\n");
    }
    std::filesystem::create_directory(m_dir.path() + "/texts");
    std::filesystem::create_directory(m_dir.path() + "/old.d");
  }
  testing::TempDir m_dir;
};

TEST_F(CorpusTest, NamesWithADotInByteOrder) {
  std::vector<CorpusFile> files;
  ASSERT_TRUE(listCorpusFolder(m_dir.path(), "", files).isOk());
  // No "." or "..", no README or texts; the folder old.d is listed like a file.
  EXPECT_EQ(std::vector<std::string>({".hidden", "B.doc", "a.TXT", "atxt.doc", "b.txt", "mytxt.rtf",
                                      "notes.", "old.d", "\xc3\xa9.txt"}),
            namesOf(files));
  // Of the eleven entries made, README and texts have no dot; the other nine are listed already
  // checked.
  EXPECT_EQ(9, CountCheckedFiles(files));
}

TEST_F(CorpusTest, FilterWhileListingIgnoresCaseAndMatchesAnywhere) {
  std::vector<CorpusFile> files;
  int yields = 0;
  ASSERT_TRUE(listCorpusFolder(m_dir.path(), " txt ", files, [&] { ++yields; }).isOk());
  EXPECT_EQ(std::vector<std::string>({"a.TXT", "atxt.doc", "b.txt", "mytxt.rtf", "\xc3\xa9.txt"}),
            namesOf(files));
  // Nine files, two folders, "." and ".." make 13: the callback also runs for entries that are not
  // listed.
  EXPECT_GE(yields, 13);  // once per directory entry
  // The same vector is reused: a listing replaces its contents. The anchored pattern now drops
  // atxt.doc and mytxt.rtf.
  ASSERT_TRUE(listCorpusFolder(m_dir.path(), "\\.txt$", files).isOk());
  EXPECT_EQ(std::vector<std::string>({"a.TXT", "b.txt", "\xc3\xa9.txt"}), namesOf(files));
  ASSERT_TRUE(listCorpusFolder(m_dir.path(), "^b", files).isOk());
  EXPECT_EQ(std::vector<std::string>({"B.doc", "b.txt"}), namesOf(files));
  ASSERT_TRUE(listCorpusFolder(m_dir.path(), "README|texts", files).isOk());
  EXPECT_TRUE(files.empty());  // a name without a dot is never listed
}

TEST_F(CorpusTest, InvalidFilterAndMissingFolder) {
  // The entry put in beforehand shows that a bad pattern fails without clearing the caller's list.
  std::vector<CorpusFile> files = {{"kept.txt", true}};
  EXPECT_EQ(Status::Code::kInvalidPattern, listCorpusFolder(m_dir.path(), "[", files).code());
  EXPECT_EQ(1u, files.size());
  const Status status = listCorpusFolder(m_dir.path() + "/none", "", files);
  EXPECT_EQ(Status::Code::kIoError, status.code());
  EXPECT_NE(std::string::npos, status.message().find("none"));
}

TEST(CorpusFilter, MatchesCaseInsensitiveAnywhereInTheName) {
  struct Case {
    const char* filter;
    const char* name;
    bool checked;
  };
  // Filters are regular expressions, not plain text: the unescaped dot in ".txt" matches the first
  // letter of "atxt.doc".
  const Case cases[] = {
      {"txt", "a.TXT", true},  {"txt", "mytxt.doc", true}, {"^a", "A.txt", true},
      {"^a", "ba.txt", false}, {"\\.txt$", "x.Txt", true}, {".txt", "atxt.doc", true},
  };
  for (const auto& c : cases) {
    // Each file starts with the opposite flag, so a filter that changes nothing fails each case.
    std::vector<CorpusFile> files = {{c.name, !c.checked}};
    ASSERT_TRUE(applyCorpusFilter(c.filter, files).isOk()) << c.filter;
    EXPECT_EQ(c.checked, files[0].checked) << c.filter << " on " << c.name;
  }
}

// A name on which the filter reaches the match limit is an error naming the
// file, never a silent "no match" that would drop the file from the corpus.
TEST(CorpusFilter, MatchLimitIsAnErrorNamingTheFile) {
  // Both branches match the same letter, so a run of 40 can be split in 2^40 ways before the match
  // fails.
  const std::string runaway = "(a|a)*b";
  // The run of "a" before a "." backtracks without end; the "b" after it lets
  // the search start at all.
  const std::string name = std::string(40, 'a') + ".b.txt";
  std::vector<CorpusFile> files = {{"b.txt", false}, {name, true}};
  const Status status = applyCorpusFilter(runaway, files);
  EXPECT_EQ(Status::Code::kResourceLimit, status.code());
  EXPECT_NE(std::string::npos, status.message().find(name)) << status.message();
  // The pattern does match "b.txt", so flags written before the failure on the second name would
  // show up here as a checked file.
  EXPECT_FALSE(files[0].checked);  // unchanged
  EXPECT_TRUE(files[1].checked);

  testing::TempDir dir;
  // The same name on disk shows that listing a folder and resolving paths pass the error on too.
  dir.write(name, "x\n");
  std::vector<CorpusFile> listed;
  EXPECT_EQ(Status::Code::kResourceLimit, listCorpusFolder(dir.path(), runaway, listed).code());
  std::vector<std::string> paths;
  EXPECT_EQ(Status::Code::kResourceLimit, resolveCorpusPaths({dir.path()}, runaway, paths).code());
}

TEST(CorpusFilter, RechecksWithoutAddingOrRemoving) {
  std::vector<CorpusFile> files = {{"a.TXT", true}, {"b.doc", false}, {"mytxt.rtf", true}};
  // Blanks around the filter are ignored. The flags move both ways: b.doc becomes checked and the
  // other two are cleared.
  ASSERT_TRUE(applyCorpusFilter("  doc ", files).isOk());
  EXPECT_EQ(std::vector<std::string>({"b.doc"}), namesOf(files, true));
  EXPECT_EQ(3u, files.size());
  ASSERT_TRUE(applyCorpusFilter("zzz", files).isOk());
  EXPECT_EQ(0, CountCheckedFiles(files));
  EXPECT_EQ(Status::Code::kInvalidPattern, applyCorpusFilter("(", files).code());
  EXPECT_EQ(0, CountCheckedFiles(files));  // unchanged
  SetAllChecked(files, true);
  EXPECT_EQ(3, CountCheckedFiles(files));
  EXPECT_EQ(std::vector<std::string>({"dir/a.TXT", "dir/b.doc", "dir/mytxt.rtf"}),
            checkedPaths("dir", files));
}

TEST(CorpusCountLine, Text) {
  EXPECT_EQ("3 file(s) selected, 12 file(s) in the list.", corpusCountLine(3, 12));
  EXPECT_EQ("0 file(s) selected, 0 file(s) in the list.", corpusCountLine(0, 0));
}

}  // namespace
}  // namespace velmora
