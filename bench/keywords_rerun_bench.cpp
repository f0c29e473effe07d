// The keyword command run as the window runs it, several times in one
// process: a first run that counts both sides, then runs with another
// confidence, sort, filter and correction that score the held counts again.
// Prints each run's wall time and rows.
//
//   velmora-keywords-rerun-bench TARGET... -- REFERENCE...
//
// The files are read as tagged text with the separator "_", WORD items,
// the default stop list.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/commands/keywords_run.h"
#include "velmora/commands/settings_files.h"

int main(int argc, char** argv) {
  velmora::KeywordSettings settings;
  settings.sepClass = "[_]";
  settings.stopExpression = std::string(velmora::kDefaultStopList);
  bool reference = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      reference = true;
    } else {
      (reference ? settings.reference : settings.target).emplace_back(argv[i]);
    }
  }
  if (settings.target.empty() || settings.reference.empty()) {
    std::fprintf(stderr, "usage: %s TARGET... -- REFERENCE...\n", argv[0]);
    return 2;
  }
  struct Step {
    const char* what;
    void (*change)(velmora::KeywordSettings&);
  };
  const Step steps[] = {
      {"first run (counts both sides)", [](velmora::KeywordSettings&) {}},
      {"confidence 0.99", [](velmora::KeywordSettings& s) { s.confidence = 0.99; }},
      {"sort by G2", [](velmora::KeywordSettings& s) { s.sort = velmora::KeywordColumn::kG2; }},
      {"min. frequency 5 in the target",
       [](velmora::KeywordSettings& s) {
         s.minFrequency = 5;
         s.minFrequencyIn = velmora::MinFrequencySide::kTarget;
       }},
      {"no correction, no stop list",
       [](velmora::KeywordSettings& s) {
         s.bonferroni = false;
         s.useStopList = false;
       }},
  };
  velmora::KeywordResult last;
  for (const Step& step : steps) {
    step.change(settings);
    const auto start = std::chrono::steady_clock::now();
    velmora::KeywordResult result =
        velmora::runKeywords(settings, velmora::noProgress(), last.counts ? &last : nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.status.isOk()) {
      std::fprintf(stderr, "%s\n", result.status.message().c_str());
      return 1;
    }
    std::printf("%-34s %8.3f s  %9zu rows\n", step.what, seconds, result.rows.size());
    last = std::move(result);
  }
  return 0;
}
