// The settings of one Colligate run, as the page shows them when the run
// starts. The held stages of the run compare their fields with the last run's.
#pragma once

#include <string>

namespace velmora {

struct TParamInfo {
  std::string Corpus;  // the corpus folder, a blank, the checked file names
  bool CaseSensitive = false;
  std::string NodeMode;  // "Default", "Literal" or "POS"
  std::string Node;      // trimmed; for raw data wrapped in one blank each side
  std::string CollMode;  // "BOTH", "WORD" or "POS"
  std::string LeftSpan;  // "0" to "15"
  int LeftRangeNum = 0;  // the left context width of the node search
  std::string RightSpan;
  int RightRangeNum = 0;
  std::string MinFilter;  // "None" or one of the "Min ..." filter texts
  long double MinValue = 0;

  bool operator==(const TParamInfo&) const = default;
};

}  // namespace velmora
