/*
 * Stores one on/off setting as a key line in a small text file in the settings location; reading
 * and writing share the same path and key.
 */
#include "hidden_tools_file.h"

#include <string>

#include "qt_text.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

constexpr std::string_view kKey = "ShowHiddenTools=";

std::string filePath(const QString& programFolder) {
  return settingsFilePath(toPathBytes(programFolder), kHiddenToolsFileName);
}

}  // namespace

bool readHiddenToolsShown(const QString& programFolder) {
  std::string content;
  // A file that cannot be read, such as one not yet written, counts as off and reports no error.
  if (!readFile(filePath(programFolder), content).isOk()) {
    return false;
  }
  for (const std::string_view line : splitLines(content)) {
    const std::string_view text = trimView(line);
    if (text.substr(0, kKey.size()) == kKey) {
      // The first line with the key decides, and only "1" means on.
      return trimView(text.substr(kKey.size())) == "1";
    }
  }
  return false;
}

Status writeHiddenToolsShown(const QString& programFolder, bool shown) {
  // Replaces the whole file, so other lines in it are not kept.
  return writeFileAtomically(filePath(programFolder),
                             std::string(kKey) + (shown ? "1" : "0") + "\r\n");
}

}  // namespace velmora
