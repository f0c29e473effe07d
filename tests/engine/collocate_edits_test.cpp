// The collocate table's edits: by the rows the page has selected and by the
// names the command line gives, the same table; the option values that name
// them, escapes and all; and the edits that are refused.
#include "velmora/collocate_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/commands/colligate_run.h"

namespace velmora {
namespace {

// "tea/NN1" has an empty word part: its row's collocate is empty.
const char* const kCorpus =
    "The_AT man_NN1 a_AT1 make_VV0 =_= cake_NN1 ,_, ._.\n"
    "We_PPIS2 make_VV0 the_AT tea/NN1 and_CC they_PPHS2 make_VV0 the_AT cake_NN1 ._.\n";

// One run of the Colligate command on kCorpus, whose table the edits change.
class RunTable {
 public:
  // Hits are numbered from 0 in corpus order, so "make" gives hits 0, 1 and 2. With three tokens
  // on either side, "cake" falls in hits 0 and 2 and the comma in hit 0 alone; the tests below
  // count on this.
  RunTable() : m_command(m_stats, m_engine) {
    m_dir.write("a.txt", kCorpus);
    ColligateSettings settings;
    settings.corpusFolder = m_dir.path();
    settings.checkedFiles = {"a.txt"};
    settings.separatorClass = "[_]";
    settings.node = "make";
    settings.leftSpan = 3;
    settings.rightSpan = 3;
    ColligateRunResult run = m_command.run(settings);
    // A constructor cannot use ASSERT, whose failure returns from the function, so a run that ends
    // early is only reported here and the test goes on.
    EXPECT_EQ(ColligateEnd::kTable, run.end);
    m_params = run.params;
    rows = std::move(run.rows);
  }

  // The edits made through the state show up in this object's rows and statistics, so the RunTable
  // must outlive every state taken from it.
  CollocateTableState table() {
    return {rows,
            m_stats,
            m_params,
            {.N = m_stats.Counts.N, .Fn = m_stats.Counts.Fn, .Span = m_stats.Counts.Span}};
  }
  // Compares the collocate cell exactly, case included; the cell ends in a space, so the empty
  // collocate is found as " ". An index holds only until the next edit that removes rows, so look
  // it up again after one.
  int rowOf(const std::string& name) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].cells[1] == name + " ") {
        return static_cast<int>(i);
      }
    }
    // The failure does not stop the test: the caller goes on with row 0, and later mismatches may
    // only follow from this one.
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  // Reads the statistics, not the rows, and so shows whether an edit also reached the lines behind
  // the table.
  std::string hitsOf(const std::string& name) const { return m_stats.HitsOf(name, m_params); }

  CollocateRows rows;

 private:
  testing::TempDir m_dir;
  TStat m_stats;
  TQuery m_engine;
  // Must stay declared after m_stats and m_engine: members are constructed in declaration order,
  // and the command is built on those two.
  ColligateCommand m_command;
  TParamInfo m_params;
};

TEST(CollocateEdits, ByNameMakeTheTableTheSelectionMakes) {
  RunTable byRows;
  RunTable byNames;
  ASSERT_GT(byRows.rows.size(), 6u);
  {
    CollocateTableState table = byRows.table();
    // "Cake" differs only in case from a member of the merge, which is allowed; the same name is
    // refused below when neither member bears it.
    EXPECT_EQ(CollocateEditEnd::kApplied,
              mergeCollocateRows(table, {byRows.rowOf(","), byRows.rowOf("cake")}, "Cake"));
    EXPECT_EQ(CollocateEditEnd::kApplied, renameCollocateRow(table, byRows.rowOf("the"), "THE="));
    // Both indices are looked up before the call, so they refer to the same numbering. The edits
    // by name delete in two steps instead, finding "=" after the empty row has gone.
    deleteCollocateRows(byRows.rows, {byRows.rowOf(""), byRows.rowOf("=")});
  }
  CollocateTableState table = byNames.table();
  // The merge names its members in the other order than the selection did; the place in the table,
  // not the order of naming, decides where the merged row goes.
  const std::vector<CollocateEdit> edits = {
      {.kind = CollocateEditKind::kMerge, .items = {"cake", ","}, .name = "Cake"},
      {.kind = CollocateEditKind::kRename, .items = {"the"}, .name = "THE="},
      {.kind = CollocateEditKind::kDelete, .items = {""}},
      {.kind = CollocateEditKind::kDelete, .items = {"="}},
  };
  ASSERT_TRUE(applyCollocateEdits(table, edits).isOk());
  EXPECT_EQ(byRows.rows, byNames.rows);
  // The merged row sums its members and takes the first one's place; the
  // table's lines follow the rows, for the drill-down.
  const CollocateRow& merged = byNames.rows[static_cast<std::size_t>(byNames.rowOf("Cake"))];
  // "cake" stands twice in the corpus and the comma once: 2 + 1 = 3.
  EXPECT_EQ("3", merged.cells[2]);
  EXPECT_EQ(0, byNames.rowOf("Cake"));           // the first member's place, the empty row deleted
  // Each hit is a single digit and a comma, so three hits make 6 characters. Hit 0 holds both
  // members and is listed twice.
  EXPECT_EQ(6u, byNames.hitsOf("Cake").size());  // both members' hit lists: 3 hits
  EXPECT_NE("", byNames.hitsOf("THE="));
  // The numbers run from 1 without gaps after the merge and the deletions.
  for (std::size_t i = 0; i < byNames.rows.size(); ++i) {
    EXPECT_EQ(" " + std::to_string(i + 1), byNames.rows[i].cells[0]);
  }
}

