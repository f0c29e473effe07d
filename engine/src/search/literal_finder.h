// Finds a short run of bytes in a line, byte for byte or folding the case of
// ASCII letters only (as the matcher's caseless mode does for the runs that
// node_literal.h takes). No matcher call: the line's bytes are filtered
// sixteen at a time on the run's first and last bytes where the machine
// allows, and each candidate is compared in full.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

class LiteralFinder {
 public:
  LiteralFinder() = default;
  LiteralFinder(std::string_view run, bool anyCase);

  bool empty() const { return m_run.empty(); }
  std::size_t size() const { return m_run.size(); }

  // The offset of the first occurrence in text at or after from, or npos.
  std::size_t find(std::string_view text, std::size_t from) const;

  // True when the run stands in text at pos.
  bool at(std::string_view text, std::size_t pos) const {
    return pos <= text.size() && text.size() - pos >= m_run.size() && matchesAt(text.data() + pos);
  }

 private:
  bool matchesAt(const char* at) const;

  std::string m_run;  // ASCII letters in lower case when any case matches
  bool m_anyCase = false;
};

// The reference: the same answer by comparing at every offset in turn.
std::size_t findLiteralSlowly(std::string_view text, std::size_t from, std::string_view run,
                              bool anyCase);

}  // namespace velmora
