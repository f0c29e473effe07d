// The fast forms of the two text routines the frequency lists run on every
// cluster of a corpus: cutting a line into clusters and projecting a token
// text to a display mode. Each gives exactly what its literal form gives
// (TDisplay::CollectClusters' expression search, TDisplay::ProjectTokens'
// replacements) and falls back to that form where it could not be sure to.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// Calls found(begin, length) for every cluster of n tokens of text, in order,
// where text[begin, begin + length) is the matched cluster with its leading
// whitespace character (the cluster's entry is " " + trim(that) + " ").
// text must already carry the blank before and after the line. As in the
// expression engine, a byte that forms no character of the code page
// (invalid UTF-8) is neither whitespace nor part of a token.
void scanClusters(std::string_view text, int n,
                  const std::function<void(std::size_t begin, std::size_t length)>& found);

// out = TDisplay::ProjectTokens(text, sepClass, mode).
void projectTokensInto(std::string_view text, std::string_view sepClass, std::string_view mode,
                       std::string& out);

// True when text is valid in the active code page (always in GBK).
bool isReadableText(std::string_view text);

}  // namespace velmora
