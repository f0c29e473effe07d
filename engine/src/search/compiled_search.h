// The search pattern of one expression, compiled once and kept for every
// file of a command: the full matcher, the node prefilter and the hit-start
// search (and the scan for the run every node holds, and the search of a
// tag sequence without the matcher). Compiling them costs
// more than searching a small file, so a corpus of many small files would
// otherwise spend most of its time in the compiler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/hit_start_search.h"
#include "search/node_literal.h"
#include "search/node_prefilter.h"
#include "search/tag_sequence.h"
#include "velmora/code_page.h"
#include "velmora/matcher.h"
#include "velmora/status.h"

namespace velmora {

class CompiledSearch {
 public:
  // Compiles expr wrapped with the spans unless the held pattern was made
  // from the same expression, case, spans and code page. Returns the status
  // of the compile (kInvalidPattern with the message in terms of expr).
  const Status& prepare(std::string_view expr, bool caseSensitive, int leftSpan, int rightSpan);

  // REQUIRES: the last prepare() returned ok.
  Matcher& matcher() { return m_matcher; }
  NodePrefilter& prefilter() { return *m_prefilter; }
  HitStartSearch& hitStarts() { return *m_hitStarts; }
  // The scan for the run every node holds; inactive when it has none.
  LiteralScanner& literal() { return *m_literal; }
  // The search of a node of tag tokens without the matcher; inactive for
  // any other expression.
  TagSequenceSearch& tagSequence() { return m_tagSequence; }

 private:
  struct Key {
    std::string expr;
    bool caseSensitive = false;
    int leftSpan = 0;
    int rightSpan = 0;
    CodePage codePage = CodePage::Utf8;

    bool operator==(const Key&) const = default;
  };

  std::optional<Key> m_key;  // what the held pattern was made from; none before the first
  Status m_status;
  Matcher m_matcher;
  std::optional<NodePrefilter> m_prefilter;
  std::optional<HitStartSearch> m_hitStarts;
  std::optional<LiteralScanner> m_literal;
  TagSequenceSearch m_tagSequence;
};

}  // namespace velmora
