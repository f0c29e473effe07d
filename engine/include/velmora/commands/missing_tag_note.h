// A query that finds nothing says which of its tags the chosen files never
// use ("tag NNZ does not occur in the chosen files"): the window in its
// status line, velmora-cli as a warning on standard error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/query_run.h"
#include "velmora/commands/tag_names.h"

namespace velmora {

class MissingTagNote {
 public:
  // Listens to the search that settings will run, hearing each file or
  // block as it is loaded, so that no second pass over the corpus is made;
  // it must outlive that run. For a search that hands its lines over anyway
  // (the window's, for the dispersion plot).
  MissingTagNote(QuerySettings& settings, std::string_view typed, const std::string& sepClass);
  // Leaves the search as it is (a hook that hears the lines makes a search
  // of a rare node three times slower) and reads paths itself, only when
  // no hit was found, stopping once every tag is seen.
  MissingTagNote(const QuerySettings& settings, std::string_view typed, const std::string& sepClass,
                 std::vector<std::string> paths);
  // Either way: no tag named, raw data or "Change  Mode": nothing is heard.
  MissingTagNote(const MissingTagNote&) = delete;
  MissingTagNote& operator=(const MissingTagNote&) = delete;

  // When no hit was found, the tags never seen (missingTagsMessage);
  // otherwise, when every tag was seen, or when a file could not be read
  // afterwards, empty.
  std::string note(std::size_t hitCount) const;
  // status, followed by the note when there is one.
  std::string statusText(std::string status, std::size_t hitCount) const;

 private:
  std::optional<TagPresence> m_presence;
  std::vector<std::string> m_paths;  // read by note(); none when listening
  bool m_listening = false;
};

}  // namespace velmora
