// The Colligate command run as the window runs it, several times in one
// process: a first run that makes every held stage, then runs with other
// spans and a filter that reuse them. Prints each run's wall time, the stages
// it made and its rows.
//
//   velmora-colligate-rerun-bench NODE FILE...
//
// The files are read as tagged text with the separator "_"; the node is a
// Literal node, case ignored, WORD collocates, context widths 5 and 5.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "velmora/commands/colligate_run.h"
#include "velmora/query.h"
#include "velmora/stat.h"

namespace {

struct Step {
  const char* what;
  int left;
  int right;
  const char* filter;
  long double value;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s NODE FILE...\n", argv[0]);
    return 2;
  }
  velmora::ColligateSettings settings;
  settings.separatorClass = "[_]";
  settings.node = argv[1];
  settings.leftRangeNum = 5;
  settings.rightRangeNum = 5;
  for (int i = 2; i < argc; ++i) {
    settings.checkedFiles.emplace_back(argv[i]);
  }
  velmora::TStat stats;
  velmora::TQuery nodeEngine;
  velmora::ColligateCommand command(stats, nodeEngine);
  const Step steps[] = {
      {"first run, spans 5/5", 5, 5, "None", 0},
      {"spans 3/2", 3, 2, "None", 0},
      {"spans 5/5, Min MI 3", 5, 5, "Min MI", 3},
      {"spans 1/4, Min f(n,c) 10", 1, 4, "Min f(n,c)", 10},
  };
  for (const Step& step : steps) {
    settings.leftSpan = step.left;
    settings.rightSpan = step.right;
    settings.minFilter = step.filter;
    settings.minValue = step.value;
    const auto start = std::chrono::steady_clock::now();
    const velmora::ColligateRunResult result = command.run(settings);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s %8.3f s  made:%s%s%s  rows %zu\n", step.what, seconds,
                result.corpusRead ? " corpus" : "", result.frequenciesBuilt ? " frequencies" : "",
                result.nodeSearched ? " hits" : "", result.rows.size());
  }
  return 0;
}
