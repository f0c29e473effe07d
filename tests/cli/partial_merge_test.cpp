// velmora-cli --partial and merge on the built program: a corpus split into
// 1, 2 and 3 ordered shards, each shard's partial made at 1, 2 and many
// workers, merges into the bytes of the whole run; partials that do not
// belong together are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const std::string kSample = std::string(VELMORA_FIXTURES_DIR) + "/../../resources/sample/tagged";

testing::ProcessResult cli(const std::vector<std::string>& args) {
  return testing::runProcess(VELMORA_CLI_PATH, args);
}

// The order of directory_iterator is unspecified, so the paths are sorted: the whole run and the
// shards cut from this list must see the files in one fixed order.
std::vector<std::string> sampleFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSample)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Takes head by value, so the caller's command stays unchanged and can be used again for the next
// shard.
std::vector<std::string> joined(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Runs command on each shard with --partial, then merges them in order;
// returns merge's output, failing the test on any exit but 0.
std::string mergedOutput(const testing::TempDir& dir, const std::vector<std::string>& command,
                         const std::vector<std::vector<std::string>>& shards,
                         const std::string& threads) {
  // The partials are appended in shard order, and that order decides the order of the files in the
  // merged result.
  std::vector<std::string> merge{"merge"};
  for (std::size_t i = 0; i < shards.size(); ++i) {
    // The names repeat from call to call in the same folder, so a later run has to replace the
    // partial of an earlier one. A part2 left from a split into three is not passed on when two
    // shards follow.
    const std::string partial = dir.path() + "/part" + std::to_string(i);
    // The options go between the expression and the files, as in "query --literal the --threads 2
    // --partial DIR/part0 FILE". A command given to this helper must therefore end with its
    // expression. EXPECT is used below because ASSERT cannot return from a function that has a
    // result.
    const testing::ProcessResult made =
        cli(joined(joined(command, {"--threads", threads, "--partial", partial}), shards[i]));
    EXPECT_EQ(0, made.exitCode) << made.err;
    // A shard's result goes into its partial alone, so standard output stays empty.
    EXPECT_EQ("", made.out);
    merge.push_back(partial);
  }
  const testing::ProcessResult merged = cli(merge);
  EXPECT_EQ(0, merged.exitCode) << merged.err;
  return merged.out;
}

TEST(PartialMerge, OrderedShardsMergeIntoTheWholeRun) {
  // Each entry ends with its expression, since the files are appended to it and command.back()
  // names it in failures. The entry with --sample needs the merge to choose over all shards: 7
  // hits kept from each of three shards could add up to 21.
  const std::vector<std::vector<std::string>> commands{
      {"query", "--format", "hits", "--literal", "the"},
      {"query", "--sort", "RIGHT-L", "--literal", "the"},
      {"query", "--sort", "FILE", "--pos", "NN"},
      {"query", "--sort", "CENTER-L", "--case", "\\w+_JJ"},
      {"query", "--sort", "LEFT-R", "--format", "rtf", "--modes", "WORD,BOTH,WORD", "\\w+_I\\w+"},
      {"query", "--sample", "7", "--seed", "42", "--literal", "a"},
      {"dispersion", "--literal", "the"},
      {"dispersion", "--left", "0", "--right", "0", "house"},
      {"count", "--literal", "the"},
      {"count", "--sort", "CENTER-L", "--modes", "WORD,WORD,WORD", "\\w+_JJ"},
      {"count", "--sort", "RIGHT-L", "--left", "1", "--right", "1", "--pos", "NN"},
      {"count", "--case", "--modes", "BOTH,WORD,POS", "--search-case", "no", "--literal", "the"},
      {"count", "--search-case", "yes", "--modes", "WORD,WORD,WORD", "--literal", "The"},
  };
  const std::vector<std::string> f = sampleFiles();
  // Must stand before the splits, which index f[0] to f[3].
  ASSERT_EQ(4u, f.size());
  // Each split cuts the sorted list into consecutive runs, so joining its shards in order gives f
  // again.
  const std::vector<std::vector<std::vector<std::string>>> splits{
      {f}, {{f[0]}, {f[1], f[2], f[3]}}, {{f[0], f[1]}, {f[2]}, {f[3]}}};
  testing::TempDir dir;
  for (const auto& command : commands) {
    const testing::ProcessResult whole = cli(joined(command, f));
    ASSERT_EQ(0, whole.exitCode) << whole.err;
    // Without this check, an expression that finds nothing would pass by comparing empty with
    // empty.
    ASSERT_NE("", whole.out) << command.back();
    for (const auto& shards : splits) {
      // 13 commands, 3 splits and 3 thread counts make 117 merges out of 234 shard runs. The whole
      // run is made once per command, without --threads, and serves all nine comparisons.
      for (const std::string threads : {"1", "2", "8"}) {
        EXPECT_EQ(whole.out, mergedOutput(dir, command, shards, threads))
            << command[0] << " " << command.back() << " in " << shards.size() << " shards at "
            << threads << " threads";
      }
    }
  }
}

TEST(PartialMerge, DispersionPlotIsDrawnByTheMergeFromTheJoinedRows) {
  // The shards write no plot: the merge draws the whole one where --svg says.
  const std::vector<std::string> f = sampleFiles();
  testing::TempDir dir;
  const std::string whole = dir.path() + "/whole.svg";
  const std::string merged = dir.path() + "/merged.svg";
  ASSERT_EQ(0, cli(joined({"dispersion", "--svg", whole, "--literal", "the"}, f)).exitCode);
  // The helper gives merge nothing but the partials' paths, so the place for the plot has to reach
  // it through the partials.
  const std::string out = mergedOutput(dir, {"dispersion", "--svg", merged, "--literal", "the"},
                                       {{f[0]}, {f[1], f[2], f[3]}}, "2");
  // The expected rows come from a run without --svg, so this also checks that asking for a plot
  // leaves the printed rows as they are.
  EXPECT_EQ(cli(joined({"dispersion", "--literal", "the"}, f)).out, out);
  EXPECT_EQ(dir.read("whole.svg"), dir.read("merged.svg"));
}

TEST(PartialMerge, ShardsOutOfOrderGiveTheRunOverTheFilesInThatOrder) {
  // Nothing in a partial says where its shard stands: the merge is then that
  // of the corpus listed in the partials' order, never a mixture.
  const std::vector<std::string> f = sampleFiles();
  testing::TempDir dir;
  const std::vector<std::string> command{"query", "--literal", "the"};
  const testing::ProcessResult reordered = cli(joined(command, {f[2], f[3], f[0], f[1]}));
  ASSERT_EQ(0, reordered.exitCode);
  EXPECT_EQ(reordered.out, mergedOutput(dir, command, {{f[2], f[3]}, {f[0], f[1]}}, "2"));
}

TEST(PartialMerge, RefusesPartialsThatDoNotBelongTogether) {
  const std::vector<std::string> f = sampleFiles();
  testing::TempDir dir;
  const std::string query = dir.path() + "/query";
  const std::string sorted = dir.path() + "/sorted";
  const std::string dispersion = dir.path() + "/dispersion";
  // The base partial that the others are set against: "sorted" differs from it in --sort and
  // "dispersion" in the command.
  ASSERT_EQ(0, cli({"query", "--partial", query, "--literal", "the", f[0]}).exitCode);
  ASSERT_EQ(
      0, cli({"query", "--sort", "FILE", "--partial", sorted, "--literal", "the", f[1]}).exitCode);
  ASSERT_EQ(0, cli({"dispersion", "--partial", dispersion, "--literal", "the", f[1]}).exitCode);
  // The same settings at another thread count belong with the first.
  const std::string threads = dir.path() + "/threads";
  ASSERT_EQ(
      0, cli({"query", "--threads", "1", "--partial", threads, "--literal", "the", f[1]}).exitCode);
  // Shows that two partials over different files do merge, so the refusals below are not caused by
  // the differing file.
  EXPECT_EQ(0, cli({"merge", query, threads}).exitCode);

  std::string bytes = dir.read("query");
  std::string older = bytes;
  // The version follows the command, as a length and its digits: one digit off.
  const std::size_t at = older.find('.', bytes.find("query")) - 1;
  // The digit before the first dot becomes 9, or 8 if it was 9, so it is sure to change: 1.4 would
  // turn into 9.4, and 9.4 into 8.4. The number of digits stays the same, so the stored length
  // still fits and only the version is wrong.
  older[at] = older[at] == '9' ? '8' : '9';
  const std::string otherVersion = dir.write("older", older);
  const std::string notPartial = dir.write("text", "the_AT house_NN\n");
  // Only the last three bytes go, so the start still reads as a partial of this version and the
  // missing end is what gets refused.
  const std::string cut = dir.write("cut", bytes.substr(0, bytes.size() - 3));

  // The first two cases need a pair, as the second partial is judged against the first. The others
  // pass a single file, which must be refused on its own.
  const struct {
    std::vector<std::string> files;
    std::string says;
  } cases[] = {
      {{query, dispersion}, "is a partial of dispersion"},
      {{query, sorted}, "other settings"},
      {{otherVersion}, "was written by Velmora"},
      {{notPartial}, "is not a Velmora partial"},
      {{cut}, "is cut short"},
      {{dir.path() + "/missing"}, "missing"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult merged = cli(joined({"merge"}, c.files));
    // Merge answers with 2 for each of these, the missing file included, whereas a missing corpus
    // file in the test below gives 1.
    EXPECT_EQ(2, merged.exitCode) << c.says;
    EXPECT_EQ("", merged.out) << c.says;
    EXPECT_NE(std::string::npos, merged.err.find(c.says)) << merged.err;
  }
}

TEST(PartialMerge, AFailedShardWritesNoPartial) {
  testing::TempDir dir;
  const std::string partial = dir.path() + "/part";
  const testing::ProcessResult made =
      cli({"query", "--partial", partial, "--literal", "the", dir.path() + "/absent.txt"});
  EXPECT_EQ(1, made.exitCode);
  // A file left here could be handed to merge as if the shard had been counted in full.
  EXPECT_FALSE(std::filesystem::exists(partial));
}

}  // namespace
}  // namespace velmora
