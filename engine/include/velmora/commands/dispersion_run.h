// The dispersion of a query without its window: the Query command's search,
// its hits' places gathered in the same pass, the figures measured. The
// command line runs it; the Query page gathers the same figures beside its
// own run with collectDispersion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/query_run.h"
#include "velmora/dispersion.h"

namespace velmora {

// Points the settings' fileLoaded and alongside at collector, which must
// outlive the run.
void collectDispersion(QuerySettings& settings, DispersionCollector& collector);

struct DispersionRunResult {
  SearchRunResult search;  // a failure leaves files and measures empty
  std::vector<FileDispersion> files;
  DispersionMeasures measures;
};

// Searches as runQuery does with settings (expression, case, spans), keeping
// no hit texts and rendering nothing.
DispersionRunResult runDispersion(TQuery& engine, const std::vector<std::string>& paths,
                                  std::string_view typedExpression, const std::string& sepClass,
                                  QuerySettings settings, Progress& progress = noProgress());

}  // namespace velmora
