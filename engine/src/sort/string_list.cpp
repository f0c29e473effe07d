/*
 * Joins a plain list into one text, and finds values by name through an index from name key to
 * entry position. Only an entry that holds the separator has a name. Keys are stored under the
 * case rule that lookups use, so changing the rule rebuilds the index.
 */
#include "velmora/string_list.h"

#include "velmora/text.h"

namespace velmora {

std::string TStringList::text() const {
  return joinCrLf(entries);
}

void THashedStringList::setCaseSensitive(bool caseSensitive) {
  if (caseSensitive != m_caseSensitive) {
    m_caseSensitive = caseSensitive;
    rebuildIndex();
  }
}

void THashedStringList::clear() {
  m_entries.clear();
  m_index.clear();
}

void THashedStringList::add(std::string entry) {
  m_entries.push_back(std::move(entry));
  if (m_entries.back().find(m_separator) != std::string::npos) {
    // A repeated name overwrites its position, so the last entry wins: after a=1 and a=2, with =
    // as separator, a finds position 1.
    m_index[keyOf(nameOf(m_entries.back()))] = m_entries.size() - 1;
  }
}

long THashedStringList::indexOfName(std::string_view name) const {
  const auto it = m_index.find(keyOf(name));
  return it == m_index.end() ? -1 : static_cast<long>(it->second);
}

std::string THashedStringList::value(std::string_view name) const {
  const long index = indexOfName(name);
  // A missing name and an empty value both give an empty text; indexOfName tells them apart.
  if (index < 0) {
    return {};
  }
  const std::string& entry = m_entries[static_cast<std::size_t>(index)];
  const std::size_t sep = entry.find(m_separator);
  return sep == std::string::npos ? std::string() : entry.substr(sep + 1);
}

std::string THashedStringList::keyOf(std::string_view name) const {
  return m_caseSensitive ? std::string(name) : asciiLower(name);
}

std::string_view THashedStringList::nameOf(const std::string& entry) const {
  return std::string_view(entry).substr(0, entry.find(m_separator));
}

void THashedStringList::rebuildIndex() {
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].find(m_separator) != std::string::npos) {
      m_index[keyOf(nameOf(m_entries[i]))] = i;
    }
  }
}

}  // namespace velmora
