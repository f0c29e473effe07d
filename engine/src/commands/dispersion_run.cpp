/*
 * Runs a query whose hits go to a DispersionCollector and derives the dispersion measures from
 * what it gathered; after a failed search only the search result is filled.
 */
#include "velmora/commands/dispersion_run.h"

namespace velmora {

// Both settings refer to collector without owning it, so it must outlive every run that uses them.
void collectDispersion(QuerySettings& settings, DispersionCollector& collector) {
  settings.fileLoaded = [&collector](const TQuery& engine) { collector.fileLoaded(engine); };
  settings.alongside = &collector;
}

DispersionRunResult runDispersion(TQuery& engine, const std::vector<std::string>& paths,
                                  std::string_view typedExpression, const std::string& sepClass,
                                  QuerySettings settings, Progress& progress) {
  DispersionCollector collector;
  collectDispersion(settings, collector);
  settings.changeMode = false;
  // Only the places are wanted: the engine keeps no hit.
  settings.alongside = nullptr;
  settings.receiver = &collector;
  DispersionRunResult result;
  result.search = runQuery(engine, paths, typedExpression, sepClass, settings, progress).search;
  if (result.search.status.isOk()) {
    // Taken first, as the measures are computed from result.files.
    result.files = collector.take();
    result.measures = measureDispersion(result.files);
  }
  return result;
}

}  // namespace velmora
