/*
 * Wraps the search's file-loaded callback so that a tag tracker reads the bytes of each load, then
 * turns the tags it never saw into a note behind the status text.
 */
#include "missing_tag_note.h"

#include <utility>

namespace velmora {

MissingTagNote::MissingTagNote(QuerySettings& settings, std::string_view typed,
                               const std::string& sepClass) {
  std::vector<NamedTag> tags = namedTags(typed, settings.expression, sepClass);
  if (settings.changeMode || tags.empty()) {
    return;
  }
  m_presence.emplace(std::move(tags), sepClass, settings.caseSensitive);
  // The callback set before is moved into the new one and still runs first, so neither is lost.
  settings.fileLoaded = [this, before = std::move(settings.fileLoaded)](const TQuery& engine) {
    if (before) {
      before(engine);
    }
    m_presence->noteText(engine.Lines.bytes());
  };
}

std::string MissingTagNote::statusText(std::string status, std::size_t hitCount) const {
  if (hitCount == 0 && m_presence) {
    const std::string note = missingTagsMessage(m_presence->missingTags());
    if (!note.empty()) {
      status += "   " + note;
    }
  }
  return status;
}

}  // namespace velmora
