// The corpus counts kept between runs: a second run on unchanged files reads
// none of them, a changed file is the only one recounted, a damaged cache
// file is never trusted, and the counts are always those of a run without
// the cache. ctest runs this file with one, two and all workers.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collocates/corpus_counts_cache.h"
#include "temp_dir.h"
#include "velmora/stat.h"

namespace velmora {
namespace {

using velmora::testing::TempDir;

// Every form in its number's order with its count, then the token count:
// two loads agree when these texts do.
std::string countsText(const TStat& stats) {
  std::string text;
  for (uint32_t id = 0; id < stats.Tokens.formCount(); ++id) {
    text += std::string(stats.Tokens.form(id)) + " " +
            std::to_string(id < stats.FormCounts.size() ? stats.FormCounts[id] : 0) + "\n";
  }
  return text + "tokens " + std::to_string(stats.tokenCount()) + "\n";
}

std::string lines(int count, int seed) {
  std::string text = "<file " + std::to_string(seed) + ">\n";
  for (int line = 0; line < count; ++line) {
    for (int word = 0; word < 5; ++word) {
      const int n = (line * 7 + word * 13 + seed * 31) % (40 + seed);
      text += (n % 5 == 0 ? "W" : "w") + std::to_string(n) + "_T" + std::to_string(n % 4) + " ";
    }
    text += ",_,\n";
  }
  return text;
}

// Small files, an empty one, and one file of several blocks among them.
std::vector<std::string> writeCorpus(const TempDir& dir) {
  std::vector<std::string> paths;
  for (int file = 0; file < 40; ++file) {
    const int count = file == 20 ? 60000 : file == 7 ? 0 : 3 + file % 5;
    paths.push_back(dir.write("corpus/part-" + std::to_string(file) + ".txt", lines(count, file)));
  }
  return paths;
}

struct Loaded {
  std::string counts;
  std::size_t filesCounted = 0;
};

Loaded load(const std::vector<std::string>& paths, bool raw, const std::string& cacheFolder) {
  TStat stats;
  stats.SetSeparator(raw ? "" : "[_]");
  EXPECT_TRUE(stats.loadCorpusCounts(paths, {}, cacheFolder).isOk());
  return {countsText(stats), stats.FilesCounted};
}

std::string uncached(const std::vector<std::string>& paths, bool raw) {
  return load(paths, raw, "").counts;
}

std::vector<std::string> cacheFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path().string());
  }
  return files;
}

