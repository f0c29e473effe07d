// velmora-display-bench: times the display half of the Query and Count
// commands phase by phase, on the hits of one search.
//
//   velmora-display-bench [--left N] [--right N] [--case] [--modes L,C,R]
//                         [--sort NAME] [--count-sort NAME] EXPR PATH...
//
// Searches every PATH (files, in order) once, then times: the projection;
// the sort and rendering, plain and coloured; the grouping and the group
// sort with the Count page's modes POS,POS,POS (in two steps, and fused as the
// count command runs them). Prints one line per phase
// (seconds) and the sizes of what was built. Peak memory is measured from
// outside (bench/count_bench.sh runs the CLI under /usr/bin/time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/commands/search_run.h"
#include "velmora/grouping.h"
#include "velmora/projection.h"
#include "velmora/query.h"
#include "velmora/rendering.h"

using namespace velmora;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Cuts at each comma and keeps empty parts: "POS,WORD,POS" gives three modes, "POS," gives two
// with the last one empty, and an empty text gives one empty mode. The caller therefore checks the
// count and not the names.
std::vector<std::string> splitModes(const std::string& text) {
  std::vector<std::string> modes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    modes.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) {
      return modes;
    }
    start = comma + 1;
  }
}

// Returns the exit code 2 for main to pass on, apart from the 1 of a failed search.
int usage() {
  std::fprintf(stderr,
               "usage: velmora-display-bench [--left N] [--right N] [--case] [--modes L,C,R] "
               "[--sort NAME] [--count-sort NAME] EXPR PATH...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int left = 5;
  int right = 5;
  bool caseSensitive = false;
  std::string modes = "POS,WORD,POS";
  std::string sort = "RIGHT-L";
  std::string countSort = "Freq.";
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that stands last without its value matches none of the value branches. It falls
    // through to the test for a leading "--" and ends in the usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "--left" && hasValue) {
      // atoi() gives 0 for a text that is no number, so "--left x" runs with a left span of 0.
      left = std::atoi(argv[++i]);
    } else if (arg == "--right" && hasValue) {
      right = std::atoi(argv[++i]);
    } else if (arg == "--case") {
      caseSensitive = true;
    } else if (arg == "--modes" && hasValue) {
      modes = argv[++i];
    } else if (arg == "--sort" && hasValue) {
      sort = argv[++i];
    } else if (arg == "--count-sort" && hasValue) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // An expression that itself begins with "--" is therefore taken for an unknown option.
      countSort = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return usage();
    } else {
      positional.push_back(arg);
    }
  }
  const std::vector<std::string> mode = splitModes(modes);
  // Needs the expression and at least one path; the three modes are indexed below without another
  // check.
  if (positional.size() < 2 || mode.size() != 3) {
    return usage();
  }
  const std::string sepClass = "[_]";
  // The spans and the separator class go into the expression here and into the search settings
  // below. Both have to get the same values, or the expression would be prepared for another
  // search than the one that runs.
  const std::string expr = prepareExpression(positional[0], {}, sepClass, left, right);
  const std::vector<std::string> paths(positional.begin() + 1, positional.end());

  TQuery engine;
  auto start = std::chrono::steady_clock::now();
  const SearchRunResult searched =
      runSearch(engine, paths, expr,
                {.sepClass = sepClass,
                 .search = {.caseSensitive = caseSensitive, .leftSpan = left, .rightSpan = right}});
  if (!searched.status.isOk()) {
    std::fprintf(stderr, "%s\n", searched.status.message().c_str());
    return 1;
  }
  const double searchSeconds = secondsSince(start);
  // The phases below work on the hits alone. The lines are dropped after the search time is taken,
  // so freeing them counts for no phase.
  engine.Lines.clear();

  DisplayRecords rows;
  TColumnWidths widths;
  start = std::chrono::steady_clock::now();
  ProjectHits(mode[0], mode[1], mode[2], engine.Hits, rows, widths, sepClass);
  const double projectSeconds = secondsSince(start);

  TLineLayout layout;
  RenderSettings plain;
  // Each rendering gets a fresh copy of the projected rows, made before its clock starts. Thus the
  // copying is not timed, and no rendering starts from rows that an earlier one has worked on.
  DisplayRecords plainRows = rows;
  start = std::chrono::steady_clock::now();
  std::size_t plainBytes =
      RenderConcordance(sort, widths, plainRows, layout, caseSensitive, plain).size();
  const double plainSeconds = secondsSince(start);

  RenderSettings color;
  color.displayInColor = true;
  DisplayRecords colorRows = rows;
  start = std::chrono::steady_clock::now();
  std::size_t colorBytes =
      RenderConcordance(sort, widths, colorRows, layout, caseSensitive, color).size();
  const double colorSeconds = secondsSince(start);

  DisplayRecords sortOnly = rows;
  start = std::chrono::steady_clock::now();
  // Same rows and settings as the plain run but without a sort, so the difference is roughly the
  // cost of sorting: 3.0 s plain and 1.0 s here leave about 2.0 s for the sort.
  RenderConcordance("none", widths, sortOnly, layout, caseSensitive, plain);
  const double renderOnlySeconds = secondsSince(start);
  // Frees the three copies before the count phases, which build records of their own from the same
  // hits.
  plainRows.clear();
  colorRows.clear();
  sortOnly.clear();

  TArrResultStr groups;
  TColumnWidths groupWidths;
  start = std::chrono::steady_clock::now();
  // The two-step way: projection and grouping are timed apart, and their sum is what the fused
  // call below compares with. Steps of 0.8 s and 0.5 s make 1.3 s, so a fused time of 0.9 s would
  // save 0.4 s.
  ProjectHits("POS", "POS", "POS", engine.Hits, groups, groupWidths, sepClass);
  const double groupProjectSeconds = secondsSince(start);
  start = std::chrono::steady_clock::now();
  GroupHits(groups, caseSensitive);
  const double groupSeconds = secondsSince(start);
  // The fused call fills the same variable, so the groups of the two-step way have to go first;
  // this happens before the clock is started again.
  groups.clear();
  start = std::chrono::steady_clock::now();
  projectAndGroupHits("POS", "POS", "POS", engine.Hits, groups, groupWidths, sepClass,
                      caseSensitive);
  const double fusedSeconds = secondsSince(start);
  start = std::chrono::steady_clock::now();
  // Sorts the groups that the fused call left, so it has to come after it.
  SortGroups(countSort, groups, caseSensitive);
  const double groupSortSeconds = secondsSince(start);

  // Printing waits until the last phase is over, so that no output falls into a measured time.
  std::printf("hits                      %zu\n", engine.Hits.size());
  std::printf("search                    %8.3f s\n", searchSeconds);
  std::printf("project %-17s %8.3f s\n", modes.c_str(), projectSeconds);
  std::printf("sort %-8s + plain     %8.3f s  (%zu bytes)\n", sort.c_str(), plainSeconds,
              plainBytes);
  std::printf("sort %-8s + coloured  %8.3f s  (%zu bytes)\n", sort.c_str(), colorSeconds,
              colorBytes);
  std::printf("plain, no sort            %8.3f s\n", renderOnlySeconds);
  std::printf("count: project POS,POS,POS %7.3f s\n", groupProjectSeconds);
  // The time is that of GroupHits, but the number of groups is read from what the fused call built
  // and SortGroups ordered. It fits this line because both ways group the same hits by the same
  // modes.
  std::printf("count: GroupHits          %8.3f s  (%zu groups)\n", groupSeconds, groups.size());
  std::printf("count: projectAndGroupHits %7.3f s  (what velmora-cli count runs)\n", fusedSeconds);
  std::printf("count: SortGroups %-7s %8.3f s\n", countSort.c_str(), groupSortSeconds);
  return 0;
}
