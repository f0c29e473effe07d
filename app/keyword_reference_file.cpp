/*
 * Keeps the chosen reference as one line of text whose key tells a folder from a list. Reading and
 * writing build the path through the same helper, so that each finds the file the other uses.
 */
#include "keyword_reference_file.h"

#include <string>

#include "qt_text.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

constexpr std::string_view kFolderKey = "Folder=";
constexpr std::string_view kListKey = "List=";

std::string filePath(const QString& programFolder) {
  return settingsFilePath(toPathBytes(programFolder), kKeywordReferenceFileName);
}

}  // namespace

KeywordReference readKeywordReference(const QString& programFolder) {
  std::string content;
  if (!readFile(filePath(programFolder), content).isOk()) {
    return {};
  }
  // The line end written below has to go, or it would become part of the path: "List=a.txt" with
  // CR LF gives "a.txt".
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
    content.pop_back();
  }
  for (const auto& [key, isList] : {std::pair{kFolderKey, false}, std::pair{kListKey, true}}) {
    // A key with no path after it counts as malformed and gives no reference.
    if (content.starts_with(key) && content.size() > key.size()) {
      return {fromPathBytes(std::string_view(content).substr(key.size())), isList};
    }
  }
  return {};
}

Status writeKeywordReference(const QString& programFolder, const KeywordReference& reference) {
  const std::string_view key = reference.isList ? kListKey : kFolderKey;
  return writeFileAtomically(filePath(programFolder),
                             std::string(key) + toPathBytes(reference.path) + "\r\n");
}

}  // namespace velmora
