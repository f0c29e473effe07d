#include "cli_common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "velmora/commands/corpus.h"
#include "velmora/matcher.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

namespace velmora::cli {

std::string CommonOptions::separatorClass() const {
  return separatorClassOf(raw, separators);
}

void addCommonOptions(CLI::App& command, CommonOptions& options) {
  command.add_flag("--raw", options.raw, "Untagged data: no separator, the class is empty");
  command.add_option("--sep", options.separators,
                     "A checked separator entry; repeat for several (default: _)");
  command.add_option("--encoding", options.encoding, "Code page: utf-8 or gbk (default utf-8)");
  command.add_option("--left", options.left, "Left span, 0 to 15 (default 5)");
  command.add_option("--right", options.right, "Right span, 0 to 15 (default 5)");
  command.add_flag("--case", options.caseSensitive, "Case-sensitive search and sort");
  command.add_option("--filter", options.filter,
                     "Check only the folder entries whose names this expression matches");
}

void validateCommonOptions(const CommonOptions& options) {
  CodePage cp;
  if (!parseCodePage(options.encoding, cp)) {
    throw UsageError("--encoding must be utf-8 or gbk, not '" + options.encoding + "'");
  }
  setActiveCodePage(cp);
  for (const auto& sep : options.separators) {
    if (sep.empty()) {
      throw UsageError("--sep needs a non-empty text");
    }
  }
  if (options.left < 0 || options.left > 15 || options.right < 0 || options.right > 15) {
    throw UsageError("--left and --right take a number from 0 to 15");
  }
  if (!options.filter.empty()) {
    Matcher matcher;
    Status status = matcher.compile(trim(options.filter), {.caseInsensitive = true});
    if (!status.isOk()) {
      throw UsageError("--filter does not compile: " + status.message());
    }
  }
  if (options.paths.empty()) {
    throw UsageError("a PATH is required");
  }
}

void applyLastShortcutForm(const CLI::App& command, bool& literal, bool& pos) {
  const CLI::Option* literalOption = command.get_option("--literal");
  const CLI::Option* posOption = command.get_option("--pos");
  for (auto it = command.parse_order().rbegin(); it != command.parse_order().rend(); ++it) {
    if (*it == literalOption || *it == posOption) {
      literal = *it == literalOption;
      pos = *it == posOption;
      return;
    }
  }
}

void rejectWithRaw(const CLI::App& command, const CommonOptions& options,
                   std::initializer_list<const char*> names) {
  if (!options.raw) {
    return;
  }
  for (const char* name : names) {
    if (command.count(name) > 0) {
      throw UsageError(std::string(name) + " cannot be used with --raw");
    }
  }
}

std::vector<std::string> resolveCorpus(const CommonOptions& options) {
  std::vector<std::string> files;
  // validateCommonOptions has compiled the filter already.
  resolveCorpusPaths(options.paths, options.filter, files);
  return files;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return items;
}

void reportError(const std::string& message) {
  std::cerr << "velmora-cli: " << message << std::endl;
}

void warnIfPatternInvalid(bool patternInvalid, const std::string& patternError) {
  if (patternInvalid) {
    reportError("warning: the expression does not compile (" + patternError + "); no hits");
  }
}

}  // namespace velmora::cli
