/*
 * Loads and saves the settings kept as text files: a query history, a stop list and a tag set.
 * Failures come back as a Status, and each reader clears its output first, so a failed read leaves
 * no old entries. An absent history or tag set counts as empty and ok, but readStopList has no
 * such check, so ensureStopList runs before it where the file may not exist yet.
 */
#include "velmora/commands/settings_files.h"

#include <sys/stat.h>

#include "velmora/code_page.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

// Adds a slash only where one is lacking: "/a" and "/a/" with "b" both give "/a/b". An empty
// folder gives the bare name, not a path from the root.
std::string settingsFilePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Returns whether the list grew. The first spelling stays: with "Run" held, "run" is refused.
bool addToHistory(std::vector<std::string>& history, std::string_view expression) {
  const std::string trimmed = trim(expression);
  if (trimmed.empty()) {
    return false;
  }
  const std::string key = asciiLower(trimmed);
  for (const auto& entry : history) {
    if (asciiLower(entry) == key) {
      return false;
    }
  }
  history.push_back(trimmed);
  return true;
}

Status readQueryHistory(const std::string& path, std::vector<std::string>& history) {
  history.clear();
  if (!fileExists(path)) {
    return Status::ok();
  }
  TextLines lines;
  Status status = readTextLines(path, activeCodePage(), lines);
  if (!status.isOk()) {
    return status;
  }
  history = lines.toStrings();
  return Status::ok();
}

Status writeQueryHistory(const std::string& path, const std::vector<std::string>& history) {
  // Reading skips one byte-order mark at the start of the file, so a first
  // entry that starts with U+FEFF goes behind a mark of its own.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool keepMark = activeCodePage() == CodePage::Utf8 && !history.empty() &&
                        history.front().starts_with(kByteOrderMark);
  return writeFileAtomically(path,
                             (keepMark ? std::string(kByteOrderMark) : "") + joinCrLf(history));
}

// created, which may be null, turns true only once the default has been written; a failed write
// leaves it false.
Status ensureStopList(const std::string& path, bool* created) {
  if (created != nullptr) {
    *created = false;
  }
  if (fileExists(path)) {
    return Status::ok();
  }
  Status status = writeFileAtomically(path, std::string(kDefaultStopList) + "\r\n");
  if (status.isOk() && created != nullptr) {
    *created = true;
  }
  return status;
}

Status readStopList(const std::string& path, std::string& expression) {
  expression.clear();
  TextLines lines;
  Status status = readTextLines(path, activeCodePage(), lines);
  if (!status.isOk()) {
    return status;
  }
  expression = trim(joinCrLf(lines.toStrings()));
  return Status::ok();
}

// loadTagSet adds whole lines and sets no separator itself, so the list handed to it takes its tab
// from here.
THashedStringList makeTagSetList() {
  return THashedStringList(false, '\t');
}

Status loadTagSet(const std::string& path, THashedStringList& tagSet) {
  tagSet.clear();
  if (!fileExists(path)) {
    return Status::ok();
  }
  TextLines lines;
  Status status = readTextLines(path, activeCodePage(), lines);
  if (!status.isOk()) {
    return status;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    tagSet.add(std::string(lines[i]));
  }
  return Status::ok();
}

std::string tagDescription(const THashedStringList& tagSet, std::string_view tag) {
  return trim(tagSet.value(tag));
}

std::string notWritableMessage(std::string_view folder) {
  // The empty name leaves the folder with its closing slash.
  return settingsFilePath(folder, "") + " is not writable!";
}

}  // namespace velmora
