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
                          std::string_view expression, const SearchRunSettings& settings,
                          Progress& progress) {
  SearchRunResult result;
  engine.Clear();
  int localLine = 0;
  int& line = settings.progressLine != nullptr ? *settings.progressLine : localLine;
  const int fileCount = static_cast<int>(paths.size());
  for (int n = 0; n < fileCount; ++n) {
    progress.fileStarted(n + 1, fileCount);
    int lineCount = 0;
    result.status = engine.Load(paths[static_cast<std::size_t>(n)], settings.sepClass, lineCount);
    if (!result.status.isOk()) {
      line = 0;
      break;
    }
    if (settings.fileLoaded) {
      settings.fileLoaded(engine);
    }
    progress.range(lineCount);
    Status searched = engine.Search(expression, settings.search, line, progress);
    line = 0;
    if (searched.code() == Status::Code::kInvalidPattern) {
      result.patternInvalid = true;
      result.patternError = searched.message();
    } else if (!searched.isOk()) {
      result.status = searched;
      break;
    }
  }
  // A file's lines are read only while it is searched: the hits hold what
  // they need of them, and a big corpus file is not kept beside its hits.
  engine.Lines.clear();
  return result;
}

std::string analyzingFileText(int fileNo, int fileCount) {
  return "Analyzing file " + decimal(fileNo) + "...   " + decimal(fileCount) +
         " file(s) in queue...  ";
}

}  // namespace velmora
