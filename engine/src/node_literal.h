// A run of plain characters that every match of a node expression contains,
// so that the search can find the lines worth searching by scanning a whole
// file's bytes for it, without preparing each line.
//
// Why a line without the run holds no hit: the node of every hit matches
// the expression at some position of the padded line, so the run occurs in
// the padded line. The run holds no white space and does not occur in the
// pad token, and the padding joins pads to the line only through white
// space, so every occurrence lies inside the trimmed line, which is part of
// the line as read. The run is only taken from expressions that mean the
// same standing alone (node_prefilter.h), from top-level characters that
// each match exactly one character of the match: none under a quantifier,
// in a group, a class or an escape. Under case folding in UTF-8, k and s
// also match non-ASCII characters (KELVIN SIGN, LONG S) and non-ASCII
// letters fold in ways bytes do not show, so such characters end a run.
#pragma once

#include <string>
#include <string_view>

#include "velmora/code_page.h"
#include "velmora/matcher.h"

namespace velmora {

// The longest such run of expr; empty when there is none (raw data, where
// lines are normalised before they are searched, never has one).
std::string requiredNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp);

// Finds a run in a large buffer, byte for byte or folding ASCII case.
class LiteralScanner {
 public:
  LiteralScanner(std::string_view literal, bool caseInsensitive);

  bool active() const { return m_active; }

  // The offset of the first occurrence in text at or after from, or npos.
  // A limit reached in the scan is reported as an occurrence at from, so
  // that the caller searches that line in full.
  std::size_t find(std::string_view text, std::size_t from);

 private:
  Matcher m_matcher;
  bool m_active = false;
};

}  // namespace velmora
