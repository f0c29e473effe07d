// Consecutive corpus files grouped into batches of about a given size, so
// that a folder of many small files is read and worked on a batch at a
// time, not a file at a time: the hand-over between threads, and whatever
// else a unit of work costs, is then paid per batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// About this many bytes of text per batch of small files.
inline constexpr std::size_t kFileBatchBytes = std::size_t{1} << 20;

// The first file of each batch of paths, then paths.size(): batch k is files
// [starts[k], starts[k + 1]). Files follow each other until a batch holds
// targetBytes; a file of targetBytes or more is a batch of its own. The
// sizes are looked up by up to workers threads side by side; a file whose
// size cannot be learnt counts as empty (its error comes when it is
// opened). With one or two workers, a folder that gives many paths is
// listed once instead: the files its listing calls regular are not looked
// up one by one but count as the mean size of an even sample of them, so a
// large file among them may share a batch. Fewer than leastBatches batches
// of targetBytes make the batches smaller (down to a file each); by default
// workers * 4, so that every worker has some. No paths: {0}. lookups, when
// given, gets what the look-ups and the listings found.
struct FileLookups;
std::vector<std::size_t> fileBatchStarts(const std::vector<std::string>& paths, unsigned workers,
                                         std::size_t targetBytes = kFileBatchBytes,
                                         std::size_t leastBatches = 0,
                                         FileLookups* lookups = nullptr);

struct FileLookups {
  // Per path: a regular file was found there (TextFileBlocks::open may then
  // spare its own look-up; it still refuses what its descriptor shows is not
  // a regular file).
  std::vector<char> regular;
  std::uint64_t totalBytes = 0;  // of those files, as planned (sizes sampled)
};

}  // namespace velmora