// Rewrites path with text, its modification time left as it was.
void rewriteKeepingTime(const std::string& path, const std::string& text) {
  struct stat before {};
  ASSERT_EQ(0, ::stat(path.c_str(), &before));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

TEST(CorpusCountsCache, SecondRunReadsTheCacheAndAChangedFileIsRecountedAlone) {
  for (const bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw" : "tagged");
    TempDir dir;
    const std::string cache = dir.path() + "/cache";
    const std::vector<std::string> paths = writeCorpus(dir);
    const std::string expected = uncached(paths, raw);

    const Loaded first = load(paths, raw, cache);
    EXPECT_EQ(expected, first.counts);
    EXPECT_EQ(paths.size(), first.filesCounted);
    ASSERT_EQ(1u, cacheFiles(cache).size());

    const Loaded second = load(paths, raw, cache);
    EXPECT_EQ(expected, second.counts);
    EXPECT_EQ(0u, second.filesCounted);

    // The same size and time with other bytes: the edges' hash tells it.
    const std::string changedSmall = lines(5, 3);
    std::string sameSize = changedSmall;
    sameSize[sameSize.size() - 3] = 'X';
    dir.write("corpus/part-3.txt", changedSmall);
    const std::string refreshed = uncached(paths, raw);
    EXPECT_EQ(1u, load(paths, raw, cache).filesCounted);
    rewriteKeepingTime(paths[3], sameSize);
    const Loaded afterEdit = load(paths, raw, cache);
    EXPECT_EQ(uncached(paths, raw), afterEdit.counts);
    EXPECT_NE(refreshed, afterEdit.counts);
    EXPECT_EQ(1u, afterEdit.filesCounted);

    // The large file and an empty one changed: those two alone, the forms
    // still numbered as they first occur in the corpus.
    dir.write("corpus/part-20.txt", lines(50000, 99));
    dir.write("corpus/part-7.txt", "new_NN words_NNS\n");
    const Loaded afterTwo = load(paths, raw, cache);
    EXPECT_EQ(uncached(paths, raw), afterTwo.counts);
    EXPECT_EQ(2u, afterTwo.filesCounted);
    EXPECT_EQ(0u, load(paths, raw, cache).filesCounted);
  }
}

TEST(CorpusCountsCache, EverySettingAndFileListHasItsOwnCache) {
  TempDir dir;
  const std::string cache = dir.path() + "/cache";
  const std::vector<std::string> paths = writeCorpus(dir);
  const std::vector<std::string> fewer(paths.begin(), paths.end() - 1);
  EXPECT_EQ(paths.size(), load(paths, false, cache).filesCounted);
  EXPECT_EQ(paths.size(), load(paths, true, cache).filesCounted);
  EXPECT_EQ(fewer.size(), load(fewer, false, cache).filesCounted);
  EXPECT_EQ(3u, cacheFiles(cache).size());
  EXPECT_EQ(0u, load(paths, false, cache).filesCounted);
  EXPECT_EQ(0u, load(paths, true, cache).filesCounted);
  EXPECT_EQ(0u, load(fewer, false, cache).filesCounted);
}

// Files that are mostly their open (a few lines each) cost more to stamp
// than to count: such a corpus keeps no cache.
TEST(CorpusCountsCache, ACorpusOfTinyFilesKeepsNoCache) {
  TempDir dir;
  const std::string cache = dir.path() + "/cache";
  std::vector<std::string> paths;
  for (int file = 0; file < 30; ++file) {
    paths.push_back(dir.write("tiny/part-" + std::to_string(file) + ".txt", lines(4, file)));
  }
  EXPECT_EQ(uncached(paths, false), load(paths, false, cache).counts);
  EXPECT_EQ(paths.size(), load(paths, false, cache).filesCounted);
  EXPECT_FALSE(std::filesystem::exists(cache));
}

// Damage at several places of the cache file: each is read as no cache, the
// corpus counted whole and the cache written anew.
TEST(CorpusCountsCache, ADamagedOrTruncatedCacheFileIsNeverTrusted) {
  struct Damage {
    const char* name;
    // Where a byte is flipped (from the start; negative: from the end), or
    // the length kept when truncating.
    long at;
    bool truncate;
    bool changeAFile;  // so that the files' own counts are read too
  };
  const Damage damages[] = {
      {"first byte", 0, false, false},   {"a byte of the head", 40, false, false},
      {"the trailer", -3, false, false}, {"a count of a file", -60, false, true},
      {"cut short", 100, true, false},   {"cut to nothing", 0, true, false},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const std::string cache = dir.path() + "/cache";
    const std::vector<std::string> paths = writeCorpus(dir);
    load(paths, false, cache);
    const std::string file = cacheFiles(cache).at(0);
    std::string bytes = dir.read("cache/" + std::filesystem::path(file).filename().string());
    if (damage.truncate) {
      bytes.resize(static_cast<std::size_t>(damage.at));
    } else {
      const std::size_t at = static_cast<std::size_t>(
          damage.at >= 0 ? damage.at : static_cast<long>(bytes.size()) + damage.at);
      bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    if (damage.changeAFile) {
      dir.write("corpus/part-5.txt", lines(9, 77));
    }
    const Loaded damaged = load(paths, false, cache);
    EXPECT_EQ(uncached(paths, false), damaged.counts);
    EXPECT_EQ(paths.size(), damaged.filesCounted);
    EXPECT_EQ(0u, load(paths, false, cache).filesCounted);
  }
}

TEST(CorpusCountsCache, AFolderThatCannotBeWrittenOnlyCostsTheCache) {
  TempDir dir;
  const std::vector<std::string> paths = writeCorpus(dir);
  const std::string blocked = dir.write("not-a-folder", "x");
  const Loaded loaded = load(paths, false, blocked + "/cache");
  EXPECT_EQ(uncached(paths, false), loaded.counts);
  EXPECT_EQ(paths.size(), load(paths, false, blocked + "/cache").filesCounted);
}

}  // namespace
}  // namespace velmora
