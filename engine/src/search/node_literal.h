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
#include <vector>

#include "search/literal_finder.h"
#include "velmora/code_page.h"

namespace velmora {

// The longest such run of expr; empty when there is none (raw data, where
// lines are normalised before they are searched, never has one).
std::string requiredNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp);

// What one token of a node holds: a run of plain characters after atoms
// that match no white space (\S, \w, \d or a class of printable
// characters, each perhaps quantified), which match at least minOffset
// bytes; with no atoms the run begins the token.
struct TokenRun {
  std::string run;
  std::size_t minOffset = 0;
  bool fixedOffset = true;  // no atoms

  // True when the run may stand offset bytes into the token.
  bool allowsAt(std::size_t offset) const {
    return fixedOffset ? offset == minOffset : offset >= minOffset;
  }
};

// The tokens at the head of a node expression: it begins T1 " " T2 " " ...
// Tn, each Ti atoms and a run as above. Every match of the expression from
// a token's start then spans that token and the n - 1 after it, one space
// apart; each of the tokens holds its run, and each but the last ends with
// it (the blank after the run is the token's end). So a node can only start
// at such a token, and the tokens of a line that hold the first run are the
// only places to try.
struct HeadLiteral {
  std::vector<TokenRun> tokens;  // empty: the expression has no such head
  bool wholeExpression = false;  // the expression is these tokens and nothing more
};

// The head of expr, under the same conditions as requiredNodeLiteral (so
// that no top-level alternative or option setting can take the runs away).
HeadLiteral headNodeLiteral(std::string_view expr, bool caseInsensitive, CodePage cp);

// Finds a run in a large buffer, byte for byte or folding ASCII case (the
// run is matched byte for byte, whatever the code page, so the scan never
// checks or decodes the text).
class LiteralScanner {
 public:
  LiteralScanner(std::string_view literal, bool caseInsensitive);

  bool active() const { return !m_finder.empty(); }

  // The offset of the first occurrence in text at or after from, or npos.
  std::size_t find(std::string_view text, std::size_t from) const;

 private:
  LiteralFinder m_finder;
};

}  // namespace velmora
