// velmora-file-view-bench: times "Show in File" on a large file, engine side:
// finding a hit in its file (the stamp check, the open with its line count
// over every block, the hit's line read and checked) and making the 40 lines
// around it that the view shows first; and, once, what the window adds for
// a large result (the files stamped, the hits ordered by file).
//
//   velmora-file-view-bench [--sep CLASS] [--runs N] EXPR PATH...
//
// Searches the PATHs once with EXPR (not timed) and opens the last hit N times
// (default 5), each time in a fresh view, printing each time and the median
// in seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/commands/file_view.h"
#include "velmora/commands/search_run.h"
#include "velmora/query.h"

using namespace velmora;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
  std::fprintf(stderr, "usage: velmora-file-view-bench [--sep CLASS] [--runs N] EXPR PATH...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sepClass = "[_]";
  int runs = 5;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--sep") == 0 && arg + 1 < argc) {
      sepClass = argv[++arg];
    } else if (std::strcmp(argv[arg], "--runs") == 0 && arg + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++arg]));
    } else {
      return usage();
    }
  }
  if (argc - arg < 2) {
    return usage();
  }
  const std::string expr = argv[arg];
  const std::vector<std::string> paths(argv + arg + 1, argv + argc);

  TQuery engine;
  SearchRunSettings settings;
  settings.sepClass = sepClass;
  const auto searchStart = std::chrono::steady_clock::now();
  const SearchRunResult searched = runSearch(engine, paths, expr, settings);
  if (!searched.status.isOk() || engine.Hits.empty()) {
    std::fprintf(stderr, "no hit: %s\n", searched.status.message().c_str());
    return 1;
  }
  std::printf("search: %.3f s, %zu hit(s)\n", secondsSince(searchStart), engine.Hits.size());
  // What the window adds for a large result: the stamps when the pane gets
  // its hits, and the hits ordered by file when the view first opens.
  const auto stampStart = std::chrono::steady_clock::now();
  const ResultFiles files(engine.Hits, paths, sepClass, activeCodePage());
  std::printf("result files stamped: %.3f s\n", secondsSince(stampStart));
  const auto orderStart = std::chrono::steady_clock::now();
  const FileHits byFile(engine.Hits);
  std::printf("hits ordered by file: %.3f s (%zu file(s))\n", secondsSince(orderStart),
              byFile.fileCount());
  const std::size_t last = engine.Hits.size() - 1;

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    FileLines lines;
    std::string opened;
    const auto start = std::chrono::steady_clock::now();
    const HitInFile found =
        findHitInFile(files, engine.Hits[last], engine.Hits.placeOf(last), lines, opened);
    if (found.state != HitInFile::State::kFound) {
      std::fprintf(stderr, "%s\n", found.message.c_str());
      return 1;
    }
    const std::size_t from = found.line >= 20 ? found.line - 20 : 0;
    const std::size_t to = std::min(lines.lineCount(), found.line + 20);
    std::size_t shownBytes = 0;
    for (std::size_t i = from; i < to; ++i) {
      std::string_view stored;
      if (!lines.line(i, stored).isOk()) {
        return 1;
      }
      shownBytes += showFileLine(stored, files, true).text.size();
    }
    times.push_back(secondsSince(start));
    std::printf("open at line %zu of %zu: %.3f s (%zu bytes shown)\n", found.line + 1,
                lines.lineCount(), times.back(), shownBytes);
  }
  std::sort(times.begin(), times.end());
  std::printf("median: %.3f s\n", times[times.size() / 2]);
  return 0;
}
