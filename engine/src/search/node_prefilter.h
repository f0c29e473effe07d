// A cheap test that rules out lines without a hit: the node expression
// compiled alone. Every hit's node is a match of the expression at some
// position of the same padded line, so a line where the expression alone
// matches nowhere holds no hit. The test is only used for expressions whose
// meaning cannot change when they stand alone (no references to groups by
// number or name, no \G, \Q, verbs or conditions, no leading ? or * that
// the wrapper's group would take in); otherwise every line is searched in
// full. Where the expression has a head run, a line without a token that
// holds it holds no hit either, and that is the test.
#pragma once

#include <string>
#include <string_view>

#include "search/head_tokens.h"
#include "velmora/matcher.h"

namespace velmora {

class NodePrefilter {
 public:
  NodePrefilter(std::string_view expr, bool caseInsensitive);

  // False only when the line certainly holds no hit.
  bool mayMatch(std::string_view padded);

  // A test of a raw line before it is padded and normalised, false only when
  // the padded, normalised line certainly holds no hit: the expression is a
  // word (see wordOfExpression), normalising the line keeps its words as they
  // are (TDisplay::keepsWords), and the line does not hold the word.
  bool mayMatchRaw(std::string_view line);

  bool active() const { return m_active; }

 private:
  Matcher m_matcher;
  bool m_active = false;
  // With a head the test is whether a token holds it (head_tokens.h),
  // without calling the matcher.
  HeadTokenFinder m_heads;
  std::string m_word;  // of a word expression; lower case when any case matches
  bool m_wordAnyCase = false;
};

// The word when expr is ASCII letters and digits, perhaps with \b before
// and after (as the search wraps a raw word); else empty. Where such an
// expression matches a normalised raw line that keeps its words, the line
// holds the word.
std::string_view wordOfExpression(std::string_view expr);

// True when expr means the same standing alone as inside the search pattern.
bool isPrefilterSafe(std::string_view expr);

}  // namespace velmora
