// The pattern keys of a count that outgrows the memory budget: runs of
// consecutive hits written to a spill file, each sorted by its keys, and
// merged back into the groups the in-memory grouping makes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "counting/keyed_hits.h"
#include "memory/spill_file.h"

namespace velmora::detail {

class SpilledKeys {
 public:
  // fold: the case is ignored, as the grouping will ignore it.
  explicit SpilledKeys(bool fold) : m_fold(fold) {}

  // Writes the hits of runs, which follow every hit spilled before, as one
  // run sorted by key, and empties runs. Throws SpillError.
  void spill(std::vector<KeyedHits>& runs);
  bool empty() const { return m_runs.empty(); }
  std::size_t hitCount() const { return m_hits; }

  // The spilled runs as they were written, in hit order (for keys that
  // hold "#", which only the grouping of written entries orders).
  std::vector<KeyedHits> reload() const;

  // Each group of the spilled hits in the order of its key, as
  // groupKeyRanks orders them: the key it shows (its last entry's) and the
  // number of its hits. REQUIRES: no spilled key holds "#".
  void mergeGroups(const std::function<void(std::string_view key, uint32_t freq)>& emit) const;

 private:
  struct Run {
    uint64_t keysAt = 0;  // key records: length, count, last hit (uint32 each), bytes
    uint64_t keysEnd = 0;
    uint64_t hitsAt = 0;  // per hit of the run, the place of its key among the run's
    uint32_t keys = 0;
    uint32_t hits = 0;
  };

  bool m_fold;
  std::optional<SpillFile> m_file;
  std::vector<Run> m_runs;
  std::size_t m_hits = 0;
};

}  // namespace velmora::detail
