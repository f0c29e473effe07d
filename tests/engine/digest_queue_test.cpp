// The digests of saved results taken on the queue's own thread: jobs come
// back in order, a saved file is hashed as it was when its job was handed
// in, and the corpus print leaves out what is no regular file.
#include "velmora/commands/digest_queue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <future>

#include "temp_dir.h"
#include "velmora/sha256.h"

namespace velmora {
namespace {

TEST(DigestQueue, GivesEachJobItsDigestsInOrder) {
  testing::TempDir dir;
  const std::string a = dir.write("corpus/a.txt", "the_DT cat_NN\n");
  const std::string b = dir.write("corpus/b.txt", "a_DT dog_NN\n");
  const std::string pipe = dir.path() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string saved = dir.write("saved.txt", "first");

  // The queue's thread waits after the first job until the files changed.
  std::promise<void> firstDone;
  std::promise<void> changed;
  std::shared_future<void> waited = changed.get_future().share();
  std::atomic<int> ready{0};
  DigestQueue queue([&] {
    if (++ready == 1) {
      firstDone.set_value();
      waited.wait();
    }
  });
  EXPECT_EQ(queue.add({{}, {a, dir.path() + "/corpus/gone.txt", pipe, b}}), 1u);
  firstDone.get_future().wait();
  EXPECT_EQ(queue.add({{saved, pipe}, {a}}), 2u);
  // Saved again over the same name, as every save does: a new file renamed
  // over it, before the second job is hashed.
  const std::string next = dir.write("next.txt", "second");
  ASSERT_EQ(std::rename(next.c_str(), saved.c_str()), 0);
  dir.write("corpus/b.txt", "a_DT dog_NN barked_VBD\n");
  EXPECT_EQ(queue.add({{saved}, {a, b}}), 3u);
  changed.set_value();
  queue.waitUntilIdle();

  EXPECT_EQ(ready.load(), 3);
  EXPECT_EQ(queue.progress().jobsLeft, 3u);
  const std::vector<JobDigests> done = queue.takeDone();
  EXPECT_EQ(queue.progress().jobsLeft, 0u);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].job, 1u);
  EXPECT_EQ(done[2].job, 3u);
  EXPECT_EQ(done[1].savedSha256, (std::vector<std::string>{sha256Hex("first"), ""}));
  EXPECT_EQ(done[2].savedSha256, std::vector<std::string>{sha256Hex("second")});
  const auto print = [](const JobDigests& digests) {
    std::vector<std::string> lines;
    for (const CorpusFilePrint& file : digests.corpus) {
      lines.push_back(file.path + " " + std::to_string(file.size) + " " + file.sha256);
    }
    return lines;
  };
  const std::string printOfA = a + " 14 " + sha256Hex("the_DT cat_NN\n");
  EXPECT_EQ(print(done[0]),
            (std::vector<std::string>{printOfA, b + " 12 " + sha256Hex("a_DT dog_NN\n")}));
  EXPECT_EQ(print(done[1]), std::vector<std::string>{printOfA});
  // b changed since it was hashed: hashed again.
  EXPECT_EQ(print(done[2]), (std::vector<std::string>{
                                printOfA, b + " 23 " + sha256Hex("a_DT dog_NN barked_VBD\n")}));
  EXPECT_TRUE(queue.takeDone().empty());
}

TEST(DigestQueue, FinishesItsJobsBeforeItEnds) {
  testing::TempDir dir;
  std::string big(8 << 20, 'x');
  const std::string path = dir.write("big.txt", big);
  std::vector<JobDigests> done;
  {
    DigestQueue queue;
    for (int i = 0; i < 3; ++i) {
      queue.add({{path}, {path}});
    }
    queue.waitUntilIdle();
    done = queue.takeDone();
  }
  ASSERT_EQ(done.size(), 3u);
  for (const JobDigests& digests : done) {
    EXPECT_EQ(digests.savedSha256.front(), sha256Hex(big));
    ASSERT_EQ(digests.corpus.size(), 1u);
    EXPECT_EQ(digests.corpus.front().sha256, sha256Hex(big));
  }
  // The queue's destructor alone lets a job handed in finish.
  std::atomic<int> ready{0};
  {
    DigestQueue([&ready] { ++ready; }).add({{path}, {}});
  }
  EXPECT_EQ(ready.load(), 1);
}

}  // namespace
}  // namespace velmora
