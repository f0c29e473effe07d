/*
 * Works out which tags a typed search expression names and which of them the searched texts lack.
 * namedTags extracts the names, a TagPresence built from them is fed texts through noteText or the
 * results of another one through noteHeard, and missingTags then supplies the names for
 * missingTagsMessage. tagsOfText goes the other way and lists the tags that a text holds.
 */
#include "velmora/commands/tag_names.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "velmora/text.h"

namespace velmora {

namespace {

bool isLetter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool isWordByte(char ch) {
  return isLetter(ch) || isDigit(ch) || ch == '_';
}

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f';
}

// The length of the tag name starting at pos: a letter, then letters and
// digits; 0 when none starts there.
std::size_t tagRunLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || !isLetter(text[pos])) {
    return 0;
  }
  std::size_t end = pos + 1;
  while (end < text.size() && (isLetter(text[end]) || isDigit(text[end]))) {
    ++end;
  }
  return end - pos;
}

// The bytes of a separator class "[...]"; empty for raw data.
std::string separatorBytes(std::string_view sepClass) {
  // Without both brackets the value is taken as it stands, so "_" gives "_". Inside brackets the
  // backslashes are dropped: "[_\/]" gives "_/".
  if (sepClass.size() < 2 || sepClass.front() != '[' || sepClass.back() != ']') {
    return std::string(sepClass);
  }
  std::string bytes;
  for (const char ch : sepClass.substr(1, sepClass.size() - 2)) {
    if (ch != '\\') {
      bytes += ch;
    }
  }
  return bytes;
}

char upper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The sizes must match before std::equal runs, because it reads as many bytes from b as a has.
bool sameTag(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive || a.size() != b.size()) {
    return a == b;
  }
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return upper(x) == upper(y); });
}

// The first spelling is kept. If "NN" is asked for once as a whole tag and once as a beginning,
// one entry stays with whole false.
void addOnce(std::vector<NamedTag>& tags, NamedTag tag, bool caseSensitive) {
  for (NamedTag& known : tags) {
    if (sameTag(known.tag, tag.tag, caseSensitive)) {
      known.whole = known.whole && tag.whole;  // the looser reading finds more
      return;
    }
  }
  tags.push_back(std::move(tag));
}

// Takes words made up entirely of a tag name, always as whole tags. "NN1 V.*" adds only NN1, as
// the run in "V.*" covers one of its three bytes.
void addPosWords(std::string_view typed, std::vector<NamedTag>& tags) {
  std::size_t pos = 0;
  while (pos < typed.size()) {
    // Capping npos at the size keeps end + 1 from wrapping round to 0, which would restart the
    // loop.
    const std::size_t end = std::min(typed.find(' ', pos), typed.size());
    const std::string_view word = typed.substr(pos, end - pos);
    if (!word.empty() && tagRunLength(word, 0) == word.size()) {
      addOnce(tags, {std::string(word), true}, false);
    }
    pos = end + 1;
  }
}

// Finds names written right after a separator. With the class "[_]", "\w+_NN\b" adds NN as a whole
// tag, "_NN" adds it as a beginning, and "_V.*" adds nothing.
void addTagsAfterSeparators(std::string_view typed, std::string_view sepClass,
                            std::vector<NamedTag>& tags) {
  const std::string separators = separatorBytes(sepClass);
  std::size_t pos = 0;
  while (pos < typed.size()) {
    std::size_t start = 0;
    // The class spelled out is tried before its single bytes. In "[_]NN" the lone '_' would be
    // followed by ']', and NN would be missed.
    if (typed.substr(pos, sepClass.size()) == sepClass) {
      start = pos + sepClass.size();
    } else if (separators.find(typed[pos]) != std::string::npos) {
      start = pos + 1;
    } else {
      ++pos;
      continue;
    }
    const std::size_t length = tagRunLength(typed, start);
    const std::size_t end = start + length;
    // Moves past the name just read, and by at least one byte, so the loop ends.
    pos = std::max(end, pos + 1);
    if (length == 0) {
      continue;
    }
    // What follows the name decides: an open end, '|' or ')' lets the tag run on in the text,
    // while a blank, \b or \s closes it.
    const std::string_view after = typed.substr(end, 2);
    bool whole = false;
    if (after.empty() || after.front() == '|' || after.front() == ')') {
      whole = false;
    } else if (after.front() == ' ' || after == "\\b" || after == "\\s") {
      whole = true;
    } else {
      continue;  // a quantifier, a class or a longer pattern: no tag's name
    }
    addOnce(tags, {std::string(typed.substr(start, length)), whole}, false);
  }
}

}  // namespace

// The result is empty for literal searches and without a separator class, as no part of the
// expression can then be told to be a tag.
std::vector<NamedTag> namedTags(std::string_view typed, const ExpressionSettings& settings,
                                std::string_view sepClass) {
  std::vector<NamedTag> tags;
  const std::string_view expression = trimView(typed);
  if (sepClass.empty() || settings.literal) {
    return tags;
  }
  if (settings.pos) {
    addPosWords(expression, tags);
  } else {
    addTagsAfterSeparators(expression, sepClass, tags);
  }
  return tags;
}

