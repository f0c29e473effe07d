#include "velmora/commands/search_run.h"

#include "velmora/text.h"

namespace velmora {

std::string ExpandQuery(std::string_view expr, std::string_view sepClass, bool literal) {
  if (literal) {
    const std::string work = trim(expr) + " ";
    const std::string token = std::string(sepClass) + "\\S+ ";
    return trim(replaceAll(work, " ", token, activeCodePage())) + "\\b";
  }
  const std::string work = " " + trim(expr);
  const std::string token = " \\S+" + std::string(sepClass);
  return trim(replaceAll(work, " ", token, activeCodePage())) + "\\b";
}

std::string PrepareExpression(std::string_view typed, const ExpressionSettings& settings,
                              std::string_view sepClass, int leftSpan, int rightSpan) {
  std::string expr = trim(typed);
  if (settings.literal) {
    expr = ExpandQuery(expr, sepClass, true);
  } else if (settings.pos) {
    expr = ExpandQuery(expr, sepClass, false);
  }
  if (settings.wordBoundary && (sepClass.empty() || (leftSpan == 0 && rightSpan == 0))) {
    expr = "\\b" + expr + "\\b";
  }
  return expr;
}

SearchRunResult RunSearch(TQuery& engine, const std::vector<std::string>& paths,
                          std::string_view expression, const std::string& sepClass,
                          bool caseSensitive, int leftSpan, int rightSpan, bool buildMatrix,
                          const SearchRunHooks& hooks) {
  SearchRunResult result;
  engine.Clear();
  int localProgress = 0;
  int& progress = hooks.progressLine != nullptr ? *hooks.progressLine : localProgress;
  const int fileCount = static_cast<int>(paths.size());
  for (int n = 0; n < fileCount; ++n) {
    if (hooks.fileStarted) {
      hooks.fileStarted(n + 1, fileCount);
    }
    int lineCount = 0;
    result.status = engine.Load(paths[static_cast<std::size_t>(n)], sepClass, lineCount);
    if (!result.status.isOk()) {
      progress = 0;
      return result;
    }
    if (hooks.fileLoaded) {
      hooks.fileLoaded(lineCount);
    }
    const std::size_t firstHit = engine.Hits.size();
    Status searched = engine.Search(expression, caseSensitive, leftSpan, rightSpan, progress,
                                    buildMatrix, hooks.yield, hooks.lineYield);
    progress = 0;
    if (searched.code() == Status::Code::kInvalidPattern) {
      result.patternInvalid = true;
      result.patternError = searched.message();
    } else if (!searched.isOk()) {
      result.status = searched;
      return result;
    }
    if (hooks.fileSearched) {
      hooks.fileSearched(firstHit);
    }
  }
  return result;
}

std::string analyzingFileText(int fileNo, int fileCount) {
  return "Analyzing file " + decimal(fileNo) + "...   " + decimal(fileCount) +
         " file(s) in queue...  ";
}

}  // namespace velmora
