/*
 * Keeps one yes-or-no choice in a small file; reader and writer both take the path from
 * filePath(), so they agree for the same program folder.
 */
#include "hidden_tools_file.h"

#include <string>

#include "qt_text.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

std::string filePath(const QString& programFolder) {
  return settingsFilePath(toPathBytes(programFolder), kHiddenToolsFileName);
}

}  // namespace

bool readHiddenToolsShown(const QString& programFolder) {
  std::string content;
  // After a failed read the content is not looked at, and the result is false.
  return readFile(filePath(programFolder), content).isOk() && hiddenToolsShownIn(content);
}

Status writeHiddenToolsShown(const QString& programFolder, bool shown) {
  return writeFileAtomically(filePath(programFolder),
                             std::string("ShowHiddenTools=") + (shown ? "1" : "0") + "\r\n");
}

}  // namespace velmora
