/*
 * Counts tokens by gathering bytes into a piece and counting it at the next blank; the appended
 * space closes a final token.
 */
#include "reference_tokens.h"

#include <string>

namespace velmora::reference {

std::size_t countTokens(std::string_view text) {
  std::size_t tokens = 0;
  std::string piece;
  for (const char c : std::string(text) + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      tokens += piece.empty() ? 0 : 1;
      piece.clear();
    } else {
      piece += c;
    }
  }
  return tokens;
}

}  // namespace velmora::reference