TEST(CollocateEdits, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    CollocateEdit edit;
    // A piece that the refusal's message must contain, not the whole text.
    const char* message;
  };
  const Case cases[] = {
      {"no such row", {.kind = CollocateEditKind::kDelete, .items = {"dog"}}, "'dog'"},
      {"a merge of one", {.kind = CollocateEditKind::kMerge, .items = {"a"}, .name = "x"}, "two"},
      {"a row named twice",
       {.kind = CollocateEditKind::kMerge, .items = {"a", "a"}, .name = "x"},
       "twice"},
      {"a merge under a third row's name",
       {.kind = CollocateEditKind::kMerge, .items = {"a", "man"}, .name = "CAKE"},
       "has been used"},
      {"a rename to another row's name",
       {.kind = CollocateEditKind::kRename, .items = {"a"}, .name = "man"},
       "has been used"},
      {"a blank name", {.kind = CollocateEditKind::kRename, .items = {"a"}, .name = " "}, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case, so that no case depends on what an earlier one left.
    RunTable run;
    const CollocateRows before = run.rows;
    CollocateTableState table = run.table();
    const Status status = applyCollocateEdit(table, c.edit);
    EXPECT_EQ(Status::Code::kInvalidArgument, status.code());
    EXPECT_NE(std::string::npos, status.message().find(c.message)) << status.message();
    EXPECT_EQ(before, run.rows);
  }
  // A deleted row's name stays used; a rename to the same name in another
  // case changes nothing and is no error.
  RunTable run;
  CollocateTableState table = run.table();
  ASSERT_TRUE(applyCollocateEdits(
                  table, {{.kind = CollocateEditKind::kDelete, .items = {"man"}},
                          {.kind = CollocateEditKind::kRename, .items = {"a"}, .name = "A"}})
                  .isOk());
  EXPECT_EQ(CollocateEditEnd::kNameUsed, renameCollocateRow(table, run.rowOf("a"), "man"));
  // That rowOf still finds "a" shows that the accepted rename to "A" left the cell as it was.
  EXPECT_EQ(CollocateEditEnd::kUnchanged, renameCollocateRow(table, run.rowOf("a"), "A"));
}

TEST(CollocateEdits, OptionValuesReadBackAsTheEdit) {
  const CollocateEdit edits[] = {
      {.kind = CollocateEditKind::kDelete, .items = {"a,b=c\\d"}},
      {.kind = CollocateEditKind::kDelete, .items = {""}},
      {.kind = CollocateEditKind::kMerge, .items = {",", "=", "\\", ""}, .name = "x=y,z\\"},
      {.kind = CollocateEditKind::kRename, .items = {"-old"}, .name = "new, too"},
  };
  for (const CollocateEdit& edit : edits) {
    const std::vector<std::string> values = collocateEditValues(edit);
    // Must stop the test on failure, as front() on an empty vector is undefined.
    ASSERT_EQ(1u, values.size());
    CollocateEdit parsed;
    ASSERT_TRUE(parseCollocateEdit(edit.kind, values.front(), parsed).isOk()) << values.front();
    EXPECT_EQ(edit, parsed) << values.front();
  }
  // A delete writes one value per row, which is why an unescaped comma in a delete value is
  // malformed below.
  EXPECT_EQ((std::vector<std::string>{"a\\,b", "c"}),
            collocateEditValues({.kind = CollocateEditKind::kDelete, .items = {"a,b", "c"}}));
  EXPECT_EQ(
      std::vector<std::string>{"\\,,\\==\\\\"},
      collocateEditValues({.kind = CollocateEditKind::kMerge, .items = {",", "="}, .name = "\\"}));

  // Refused are a bare separator where none belongs, a backslash with nothing after it, a merge
  // without two items or a name, and a rename without exactly one item and a name that is not
  // blank.
  const struct {
    CollocateEditKind kind;
    const char* value;
  } malformed[] = {
      {CollocateEditKind::kDelete, "a,b"},    {CollocateEditKind::kDelete, "a=b"},
      {CollocateEditKind::kDelete, "a\\"},    {CollocateEditKind::kMerge, "a,b"},
      {CollocateEditKind::kMerge, "a=b"},     {CollocateEditKind::kMerge, "a,b="},
      {CollocateEditKind::kMerge, "a,b=c=d"}, {CollocateEditKind::kMerge, "a,b=c,d"},
      {CollocateEditKind::kRename, "a"},      {CollocateEditKind::kRename, "a,b=c"},
      {CollocateEditKind::kRename, "a=b=c"},  {CollocateEditKind::kRename, "a= "},
  };
  for (const auto& m : malformed) {
    CollocateEdit parsed;
    EXPECT_FALSE(parseCollocateEdit(m.kind, m.value, parsed).isOk()) << m.value;
  }
}

}  // namespace
}  // namespace velmora
