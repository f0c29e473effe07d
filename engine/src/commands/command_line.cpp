#include "velmora/commands/command_line.h"

#include <algorithm>

namespace velmora {
namespace {

// Values are written as --name=VALUE, so that a value that starts with "-"
// is never read as an option.
void addValue(std::vector<std::string>& arguments, std::string_view name, const std::string& value) {
  arguments.push_back(std::string(name) + "=" + value);
}

void addCommon(std::vector<std::string>& arguments, const CorpusArguments& corpus, int left,
               int right, bool caseSensitive) {
  if (corpus.raw) {
    arguments.emplace_back("--raw");
  } else if (corpus.separators != std::vector<std::string>{"_"}) {
    for (const auto& separator : corpus.separators) {
      addValue(arguments, "--sep", separator);
    }
  }
  if (corpus.encoding != "utf-8") {
    addValue(arguments, "--encoding", corpus.encoding);
  }
  if (left != 5) {
    addValue(arguments, "--left", std::to_string(left));
  }
  if (right != 5) {
    addValue(arguments, "--right", std::to_string(right));
  }
  if (caseSensitive) {
    arguments.emplace_back("--case");
  }
  if (!corpus.filter.empty()) {
    addValue(arguments, "--filter", corpus.filter);
  }
}

// The shortcut form and the modes: the controls raw data disables are left out then.
void addExpressionForm(std::vector<std::string>& arguments, const CorpusArguments& corpus,
                       const ExpressionSettings& expression, const DisplayModes& modes,
                       const DisplayModes& defaultModes) {
  if (corpus.raw) {
    return;
  }
  if (expression.literal) {
    arguments.emplace_back("--literal");
  } else if (expression.pos) {
    arguments.emplace_back("--pos");
  }
  if (modes.left != defaultModes.left || modes.center != defaultModes.center ||
      modes.right != defaultModes.right) {
    addValue(arguments, "--modes", modes.left + "," + modes.center + "," + modes.right);
  }
}

// EXPR and the paths; after "--" when one of them starts with "-".
void addPositionals(std::vector<std::string>& arguments, const std::string& expression,
                    const std::vector<std::string>& paths) {
  const auto dashed = [](const std::string& word) { return !word.empty() && word[0] == '-'; };
  if (dashed(expression) || std::any_of(paths.begin(), paths.end(), dashed)) {
    arguments.emplace_back("--");
  }
  arguments.push_back(expression);
  arguments.insert(arguments.end(), paths.begin(), paths.end());
}

}  // namespace

CorpusArguments corpusArgumentsOf(const std::string& folder, const std::vector<CorpusFile>& files,
                                  const std::string& filter) {
  CorpusArguments corpus;
  const bool allChecked = std::all_of(files.begin(), files.end(),
                                      [](const CorpusFile& file) { return file.checked; });
  if (allChecked && !files.empty() && filter.empty()) {
    corpus.paths = {folder};
  } else {
    corpus.paths = checkedPaths(folder, files);
  }
  return corpus;
}

std::vector<std::string> queryArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const QuerySettings& settings) {
  std::vector<std::string> arguments{"query"};
  addCommon(arguments, corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive);
  addExpressionForm(arguments, corpus, settings.expression, settings.modes, DisplayModes{});
  if (settings.sortType != "RIGHT-L") {
    addValue(arguments, "--sort", settings.sortType);
  }
  if (settings.render.displayInColor) {
    addValue(arguments, "--format", "rtf");
  }
  if (!settings.render.showFileNames) {
    arguments.emplace_back("--no-file-names");
  }
  if (settings.render.fontSize != 11) {
    addValue(arguments, "--font-size", std::to_string(settings.render.fontSize));
  }
  addPositionals(arguments, expression, corpus.paths);
  return arguments;
}

std::vector<std::string> countArguments(const CorpusArguments& corpus,
                                        const std::string& expression,
                                        const CountSettings& settings) {
  std::vector<std::string> arguments{"count"};
  addCommon(arguments, corpus, settings.leftSpan, settings.rightSpan, settings.caseSensitive);
  addExpressionForm(arguments, corpus, settings.expression, settings.modes,
                    DisplayModes{"POS", "POS", "POS"});
  if (settings.sortType != "Freq.") {
    addValue(arguments, "--sort", settings.sortType);
  }
  addPositionals(arguments, expression, corpus.paths);
  return arguments;
}

std::string shellQuote(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string shellCommandLine(const std::vector<std::string>& arguments) {
  // Words of these bytes alone mean the same to the shell unquoted.
  const auto plain = [](const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '-' || c == '_' || c == '.' || c == '/' || c == ',' || c == '=' || c == '+' ||
             c == ':';
    });
  };
  std::string line = "velmora-cli";
  for (const auto& argument : arguments) {
    line += ' ';
    line += plain(argument) ? argument : shellQuote(argument);
  }
  return line;
}

}  // namespace velmora
