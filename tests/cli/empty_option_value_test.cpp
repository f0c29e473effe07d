// "--name=" gives the option an empty value; it never takes the argument
// after it as its value. An empty value is a usage error that names the
// option, but for --filter, where it means no filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const std::string kTagged = std::string(VELMORA_FIXTURES_DIR) + "/cli/tagged";

testing::ProcessResult cli(const std::vector<std::string>& args) {
  return testing::runProcess(VELMORA_CLI_PATH, args, 30);
}

TEST(EmptyOptionValue, IsEmptyAndNeverTheNextArgument) {
  testing::TempDir dir;
  const std::string out = dir.path() + "/lists";
  const struct {
    std::vector<std::string> args;
    std::string named;  // the option the message names
  } cases[] = {
      // Before, the value was "--no-stoplist", named in the complaint.
      {{"freqlist", "--out", out, "--lengths=", "--no-stoplist", kTagged}, "--lengths"},
      // Before, "--raw" became the separator and the run went on.
      {{"query", "--sep=", "--raw", "cat", kTagged}, "--sep"},
      {{"query", "--left=", "--right=3", "cat_NN1", kTagged}, "--left"},
      {{"count", "--modes=", "--case", "cat_NN1", kTagged}, "--modes"},
      {{"query", "--encoding=", "cat_NN1", kTagged}, "--encoding"},
      {{"query", "--memory=", "cat_NN1", kTagged}, "--memory"},
      {{"query", "--temp=", "cat_NN1", kTagged}, "--temp"},
      {{"freqlist", "--out=", kTagged}, "--out"},
      {{"freqlist", "--out", out, "--stoplist=", kTagged}, "--stoplist"},
      {{"colligate", "--node-mode=", "cat", kTagged}, "--node-mode"},
      {{"colligate", "--min=", "3", "cat", kTagged}, "--min"},
      {{"keywords", "--type=", kTagged + "/a.txt", "--reference", kTagged + "/B.txt"}, "--type"},
  };
  for (const auto& c : cases) {
    const testing::ProcessResult result = cli(c.args);
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err.rfind("velmora-cli: " + c.named, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    const auto empty = std::find_if(c.args.begin(), c.args.end(),
                                    [](const std::string& arg) { return arg.back() == '='; });
    EXPECT_EQ(result.err.find("'" + *(empty + 1) + "'"), std::string::npos)
        << "the next argument was taken as the value: " << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "no run wrote its lists";
}

TEST(EmptyOptionValue, AnEmptyFilterAndEmptyLookingPositionalsStand) {
  const testing::ProcessResult all = cli({"query", "--format=hits", "cat_NN1", kTagged});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  ASSERT_NE(all.out, "");
  const testing::ProcessResult filtered =
      cli({"query", "--filter=", "--format=hits", "cat_NN1", kTagged});
  EXPECT_EQ(filtered.exitCode, 0) << filtered.err;
  EXPECT_EQ(filtered.out, all.out);
  // After "--" and as the value of an option given apart, "--sep=" is text.
  const testing::ProcessResult expression =
      cli({"query", "--format=hits", "--", "--sep=", kTagged});
  EXPECT_EQ(expression.exitCode, 0) << expression.err;
  const testing::ProcessResult value =
      cli({"query", "--format=hits", "--filter", "--sep=", "cat_NN1", kTagged});
  EXPECT_EQ(value.exitCode, 0) << value.err;
  EXPECT_EQ(value.out, "") << "no name holds \"--sep=\"";
}

}  // namespace
}  // namespace velmora
