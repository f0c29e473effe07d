// A frequency-list run for a window: the long steps over all entries (the
// projections and the counts, and the reading of the files when no gauge
// follows their lines) run beside the caller, which keeps yielding from its
// own thread, and the lists are those of a run that never yields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "velmora/commands/freq_list.h"

namespace velmora {
namespace {

using Files = std::map<std::string, std::string>;

Files filesIn(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Yields as a window does, and notes each yield made from another thread
// than the one that started the run, and each yield while a list is made.
// The caller yields at once whenever it hands a step to a worker, so a list
// step that ran beside the caller always shows as a yield, however fast the
// machine; a step run on the calling thread shows none.
class ThreadCheckingProgress : public ListProgress {
 public:
  explicit ThreadCheckingProgress(bool followsLines) : m_followsLines(followsLines) {}

  void yield() override {
    if (std::this_thread::get_id() != m_owner) {
      ++foreignYields;
    }
    if (m_inList) {
      ++listYields;
    }
  }
  bool yields() const override { return true; }
  bool followsLines() const override { return m_followsLines; }
  void activity(bool running) override { m_inList = running; }
  void fileSelected(int row) override {
    if (std::this_thread::get_id() != m_owner) {
      ++foreignCalls;
    }
    selected.push_back(row);
  }
  void step(int, std::string_view) override {
    if (std::this_thread::get_id() != m_owner) {
      ++foreignCalls;
    }
  }

  long foreignYields = 0;
  long foreignCalls = 0;
  long listYields = 0;
  std::vector<int> selected;

 private:
  bool m_followsLines;
  std::thread::id m_owner = std::this_thread::get_id();
  bool m_inList = false;
};

// Each run once with a gauge that follows the lines (the files read in turn
// on the caller, the text cut) and once without (the files read side by
// side, the tagged lists counted by token numbers).
class FreqListYield : public ::testing::TestWithParam<bool> {};

TEST_P(FreqListYield, LongStepsRunBesideTheYieldingCaller) {
  testing::TempDir dir;
  // Enough entries for the steps to leave the calling thread.
  std::string text;
  const char* tokens[] = {"the_AT ", "cat_NN1 ", "Sat_VVD ", "on_II ", "a_AT1 ", "mat_NN1 "};
  for (int i = 0; i < 120000; ++i) {
    text += tokens[(i * 7 + i / 5) % 6];
    text += std::to_string(i % 997) + "_MC ";
    if (i % 12 == 11) {
      text += "\r\n";
    }
  }
  dir.write("corpus/a.txt", text);
  dir.write("corpus/b.txt", "in_II the_AT beginning_NN1\r\n");
  dir.write("corpus/c.txt", text.substr(0, text.size() / 3));
  FreqListSettings settings;
  settings.folder = dir.path() + "/corpus";
  settings.files = {{"a.txt", true}, {"b.txt", false}, {"c.txt", true}};
  settings.sepClass = "[_]";
  settings.types = {.word = true, .pos = true, .wordAndPos = true};
  settings.clusterLengths = {1, 2};
  settings.stopExpression = "[,.?!;:\"']";

  auto run = [&](const std::string& name, ListProgress& progress) {
    const std::string out = dir.path() + "/" + name;
    std::filesystem::create_directories(out);
    const Status status = runFrequencyLists(settings, out, progress);
    EXPECT_TRUE(status.isOk()) << status.message();
    return filesIn(out);
  };
  ThreadCheckingProgress yielding(GetParam());
  const Files yielded = run("yielding", yielding);
  const Files quiet = run("quiet", noListProgress());
  EXPECT_EQ(quiet, yielded);
  EXPECT_EQ(6u, yielded.size());
  EXPECT_EQ(0, yielding.foreignYields);
  EXPECT_EQ(0, yielding.foreignCalls);
  EXPECT_GT(yielding.listYields, 0) << "no list step ran beside the caller";
  // The file list ends on the last checked file, however the files were read.
  ASSERT_FALSE(yielding.selected.empty());
  EXPECT_EQ(2, yielding.selected.back());
}

INSTANTIATE_TEST_SUITE_P(Gauges, FreqListYield, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "FollowingLines" : "NotFollowingLines";
                         });

}  // namespace
}  // namespace velmora
