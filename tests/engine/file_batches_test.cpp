#include "text/file_batches.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace velmora {
namespace {

using testing::TempDir;

// A folder of many small files, a large one among them, and entries that are
// no regular files: a named pipe, a folder, a link to a file.
struct ManyFiles {
  static constexpr int kSmall = 600;
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<char> regular;  // what each path is

  ManyFiles() {
    for (int n = 0; n < kSmall; ++n) {
      const std::string name = "f" + std::to_string(1000 + n) + ".txt";
      add(dir.write(name, n == 300 ? std::string(3 << 20, 'x') : "a_AT b_NN\n"), true);
    }
    const std::string pipe = dir.path() + "/pipe.txt";
    EXPECT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    add(pipe, false);
    const std::string folder = dir.path() + "/sub.txt";
    EXPECT_EQ(0, ::mkdir(folder.c_str(), 0700));
    add(folder, false);
    const std::string link = dir.path() + "/link.txt";
    EXPECT_EQ(0, ::symlink(paths.front().c_str(), link.c_str()));
    add(link, true);
    add(dir.path() + "/missing.txt", false);
  }

  void add(const std::string& path, bool isRegular) {
    paths.push_back(path);
    regular.push_back(isRegular ? 1 : 0);
  }
};

// Whether the planner looks paths up one by one or lists their folder (with
// few workers), it finds the same regular files, and every file is in
// exactly one batch of consecutive files.
TEST(FileBatches, EveryWorkerCountFindsTheSameRegularFiles) {
  const ManyFiles files;
  for (const unsigned workers : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(workers);
    FileLookups lookups;
    const std::vector<std::size_t> starts =
        fileBatchStarts(files.paths, workers, kFileBatchBytes, 0, &lookups);
    EXPECT_EQ(files.regular, lookups.regular);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(0u, starts.front());
    EXPECT_EQ(files.paths.size(), starts.back());
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
      EXPECT_LT(starts[k], starts[k + 1]);
    }
    // Small files share batches: far fewer batches than files.
    EXPECT_LT(starts.size(), files.paths.size() / 4);
  }
}

TEST(FileBatches, NoPathsGiveOneStart) {
  EXPECT_EQ(std::vector<std::size_t>{0}, fileBatchStarts({}, 4));
}

}  // namespace
}  // namespace velmora
