/*
 * Tells the user, when a query finds nothing, which of the tags it names were not met in the
 * corpus. One constructor listens while the search loads its files; the other keeps the paths, and
 * the files are read only if note is called for a result without hits. Both depend on presenceFor,
 * which yields nothing when there is no tag to watch, and note then stays silent.
 */
#include "velmora/commands/missing_tag_note.h"

#include <algorithm>
#include <utility>

#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

std::optional<TagPresence> presenceFor(const QuerySettings& settings, std::string_view typed,
                                       const std::string& sepClass) {
  std::vector<NamedTag> tags = namedTags(typed, settings.expression, sepClass);
  if (settings.changeMode || tags.empty()) {
    return std::nullopt;
  }
  return TagPresence(std::move(tags), sepClass, settings.caseSensitive);
}

// The blocks in which a file is read afterwards, several side by side.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Hears every file of paths in order, the blocks of each on every core,
// until every tag is heard; false when a file cannot be read.
bool hearFiles(TagPresence& presence, const std::vector<std::string>& paths) {
  // Files go one after another, so reading can stop between two files once no tag is left to hear.
  for (const std::string& path : paths) {
    if (presence.heardAll()) {
      return true;
    }
    TextFileBlocks file;
    if (!file.open(path, activeCodePage(), kReadBlock).isOk()) {
      return false;
    }
    const std::size_t blocks = file.blockCount();
    // At least one part even for a file without blocks, and never more parts than blocks: 3 blocks
    // on 8 workers make 3 parts.
    const auto parts = static_cast<unsigned>(std::clamp<std::size_t>(blocks, 1, workerBudget()));
    // Every part starts from a copy of what is heard so far and writes only to its own, so the
    // threads need no lock.
    std::vector<TagPresence> heard(parts, presence);
    // Chars and not bools: vector<bool> packs its flags into shared bytes, which threads can't
    // write side by side.
    std::vector<char> failed(parts, 0);
    parallelParts(blocks, parts, [&](unsigned part, std::size_t begin, std::size_t end) {
      TextLines lines;
      for (std::size_t block = begin; block < end && !heard[part].heardAll(); ++block) {
        if (!file.read(block, lines).isOk()) {
          failed[part] = 1;
          return;
        }
        heard[part].noteText(lines.bytes());
      }
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
      return false;
    }
    for (const TagPresence& part : heard) {
      presence.noteHeard(part);
    }
  }
  return true;
}

}  // namespace

MissingTagNote::MissingTagNote(QuerySettings& settings, std::string_view typed,
                               const std::string& sepClass)
    : m_presence(presenceFor(settings, typed, sepClass)), m_listening(true) {
  if (!m_presence) {
    return;
  }
  // Chains to the hook that was set before, which still runs first. The new hook holds this
  // object's address, so the object must stay in place for as long as settings may call it.
  settings.fileLoaded = [this, before = std::move(settings.fileLoaded)](const TQuery& engine) {
    if (before) {
      before(engine);
    }
    m_presence->noteText(engine.Lines.bytes());
  };
}

MissingTagNote::MissingTagNote(const QuerySettings& settings, std::string_view typed,
                               const std::string& sepClass, std::vector<std::string> paths)
    : m_presence(presenceFor(settings, typed, sepClass)), m_paths(std::move(paths)) {}

std::string MissingTagNote::note(std::size_t hitCount) const {
  if (hitCount > 0 || !m_presence) {
    return {};
  }
  if (m_listening) {
    return missingTagsMessage(m_presence->missingTags());
  }
  // Works on a copy, so m_presence stays as constructed and a later call starts afresh.
  TagPresence presence = *m_presence;
  if (!hearFiles(presence, m_paths)) {
    // With a file unread, a tag can't be said to be missing, so nothing is reported.
    return {};
  }
  return missingTagsMessage(presence.missingTags());
}

std::string MissingTagNote::statusText(std::string status, std::size_t hitCount) const {
  const std::string missing = note(hitCount);
  if (!missing.empty()) {
    status += "   " + missing;
  }
  return status;
}

}  // namespace velmora
