// The categories of a result: tagging by hit number through any order of
// the lines, the counts per file, and the file that saves them, read back
// onto the same result only.
#include "velmora/commands/category_file.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "velmora/random_sample.h"

namespace velmora {
namespace {

// Hits in two files; the records show them in reverse order, as a sort may.
struct Result {
  // The list keeps the order given to resultOf, and a position in it is the hit number that a
  // record's HitIndex refers to.
  HitList hits;
  DisplayRecords records;
};

Result resultOf(const std::vector<std::pair<std::string, std::string>>& fileAndNode) {
  Result result;
  TArrResultStr rows;
  for (std::size_t i = 0; i < fileAndNode.size(); ++i) {
    const auto& [file, node] = fileAndNode[i];
    result.hits.push_back(
        TResultStr{.Left = "left\tof", .Center = node, .Right = "right", .FileName = file});
    // Each row goes in at the front, so the records run backwards while HitIndex keeps the link to
    // the hit: with six hits, record 0 shows hit 5 and record r shows hit 5 - r.
    rows.insert(rows.begin(), TResultStr{.Left = "left\tof",
                                         .Center = node,
                                         .Right = "right",
                                         .FileName = file,
                                         .HitIndex = static_cast<int32_t>(i)});
  }
  result.records = DisplayRecords(rows);
  return result;
}

// The first five hits know their place in their file; the last, given as
// a record, does not.
const Result& sixHits() {
  static const Result result = [] {
    Result r = resultOf({{"a.txt", "cat"},
                         {"a.txt", "cats"},
                         {"a.txt", "cat"},
                         {"b.txt", "Cat"},
                         {"b.txt", "cat"},
                         {"c.txt", "cat"}});
    const HitPlace places[] = {{0, 2}, {41, 0}, {41, 3}, {6, 1}, {9, 0}};
    r.hits.setPlaces(0, places);
    return r;
  }();
  // One result is built on the first call and shared by the tests, so it is handed out const; the
  // categories are kept outside it.
  return result;
}

TEST(HitCategoriesTest, TagsByHitNumberAndCountsPerFile) {
  const Result& result = sixHits();
  HitCategories categories(result.hits.size());
  // Records 0..1 show hits 5 and 4; record 3 shows hit 2.
  EXPECT_EQ(2u, categories.tag(result.records, 0, 2, 3));
  // The range is half open, and the answer is the number of hits whose category changed, which is
  // why the same call gives 1 and then 0.
  EXPECT_EQ(1u, categories.tag(result.records, 3, 4, 1));
  EXPECT_EQ(0u, categories.tag(result.records, 3, 4, 1)) << "nothing changes twice";
  EXPECT_EQ(3, categories.of(5));
  EXPECT_EQ(3, categories.of(4));
  EXPECT_EQ(1, categories.of(2));
  // A number past the six hits reads as 0, the same answer an untagged hit gives.
  EXPECT_EQ(0, categories.of(99));
  EXPECT_EQ(3u, categories.taggedCount());

  const CategoryCounts counts = countCategories(categories, result.hits);
  EXPECT_EQ(6u, counts.hits);
  // Slot 0 counts the untagged hits, here 0, 1 and 3; with one hit in category 1 and two in
  // category 3 the totals add up to 6.
  EXPECT_EQ(3u, counts.total[0]);
  EXPECT_EQ(1u, counts.total[1]);
  EXPECT_EQ(2u, counts.total[3]);
  ASSERT_EQ(3u, counts.files.size());
  EXPECT_EQ("a.txt", counts.files[0].name);
  EXPECT_EQ(3u, counts.files[0].hits);
  EXPECT_EQ(1u, counts.files[0].counts[1]);
  EXPECT_EQ(1u, counts.files[1].counts[3]);
  EXPECT_EQ(1u, counts.files[2].counts[3]);

  // The filter keeps the records' order; a clear takes a line out again.
  std::vector<int32_t> shown;
  for (const RecordView record : recordsOfCategory(result.records, categories, 3)) {
    shown.push_back(record.HitIndex);
  }
  EXPECT_EQ((std::vector<int32_t>{5, 4}), shown);
  // Record 0 shows hit 5, so category 0 takes that hit out and leaves hit 4 alone in category 3.
  categories.tag(result.records, 0, 1, 0);
  EXPECT_EQ(1u, recordsOfCategory(result.records, categories, 3).size());
}

TEST(HitCategoriesTest, SurviveASampleOfTheLines) {
  const Result& result = sixHits();
  HitCategories categories(result.hits.size());
  const DisplayRecords sample = sampleRecords(result.records, 3, 77);
  // A position in the sample is not a position in the full records, so tagging has to go by each
  // record's HitIndex. The loop below then expects 2 on the sampled hits and 0 on the others.
  categories.tag(sample, 0, sample.size(), 2);
  for (const RecordView record : result.records) {
    const bool sampled = std::any_of(sample.begin(), sample.end(), [&](const RecordView r) {
      return r.HitIndex == record.HitIndex;
    });
    EXPECT_EQ(sampled ? 2 : 0, categories.of(record.HitIndex));
  }
}

class CategoryFileTest : public ::testing::Test {
 protected:
  // A failed write is reported with EXPECT because this function returns a value, and ASSERT can
  // only be used in functions that return void.
  std::string save(const Result& result, const HitCategories& categories,
                   const std::string& query = "cat_\\S+") {
    const std::string path = m_dir.path() + "/categories.tsv";
    const Status status = writeCategoryFile(path, identifyResult(query, result.hits), result.hits,
                                            result.records, categories, m_definitions);
    EXPECT_TRUE(status.isOk()) << status.message();
    return path;
  }

