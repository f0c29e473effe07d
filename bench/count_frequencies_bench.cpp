// velmora-count-frequencies-bench: TDisplay::CountFrequencies over every
// token of the corpus files (FoldCase on, alphabetical order), timed phase
// by phase; the counted lines go to standard output, one per line, as
// "TOKEN<TAB>COUNT". With --literal the literal transcription counts the
// same tokens as plain strings and the two outputs must agree.
//
//   velmora-count-frequencies-bench [--literal] FILE...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "counting/clusters.h"
#include "reference_clusters.h"
#include "velmora/entry_list.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

using namespace velmora;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  bool literal = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--literal") == 0) {
      literal = true;
    } else {
      files.emplace_back(argv[i]);
    }
  }
  Clock::time_point start = Clock::now();
  EntryList tokens;
  for (const auto& path : files) {
    TextLines lines;
    Status status = readTextLines(path, activeCodePage(), lines);
    if (!status.isOk()) {
      std::fprintf(stderr, "%s\n", status.message().c_str());
      return 1;
    }
    for (std::size_t j = 0; j < lines.size(); ++j) {
      TDisplay::CollectClusters(trimView(lines[j]), 1, tokens);
    }
  }
  const std::size_t count = tokens.size();
  const double collect = since(start);

  TStringList literalTokens;
  if (literal) {
    literalTokens = tokens.toStringList();
  }
  start = Clock::now();
  TStringList counted;
  counted.nameValueSeparator = '\t';
  TDisplay::CountFrequencies(tokens, counted, "A-Z", true);
  const double counting = since(start);

  start = Clock::now();
  const std::string text = counted.text();
  std::fwrite(text.data(), 1, text.size(), stdout);
  const double output = since(start);
  std::fprintf(stderr, "tokens %zu distinct %zu collect %.3f count %.3f output %.3f\n", count,
               counted.size(), collect, counting, output);

  if (literal) {
    start = Clock::now();
    TStringList literalCounted;
    literalCounted.nameValueSeparator = '\t';
    reference::countFrequencies(literalTokens, literalCounted, "A-Z", true);
    std::fprintf(stderr, "literal count %.3f same %s\n", since(start),
                 literalCounted.entries == counted.entries ? "yes" : "NO");
    if (literalCounted.entries != counted.entries) {
      return 1;
    }
  }
  return 0;
}
