// The tag-sequence search against the matcher's search of the wrapped
// pattern: the expressions it takes and those it must leave to the matcher,
// then its hits on generated lines (tags that are prefixes of others, case,
// tabs and double spaces, tokens of several underscores, long lines) for
// each span.
#include "search/tag_sequence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "velmora/matcher.h"
#include "velmora/query.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

// Each row pairs an expression with the literal text after every "\S+". "\S+_JJ \S+_NN1\b" gives
// the runs _jj and _nn1 and sets the boundary flag. A class of one character counts as that
// character, so "[_]JJ" reads as _jj, while "[_/]JJ" is refused. A run needs no underscore, as
// "\S+1" shows.
TEST(TagSequenceShapeTest, TakesOnlyTagTokensOneSpaceApart) {
  struct Case {
    const char* expr;
    std::vector<std::string> runs;  // empty: left to the matcher
    bool boundary = false;
  };
  const std::vector<Case> cases = {
      {"\\S+_JJ \\S+_NN1", {"_jj", "_nn1"}},
      {"\\S+_NN1", {"_nn1"}},
      {"\\S+_JJ \\S+_NN1\\b", {"_jj", "_nn1"}, true},
      {"\\S+1", {"1"}},
      {"\\S+_X_Y \\S+_", {"_x_y", "_"}},
      {"\\S+[_]JJ \\S+[_]NN1\\b", {"_jj", "_nn1"}, true},
      {"\\S+[_/]JJ", {}},
      {"\\S+[^]JJ", {}},
      {"\\S+[_", {}},
      {"\\S+_JJ  \\S+_NN1", {}},
      {"\\S+_JJ\\s\\S+_NN1", {}},
      {"\\S+_JJ \\S+_NN1 ", {}},
      {" \\S+_JJ", {}},
      {"\\S+?_JJ", {}},
      {"\\S*_JJ", {}},
      {"\\S+_NN\\d", {}},
      {"\\S+_N.1", {}},
      {"\\S+_JJ|x", {}},
      {"\\S+_JJ \\S+", {}},
      {"\\S+", {}},
      {"the_AT \\S+_NN1", {}},
      {"\\b\\S+_JJ", {}},
      {"\\S+_JJ\\b\\b", {}},
      {"\\S+_JJ\\b \\S+_NN1", {}},
      {"\\S+_JJ\\b|x", {}},
      {"(?i)\\S+_JJ", {}},
      {"\\S+_JJ{2}", {}},
      {"\\S+_J+", {}},
      {"\\S+_NN1(?= x)", {}},
      {"\\S+-x", {}},
  };
  for (const Case& c : cases) {
    // The second argument asks for any case, which is why the expected runs are in lower case.
    const TagSequenceShape shape = tagSequenceShape(c.expr, true);
    EXPECT_EQ(shape.runs, c.runs) << c.expr;
    // A refused expression is known by its empty runs alone, so the boundary flag is compared only
    // for accepted ones.
    if (!c.runs.empty()) {
      EXPECT_EQ(shape.endsWithBoundary, c.boundary) << c.expr;
    }
  }
  // With case kept, the run stays as typed.
  EXPECT_EQ(tagSequenceShape("\\S+_Jj", false).runs, std::vector<std::string>{"_Jj"});
}

// The hits as the engine's matcher path finds them: the wrapped pattern
// searched from one past each hit's start, its groups trimmed.
std::vector<std::string> matcherHits(const std::string& expr, bool anyCase, int left, int right,
                                     std::string_view padded) {
  Matcher matcher;
  EXPECT_TRUE(
      matcher.compile(buildSearchPattern(expr, left, right), {.caseInsensitive = anyCase}).isOk());
  std::vector<std::string> hits;
  std::size_t start = 0;
  for (;;) {
    bool found = false;
    EXPECT_TRUE(matcher.search(padded, start, found).isOk());
    if (!found) {
      return hits;
    }
    // The left context is group 1, the hit group 3, and the right context is counted back from the
    // last group. A side of width 0 gives empty text without its group being read.
    const std::string_view l = left > 0 ? trimView(matcher.group(1)) : std::string_view();
    const std::string_view r =
        right > 0 ? trimView(matcher.group(matcher.lastGroup() - 1)) : std::string_view();
    hits.push_back(std::string(l) + "|" + std::string(trimView(matcher.group(3))) + "|" +
                   std::string(r));
    // Going on from the hit's start and not its end lets the next hit overlap this one, and the
    // added 1 keeps the same hit from being found again.
    start = matcher.groupPosition(1) + 1;
  }
}

std::string pieceText(std::string_view padded, uint32_t begin, uint32_t size) {
  return std::string(padded.substr(begin, size));
}

