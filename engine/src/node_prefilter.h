// A cheap test that rules out lines without a hit: the node expression
// compiled alone. Every hit's node is a match of the expression at some
// position of the same padded line, so a line where the expression alone
// matches nowhere holds no hit. The test is only used for expressions whose
// meaning cannot change when they stand alone (no references to groups by
// number or name, no \G, \Q, verbs or conditions); otherwise every line is
// searched in full.
#pragma once

#include <string_view>

#include "velmora/matcher.h"

namespace velmora {

class NodePrefilter {
 public:
  NodePrefilter(std::string_view expr, bool caseInsensitive);

  // False only when the line certainly holds no hit.
  bool mayMatch(std::string_view padded);

  bool active() const { return m_active; }

 private:
  Matcher m_matcher;
  bool m_active = false;
};

// True when expr means the same standing alone as inside the search pattern.
bool isPrefilterSafe(std::string_view expr);

}  // namespace velmora
