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

#include "literal_finder.h"
#include "velmora/code_page.h"
#include "velmora/matcher.h"

namespace velmora {

// The longest such run of expr; empty when there is none (raw data, where
// lines are normalised before they are searched, never has one).
std::string requiredNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp);

// The run at the head of a node expression: the expression begins with
// atoms that match no white space (\S, \w, \d or a class of printable
// characters, each perhaps quantified), then the run. So every match of the
// expression from a token's start holds the run inside that token, at least
// minOffset bytes in (exactly there when there are no such atoms), and the
// tokens that hold it are the only places a node can start.
struct HeadLiteral {
  std::string run;               // empty: the expression has no such head
  std::size_t minOffset = 0;     // the fewest bytes the atoms can match
  bool fixedOffset = true;       // no atoms: the run begins the token
  bool wholeExpression = false;  // the expression is the run and nothing more

  // True when a token starting at tokenStart may be a node's start, given an
  // occurrence of the run at runStart within it.
  bool allows(std::size_t tokenStart, std::size_t runStart) const {
    return fixedOffset ? runStart == tokenStart + minOffset : runStart >= tokenStart + minOffset;
  }
};

// The head of expr, under the same conditions as requiredNodeLiteral (so
// that no top-level alternative or option setting can take the run away).
HeadLiteral headNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp);

// The tokens of a subject where a node with a head run may start.
class HeadTokenFinder {
 public:
  HeadTokenFinder() = default;
  HeadTokenFinder(HeadLiteral head, bool caseInsensitive);

  bool active() const { return !m_finder.empty(); }
  const HeadLiteral& head() const { return m_head; }

  // The start of the next token, from the offset from on, that follows
  // white space and holds the run where the head allows it; npos when there
  // is none. Moves from past that token.
  std::size_t next(std::string_view subject, std::size_t& from) const;

  // Calls onNode(start) for each such token, in order.
  template <typename OnNode>
  void forEach(std::string_view subject, OnNode&& onNode) const {
    std::size_t from = 0;
    for (std::size_t node = next(subject, from); node != std::string_view::npos;
         node = next(subject, from)) {
      onNode(node);
    }
  }

 private:
  HeadLiteral m_head;
  LiteralFinder m_finder;
};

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