// Prepares the byte strings to search for: each separator joined to each spelling of the tag. If
// case is ignored, the spellings are the typed one, all capitals and all small letters; for "NN1"
// and '_' that leaves "_NN1" and "_nn1" once duplicates are dropped.
TagPresence::TagPresence(std::vector<NamedTag> tags, std::string_view sepClass, bool caseSensitive)
    : m_tags(std::move(tags)), m_found(m_tags.size(), false), m_needles(m_tags.size()) {
  const std::string separators = separatorBytes(sepClass);
  for (std::size_t t = 0; t < m_tags.size(); ++t) {
    const std::string& tag = m_tags[t].tag;
    std::vector<std::string> forms{tag};
    if (!caseSensitive) {
      forms.push_back(asciiUpper(tag));
      forms.push_back(asciiLower(tag));
    }
    for (const char separator : separators) {
      for (const std::string& form : forms) {
        std::string needle = separator + form;
        if (std::find(m_needles[t].begin(), m_needles[t].end(), needle) == m_needles[t].end()) {
          m_needles[t].push_back(std::move(needle));
        }
      }
    }
  }
  // m_left counts the false entries of m_found. The two must change together, since noteText stops
  // as soon as m_left is 0.
  m_left = separators.empty() ? 0 : m_tags.size();  // raw data: no tags to look for
  if (m_left == 0) {
    m_found.assign(m_tags.size(), true);
  }
}

// One memmem pass per spelling of a tag not found yet: far faster than
// stopping at every separator, and a tag found early costs nothing later.
bool TagPresence::holds(std::string_view text, std::size_t t) const {
  for (const std::string& needle : m_needles[t]) {
    std::size_t from = 0;
    while (from + needle.size() <= text.size()) {
      const void* hit =
          memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
      if (hit == nullptr) {
        break;
      }
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) + needle.size();
      // A whole tag must not run on: in "dog_NN1 cat_NN" the first "_NN" is followed by '1' and
      // passed over, the second ends the text and counts.
      if (!m_tags[t].whole || end == text.size() || !isWordByte(text[end])) {
        return true;
      }
      // Goes on one byte after the start of the rejected hit, so that an overlapping one is not
      // lost.
      from = end - needle.size() + 1;
    }
  }
  return false;
}

void TagPresence::noteText(std::string_view text) {
  for (std::size_t t = 0; t < m_tags.size() && m_left > 0; ++t) {
    if (!m_found[t] && holds(text, t)) {
      m_found[t] = true;
      --m_left;
    }
  }
}

// Merges by position, not by name, so both objects must have been built from the same tags in the
// same order.
void TagPresence::noteHeard(const TagPresence& other) {
  for (std::size_t t = 0; t < m_tags.size() && t < other.m_found.size(); ++t) {
    if (!m_found[t] && other.m_found[t]) {
      m_found[t] = true;
      --m_left;
    }
  }
}

std::vector<std::string> TagPresence::missingTags() const {
  std::vector<std::string> missing;
  for (std::size_t t = 0; t < m_tags.size(); ++t) {
    if (!m_found[t]) {
      missing.push_back(m_tags[t].tag);
    }
  }
  return missing;
}

std::string missingTagsMessage(const std::vector<std::string>& tags) {
  if (tags.empty()) {
    return {};
  }
  std::string names;
  for (const std::string& tag : tags) {
    names += names.empty() ? tag : ", " + tag;
  }
  return tags.size() == 1 ? "tag " + names + " does not occur in the chosen files"
                          : "tags " + names + " do not occur in the chosen files";
}

// Returns each tag once, in byte order, thanks to the set. Lines that begin with '<' are skipped
// entirely.
std::vector<std::string> tagsOfText(std::string_view text, std::string_view sepClass) {
  const std::string separators = separatorBytes(sepClass);
  std::set<std::string> tags;
  if (separators.empty()) {
    return {};
  }
  for (const std::string_view line : splitLines(text)) {
    if (!line.empty() && line.front() == '<') {
      continue;
    }
    std::size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
      }
      std::size_t end = pos;
      while (end < line.size() && !isBlank(line[end])) {
        ++end;
      }
      const std::string_view token = line.substr(pos, end - pos);
      // The last separator counts, so "well_known_JJ" gives JJ. A token with no letter right after
      // it, such as "a_1" or "a_", adds nothing.
      const std::size_t sep = token.find_last_of(separators);
      if (sep != std::string_view::npos && sep + 1 < token.size() && isLetter(token[sep + 1])) {
        tags.insert(std::string(token.substr(sep + 1)));
      }
      pos = end;
    }
  }
  return {tags.begin(), tags.end()};
}

}  // namespace velmora
