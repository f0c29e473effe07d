// The merge of each command's partials, beside the command's own writer:
// each reads its partials' records in order and gives them joined to it.
#pragma once

#include <vector>

#include "velmora/commands/partial_result.h"

namespace velmora::cli {

// Each takes partials already checked to name the command, this version and
// one set of settings, and returns the exit code. May throw UsageError.
int mergeQueryPartials(std::vector<PartialReader>& partials);
int mergeCountPartials(std::vector<PartialReader>& partials);
int mergeDispersionPartials(std::vector<PartialReader>& partials);

}  // namespace velmora::cli
