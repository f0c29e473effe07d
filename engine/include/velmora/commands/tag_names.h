// Tags by name: the tags a query expression names, whether the files a
// search read hold them, and the tags a piece of corpus text uses. A query
// that finds nothing can then say which of its tags the corpus never uses,
// from the search's own pass over the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/search_run.h"

namespace velmora {

struct NamedTag {
  std::string tag;
  // The expression wants the token's tag to end after it (a space or \b
  // follows); otherwise any tag that starts so would match.
  bool whole = true;
};

// The tags that typed names literally, each once. With "POS" (and not
// "Literal") every space-separated word of letters and digits starting with
// a letter is a tag. Otherwise such a run right after a separator byte, or
// after the separator class written out ("[_]"), is a tag when the end, a
// space, "\b", "\s", "|" or ")" follows it: a quantifier or any other
// pattern after it would make the run something else than a tag's name.
// Raw data (empty sepClass) and "Literal" name no tags.
std::vector<NamedTag> namedTags(std::string_view typed, const ExpressionSettings& settings,
                                std::string_view sepClass);

// Which named tags the text of a search holds, heard block by block.
class TagPresence {
 public:
  // Without caseSensitive a tag is looked for as named, in upper case and
  // in lower case (corpora spell their tags in one case).
  TagPresence(std::vector<NamedTag> tags, std::string_view sepClass, bool caseSensitive);

  // Looks for every tag not yet found right after a separator byte of
  // text; a whole tag must not be followed by a letter, digit or "_".
  void noteText(std::string_view text);
  // The named tags the text heard so far never held, in the expression's order.
  std::vector<std::string> missingTags() const;
  // Whether every named tag has been heard: no text can change the answer.
  bool heardAll() const { return m_left == 0; }
  // Takes the tags other heard too: other listened to the same tags, to
  // other parts of the text.
  void noteHeard(const TagPresence& other);

 private:
  bool holds(std::string_view text, std::size_t tag) const;

  std::vector<NamedTag> m_tags;
  std::vector<bool> m_found;
  std::vector<std::vector<std::string>> m_needles;  // separator + spelling, per tag
  std::size_t m_left = 0;                           // tags not found yet
};

// "tag NNZ does not occur in the chosen files", or for several
// "tags NNZ, XYZ do not occur in the chosen files"; empty for none.
std::string missingTagsMessage(const std::vector<std::string>& tags);

// The distinct tags of text, sorted: what follows the last separator byte
// of each blank-separated token, when it starts with a letter. Lines that
// begin with "<" are passed over, as the search passes them over.
std::vector<std::string> tagsOfText(std::string_view text, std::string_view sepClass);

}  // namespace velmora