  testing::TempDir m_dir;
  // googletest builds a new fixture for each test, so a test may rename these without affecting
  // another.
  std::vector<CategoryDefinition> m_definitions = defaultCategoryDefinitions();
};

TEST_F(CategoryFileTest, RoundTripsTheCategoriesOfAResult) {
  const Result& result = sixHits();
  HitCategories categories(result.hits.size());
  // Category numbers count from one while m_definitions counts from zero, so category 9 takes its
  // name from m_definitions[8].
  categories.set(0, 9);
  categories.set(3, 1);
  categories.set(5, 4);
  m_definitions[8].name = "sense\tB";  // a TAB in a name is written \t
  const std::string path = save(result, categories);
  const std::string text = m_dir.read("categories.tsv");
  // The query cat_\S+ is written with its backslash doubled, so that a TAB, written \t, cannot be
  // confused with a backslash followed by the letter t.
  EXPECT_TRUE(
      text.starts_with("# Velmora categories 2\n"
                       "# query\tcat_\\\\S+\n"
                       "# hits\t6\n"))
      << text;
  // Rows in hit order, whatever the lines' sort; a line is the hit's in its
  // file, empty for the hit with no place.
  EXPECT_NE(std::string::npos, text.find("\nhit\tfile\tline\tleft\tnode\tright\tcategory\n"
                                         "1\ta.txt\t1\tleft\\tof\tcat\tright\tsense\\tB\n"
                                         "2\ta.txt\t42\tleft\\tof\tcats\tright\t\n"
                                         "3\ta.txt\t42\tleft\\tof\tcat\tright\t\n"
                                         "4\tb.txt\t7\tleft\\tof\tCat\tright\tCategory 1\n"
                                         "5\tb.txt\t10\tleft\\tof\tcat\tright\t\n"
                                         "6\tc.txt\t\tleft\\tof\tcat\tright\tCategory 4\n"))
      << text;

  // A file of the first version (which numbered concordance lines, a
  // column no load reads) loads too.
  const std::string version1 = "# Velmora categories 1" + text.substr(text.find('\n'));
  // Only the header line differs: the text is taken over from its first line break on, so the
  // columns and rows are those just written.
  const std::string oldPath = m_dir.write("version1.tsv", version1);
  for (const std::string& file : {path, oldPath}) {
    HitCategories loaded(result.hits.size());
    // The reader is passed no definitions, although category 9 was renamed, so the numbers 9, 1
    // and 4 must come back from what the file holds.
    const Status status = readCategoryFile(file, identifyResult("cat_\\S+", result.hits), loaded);
    ASSERT_TRUE(status.isOk()) << file << ": " << status.message();
    EXPECT_EQ(categories, loaded) << file;
  }
}

TEST_F(CategoryFileTest, RefusesTheFileOfAnotherResultSayingWhy) {
  const Result& result = sixHits();
  HitCategories categories(result.hits.size());
  categories.set(2, 5);
  const std::string path = save(result, categories);
  const std::string other = m_dir.write("other.tsv", "hit\tfile\n1\ta.txt\n");

  struct Case {
    const char* name;
    std::string path;
    ResultIdentity identity;
    std::string reason;
  };
  const Result fewer = resultOf({{"a.txt", "cat"}, {"b.txt", "cat"}});
  // Only the last hit's file differs, d.txt for c.txt, so the hit count and the query cannot give
  // the refusal.
  const Result otherFiles = resultOf({{"a.txt", "cat"},
                                      {"a.txt", "cats"},
                                      {"a.txt", "cat"},
                                      {"b.txt", "Cat"},
                                      {"b.txt", "cat"},
                                      {"d.txt", "cat"}});
  // The hit count, the query and the file names all match here; only hit 4 differs, CAT for cat,
  // so the refusal has to come from the text of the hits.
  const Result changed = resultOf({{"a.txt", "cat"},
                                   {"a.txt", "cats"},
                                   {"a.txt", "cat"},
                                   {"b.txt", "Cat"},
                                   {"b.txt", "CAT"},
                                   {"c.txt", "cat"}});
  for (const Case& c : std::initializer_list<Case>{
           {"hits", path, identifyResult("cat_\\S+", fewer.hits),
            "holds the categories of 6 hit(s), and this result has 2."},
           {"query", path, identifyResult("dog_\\S+", result.hits),
            "saved from the result of \"cat_\\\\S+\", and this result is of \"dog_\\\\S+\"."},
           {"corpus", path, identifyResult("cat_\\S+", otherFiles.hits), "another corpus"},
           {"changed", path, identifyResult("cat_\\S+", changed.hits), "differ from this result's"},
           {"no category file", other, identifyResult("cat_\\S+", result.hits),
            "is not a Velmora category file"},
       }) {
    // Sized to the result loaded onto, 2 hits in the first case and 6 in the others. Hit 0 is
    // tagged beforehand so that a reader which cleared the categories before refusing would be
    // caught.
    HitCategories kept(c.identity.hits);
    kept.set(0, 1);
    const HitCategories before = kept;
    const Status status = readCategoryFile(c.path, c.identity, kept);
    EXPECT_FALSE(status.isOk()) << c.name;
    EXPECT_NE(std::string::npos, status.message().find(c.reason))
        << c.name << ": " << status.message();
    EXPECT_EQ(before, kept) << c.name << ": a refused file changes nothing";
  }
}

TEST_F(CategoryFileTest, DefinitionsRoundTripAndAMissingFileGivesTheDefaults) {
  std::vector<CategoryDefinition> read;
  ASSERT_TRUE(readCategoryDefinitions(m_dir.path() + "/none.ini", read).isOk());
  EXPECT_EQ(defaultCategoryDefinitions(), read);
  m_definitions[0] = {"literal", 0x123456};
  m_definitions[4] = {"idiom", 0xABCDEF};
  const std::string path = m_dir.path() + "/" + std::string(kCategoriesFileName);
  ASSERT_TRUE(writeCategoryDefinitions(path, m_definitions).isOk());
  // The 17 bytes are the name (7), the TAB (1), the # with six hex digits (7) and the CR LF that
  // ends the line (2).
  EXPECT_EQ("literal\t#123456\r\n", m_dir.read(kCategoriesFileName).substr(0, 17));
  // The vector still holds the defaults from the first read, so equality also shows that reading
  // replaces its content and does not append to it.
  ASSERT_TRUE(readCategoryDefinitions(path, read).isOk());
  EXPECT_EQ(m_definitions, read);
}

}  // namespace
}  // namespace velmora
