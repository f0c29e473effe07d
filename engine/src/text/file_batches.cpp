#include "text/file_batches.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "threads/parallel.h"

namespace velmora {
namespace {

// Paths whose sizes one thread looks up at a time.
constexpr std::size_t kSizesPerTurn = 512;
// Batches per worker that a corpus gets at least, when it has enough files.
constexpr std::size_t kBatchesPerWorker = 4;
// A folder that gives this many paths has its entries' types read from its
// listing, in place of a look-up per path, when no more than
// kListingWorkers look up: the listing is read on one thread, at about half
// the cost of a look-up per entry (ext4, 125k entries: 55 ms against 130 ms
// of look-ups on one thread, 18 ms on 15).
constexpr std::size_t kListedFrom = 256;
constexpr unsigned kListingWorkers = 2;
// Of the files whose type came from a listing, about this many are looked
// up, evenly spread, to learn their mean size.
constexpr std::size_t kSizeSamples = 256;

constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

// The folder part of path with its last slash ("" for a bare name).
std::string_view folderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The names of folder's entries that its listing says are regular files
// (a link or an entry of unknown type is left out: it is looked up).
std::unordered_set<std::string> regularNamesIn(std::string_view folder) {
  std::unordered_set<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : std::string(folder).c_str());
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type == DT_REG) {
      names.emplace(entry->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

// Marks regular, with kUnknownSize, the paths of each folder that gives
// kListedFrom paths or more and lists them as regular files.
void markListedRegulars(const std::vector<std::string>& paths, std::vector<std::size_t>& sizes,
                        std::vector<char>& regular) {
  std::size_t n = 0;
  while (n < paths.size()) {
    const std::string_view folder = folderOf(paths[n]);
    std::size_t end = n + 1;
    while (end < paths.size() && folderOf(paths[end]) == folder) {
      ++end;
    }
    if (end - n >= kListedFrom) {
      const std::unordered_set<std::string> names = regularNamesIn(folder);
      for (std::size_t k = n; k < end; ++k) {
        if (names.count(paths[k].substr(folder.size())) != 0) {
          sizes[k] = kUnknownSize;
          regular[k] = 1;
        }
      }
    }
    n = end;
  }
}

// Looks up the paths at picks, up to workers side by side: a regular file's
// size and mark; any other entry counts as empty and not regular.
void lookUp(const std::vector<std::string>& paths, const std::vector<std::size_t>& picks,
            unsigned workers, std::vector<std::size_t>& sizes, std::vector<char>& regular) {
  const std::size_t turns = (picks.size() + kSizesPerTurn - 1) / kSizesPerTurn;
  takeInTurn(turns, workers, [&](std::size_t turn) {
    const std::size_t end = std::min(picks.size(), (turn + 1) * kSizesPerTurn);
    for (std::size_t k = turn * kSizesPerTurn; k < end; ++k) {
      const std::size_t n = picks[k];
      struct stat info {};
      sizes[n] = 0;
      regular[n] = 0;
      if (::stat(paths[n].c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        sizes[n] = static_cast<std::size_t>(info.st_size);
        regular[n] = 1;
      }
    }
  });
}

// Per path, its size for planning: looked up, or, for a file a listing
// said is regular, the mean size of a sample of those files.
std::vector<std::size_t> fileSizes(const std::vector<std::string>& paths, unsigned workers,
                                   std::vector<char>& regular) {
  std::vector<std::size_t> sizes(paths.size(), 0);
  regular.assign(paths.size(), 0);
  if (workers <= kListingWorkers) {
    markListedRegulars(paths, sizes, regular);
  }
  std::vector<std::size_t> unknown;
  std::vector<std::size_t> picks;
  for (std::size_t n = 0; n < paths.size(); ++n) {
    (sizes[n] == kUnknownSize ? unknown : picks).push_back(n);
  }
  const std::size_t stride =
      std::max<std::size_t>(1, (unknown.size() + kSizeSamples - 1) / kSizeSamples);
  std::vector<std::size_t> samples;
  for (std::size_t k = stride / 2; k < unknown.size(); k += stride) {
    samples.push_back(unknown[k]);
  }
  picks.insert(picks.end(), samples.begin(), samples.end());
  lookUp(paths, picks, workers, sizes, regular);
  std::size_t sampledBytes = 0;
  for (const std::size_t n : samples) {
    sampledBytes += sizes[n];
  }
  const std::size_t mean = samples.empty() ? 0 : sampledBytes / samples.size();
  for (const std::size_t n : unknown) {
    if (sizes[n] == kUnknownSize) {
      sizes[n] = mean;
    }
  }
  return sizes;
}

}  // namespace

std::vector<std::size_t> fileBatchStarts(const std::vector<std::string>& paths, unsigned workers,
                                         std::size_t targetBytes, std::size_t leastBatches,
                                         FileLookups* lookups) {
  std::vector<char> regular;
  const std::vector<std::size_t> sizes = fileSizes(paths, std::max(workers, 1u), regular);
  std::size_t total = 0;
  for (const std::size_t size : sizes) {
    total += size;
  }
  if (lookups) {
    lookups->regular = std::move(regular);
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
