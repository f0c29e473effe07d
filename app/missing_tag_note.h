// A query that finds nothing says which of its tags the chosen files never
// use ("tag NNZ does not occur in the chosen files"). The tags are looked for
// in the search's own pass: each file or block is heard as it is loaded, so
// no second pass over the corpus is made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/commands/query_run.h"
#include "velmora/commands/tag_names.h"

namespace velmora {

class MissingTagNote {
 public:
  // Listens to the search that settings will run; it must outlive that run.
  // No tag named, raw data or "Change  Mode": nothing is listened to.
  MissingTagNote(QuerySettings& settings, std::string_view typed, const std::string& sepClass);
  MissingTagNote(const MissingTagNote&) = delete;
  MissingTagNote& operator=(const MissingTagNote&) = delete;

  // status, and when no hit was found the tags never seen after it.
  std::string statusText(std::string status, std::size_t hitCount) const;

 private:
  std::optional<TagPresence> m_presence;
};

}  // namespace velmora
