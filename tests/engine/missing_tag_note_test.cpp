#include "velmora/commands/missing_tag_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "velmora/worker_budget.h"

namespace velmora {
namespace {

// The note read after the run hears every block of every file, at any
// number of workers: tags that stand only in a large file's last lines or
// in the next file are found.
TEST(MissingTagNote, ReadAfterTheRunAsHeardInIt) {
  testing::TempDir dir;
  std::string filler;
  while (filler.size() < (std::size_t{3} << 20)) {
    filler += "the_AT cat_NN1 sat_VVD on_II the_AT mat_NN1 ._.\n";
  }
  const std::vector<std::string> paths = {dir.write("a.txt", filler + "odd_QQ1 one_QQ2\n"),
                                          dir.write("b.txt", "late_QQ3\n")};
  const struct {
    const char* typed;
    const char* note;
  } cases[] = {
      {"\\S+_QQ1 \\S+_QQ2", ""},
      {"\\S+_QQ3 \\S+_AT", ""},
      {"\\S+_QQ1 \\S+_ZZ9 \\S+_QQ4", "tags ZZ9, QQ4 do not occur in the chosen files"},
  };
  for (const auto& c : cases) {
    for (const unsigned workers : {1u, 2u, 7u}) {
      SCOPED_TRACE(::testing::Message() << c.typed << ", " << workers << " workers");
      setWorkerBudget(workers);
      QuerySettings settings;
      const MissingTagNote afterwards(settings, c.typed, "[_]", paths);
      EXPECT_EQ(c.note, afterwards.note(0));
      EXPECT_EQ("", afterwards.note(1));  // a hit: nothing to say
      setWorkerBudget(0);
    }
  }
  // A file that cannot be read afterwards leaves the note unsaid.
  QuerySettings settings;
  const MissingTagNote unread(settings, "\\S+_ZZ9", "[_]", {dir.path() + "/gone.txt"});
  EXPECT_EQ("", unread.note(0));
}

}  // namespace
}  // namespace velmora
