#include "text/file_batches.h"

#include <sys/stat.h>

#include <algorithm>

#include "threads/parallel.h"

namespace velmora {
namespace {

// Paths whose sizes one thread looks up at a time.
constexpr std::size_t kSizesPerTurn = 512;
// Batches per worker that a corpus gets at least, when it has enough files.
constexpr std::size_t kBatchesPerWorker = 4;

std::vector<std::size_t> fileSizes(const std::vector<std::string>& paths, unsigned workers,
                                   FileLookups* lookups) {
  std::vector<std::size_t> sizes(paths.size(), 0);
  if (lookups) {
    lookups->regular.assign(paths.size(), 0);
  }
  const std::size_t turns = (paths.size() + kSizesPerTurn - 1) / kSizesPerTurn;
  takeInTurn(turns, workers, [&](std::size_t turn) {
    const std::size_t end = std::min(paths.size(), (turn + 1) * kSizesPerTurn);
    for (std::size_t n = turn * kSizesPerTurn; n < end; ++n) {
      struct stat info {};
      if (::stat(paths[n].c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        sizes[n] = static_cast<std::size_t>(info.st_size);
        if (lookups) {
          lookups->regular[n] = 1;
        }
      }
    }
  });
  return sizes;
}

}  // namespace

std::vector<std::size_t> fileBatchStarts(const std::vector<std::string>& paths, unsigned workers,
                                         std::size_t targetBytes, std::size_t leastBatches,
                                         FileLookups* lookups) {
  const std::vector<std::size_t> sizes = fileSizes(paths, std::max(workers, 1u), lookups);
  std::size_t total = 0;
  for (const std::size_t size : sizes) {
    total += size;
  }
  if (lookups) {
    lookups->totalBytes = total;
  }
  const std::size_t least =
      std::max<std::size_t>(leastBatches > 0 ? leastBatches : kBatchesPerWorker * workers, 1);
  const std::size_t target = std::max<std::size_t>(1, std::min(targetBytes, total / least));
  std::vector<std::size_t> starts;
  std::size_t held = 0;  // bytes in the batch being filled
  for (std::size_t n = 0; n < paths.size(); ++n) {
    if (n == 0 || held >= target || sizes[n] >= target) {
      starts.push_back(n);
      held = 0;
    }
    held += sizes[n];
  }
  starts.push_back(paths.size());
  return starts;
}

}  // namespace velmora