TEST(TagSequenceSearchTest, FindsTheMatchersHitsOnGeneratedLines) {
  const std::vector<std::string> words = {
      "big_JJ",    "old_JJR",  "red_jj", "x_JJ_NN1", "_JJ",          "cat_NN1",
      "dog_NN12",  "a_NN1_JJ", "b_nn1",  "_NN1",     "New_York_NP1", "c_NN1x",
      "d_NN1_NN1", "the_AT",   "##_##",  "J",        "e_JJJ",        "f__JJ",
      ",_,",       "1_NN1",    "a1",     "x#y_NN1",  "\\_JJ",        "k_NN1!"};
  const std::vector<std::string> expressions = {"\\S+_JJ \\S+_NN1",
                                                "\\S+_NN1",
                                                "\\S+_JJ",
                                                "\\S+_JJ \\S+_NN1\\b",
                                                "\\S+_NN1\\b",
                                                "\\S+_JJ \\S+_JJ \\S+_NN1",
                                                "\\S+_",
                                                "\\S+1",
                                                "\\S+_nn1",
                                                "\\S+_JJ_NN1",
                                                "\\S+NN1 \\S+JJ",
                                                "\\S+[_]JJ \\S+[_]NN1\\b"};
  // The fixed seed generates the same lines on every run, so a failure can be repeated.
  std::mt19937 random(12);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  int checkedHits = 0;
  for (int lineNo = 0; lineNo < 600; ++lineNo) {
    std::string line;
    // Long lines too, of several blocks of 64 bytes and ending at one.
    const std::size_t tokens = 1 + pick(lineNo % 3 == 0 ? 60 : 10);
    for (std::size_t t = 0; t < tokens; ++t) {
      if (t > 0) {
        // Of the 16 values, three give a tab, a double space or a space with a tab; the other 13
        // give the single space that the expressions ask for between tokens.
        const std::size_t gap = pick(16);
        line += gap == 0 ? "\t" : gap == 1 ? "  " : gap == 2 ? " \t" : " ";
      }
      line += words[pick(words.size())];
    }
    // Twelve of the 600 lines (7, 57, 107 and so on) get a token with a non-ASCII letter or a
    // vertical tab, in turn. For these the search must return false and report no hit, which
    // leaves the line to the matcher.
    const bool decidable = lineNo % 50 != 7;
    if (!decidable) {
      line += lineNo % 100 == 7 ? " caf\xc3\xa9_NN1" : " v\x0b_NN1";
    }
    for (const std::string& expr : expressions) {
      for (const bool anyCase : {false, true}) {
        for (const auto& [left, right] : {std::pair{0, 0}, {1, 0}, {0, 1}, {5, 5}, {2, 3}}) {
          std::string padded;
          ASSERT_TRUE(prepareSearchLine(line, false, left, right, padded));
          TagSequenceSearch search(expr, anyCase, left, right);
          ASSERT_TRUE(search.active()) << expr;
          std::vector<std::string> fast;
          // Pieces are offsets into the padded line, joined in the same left|center|right form as
          // matcherHits so that the two lists compare directly.
          const auto collect = [&](const HitPieces& p, std::size_t node) {
            EXPECT_EQ(node, p.centerBegin);
            fast.push_back(pieceText(padded, p.leftBegin, p.leftSize) + "|" +
                           pieceText(padded, p.centerBegin, p.centerSize) + "|" +
                           pieceText(padded, p.rightBegin, p.rightSize));
          };
          const std::size_t pad = kTaggedPad.size();
          // The padded line has one byte and two pads per left token before the text, and two pads
          // per right token and one byte after it. With spans 2 and 3 the text starts at 1 + 4 *
          // pad and ends 6 * pad + 1 bytes before the end.
          const TagSequenceSearch::Layout layout{
              .lineBegin = 1 + pad * static_cast<std::size_t>(2 * left),
              .lineEnd = padded.size() - 1 - pad * static_cast<std::size_t>(2 * right),
              .padSize = pad};
          const bool decided = search.search(padded, layout, collect);
          ASSERT_EQ(decided, decidable) << line;
          if (!decided) {
            EXPECT_TRUE(fast.empty());
            continue;
          }
          const std::vector<std::string> expected = matcherHits(expr, anyCase, left, right, padded);
          // Comparing vectors checks the order and the number of hits as well as their text.
          ASSERT_EQ(fast, expected) << expr << " case " << !anyCase << " L " << left << " R "
                                    << right << " in [" << line << "]";
          // The whole padded line read token by token gives the same.
          std::vector<std::string> whole;
          // The swap keeps the first result in whole and leaves fast empty, because collect
          // appends to fast again in the next search.
          fast.swap(whole);
          ASSERT_TRUE(search.search(padded, collect));
          EXPECT_EQ(fast, whole);
          checkedHits += static_cast<int>(expected.size());
        }
      }
    }
  }
  // Two empty lists compare equal, so this makes sure that the generated lines really gave hits to
  // compare.
  EXPECT_GT(checkedHits, 10000);
}

}  // namespace
}  // namespace velmora
