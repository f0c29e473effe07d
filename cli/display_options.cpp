/*
 * Checks the values of display options and writes finished text to standard output. A value that
 * is not allowed becomes a UsageError that quotes it, while parseModes and searchCaseOf let an
 * empty value take the caller's fallback. searchCaseOf relies on requireOneOf to throw, so past
 * that call a value other than yes can only be no.
 */
#include "display_options.h"

#include <cstdio>
#include <vector>

#include "cli_common.h"
#include "velmora/tokens.h"

namespace velmora::cli {

DisplayModes parseModes(const std::string& text, const DisplayModes& fallback) {
  if (text.empty()) {
    return fallback;
  }
  const std::vector<std::string> modes = splitList(text);
  const auto valid = [](const std::string& mode) {
    return mode == kModePos || mode == kModeWord || mode == kModeBoth;
  };
  // The size is tested first, so a shorter list is refused before it is indexed.
  if (modes.size() != 3 || !valid(modes[0]) || !valid(modes[1]) || !valid(modes[2])) {
    throw UsageError("--modes takes three of POS, WORD and BOTH, as L,C,R; not '" + text + "'");
  }
  return {modes[0], modes[1], modes[2]};
}

void requireOneOf(std::string_view option, const std::string& value,
                  std::initializer_list<std::string_view> names) {
  std::string list;
  for (const auto name : names) {
    if (value == name) {
      return;
    }
    list += list.empty() ? "" : ", ";
    list += name;
  }
  throw UsageError(std::string(option) + " must be one of " + list + "; not '" + value + "'");
}

bool searchCaseOf(const std::string& searchCase, bool caseSensitive) {
  if (searchCase.empty()) {
    return caseSensitive;
  }
  requireOneOf("--search-case", searchCase, {"yes", "no"});
  return searchCase == "yes";
}

bool writeStdout(std::string_view text) {
  // Empty text skips fwrite but still reaches the flush, which also brings out an error left on
  // the stream earlier.
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    return false;
  }
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

}  // namespace velmora::cli
