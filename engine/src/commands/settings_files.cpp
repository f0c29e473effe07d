/*
 * Reads, creates and rewrites the small text files behind settings, query history, stop list and
 * tag set. probeSettingsFile sorts a path into present, missing or unreadable, and its callers
 * branch on that answer, so that a file that exists but cannot be read is not taken for an absent
 * one. The query history keeps that answer with its entries in a QueryHistoryFile: loading fills
 * it, and saving consults it to decide whether to write at all.
 */
#include "velmora/commands/settings_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "velmora/code_page.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// An empty folder gives the bare name, not "/name". An empty name gives the folder with its
// closing slash, which notWritableMessage relies on.
std::string settingsFilePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

// Fills status only for kUnreadable; for the other two results the caller's Status keeps the value
// it had.
SettingsFileState probeSettingsFile(const std::string& path, Status* status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return SettingsFileState::kPresent;
  }
  // Copied at once, because building the message below may itself change errno.
  const int error = errno;
  // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there
  // either.
  if (error == ENOENT || error == ENOTDIR) {
    return SettingsFileState::kMissing;
  }
  if (status != nullptr) {
    *status = Status::ioError("Cannot open file \"" + path + "\". " + std::strerror(error));
  }
  return SettingsFileState::kUnreadable;
}

// After a successful creation state stays kMissing, which lets the caller tell a file just made
// from one that was already there. If the write fails, content stays empty.
Status readOrCreateSettingsFile(const std::string& path, std::string_view initial,
                                std::string& content, SettingsFileState& state) {
  content.clear();
  Status status;
  state = probeSettingsFile(path, &status);
  if (state == SettingsFileState::kUnreadable) {
    return status;
  }
  if (state == SettingsFileState::kMissing) {
    status = writeFileAtomically(path, initial);
    if (status.isOk()) {
      content = initial;
    }
    return status;
  }
  status = readFile(path, content);
  if (!status.isOk()) {
    // stat can succeed on a file that cannot be read, so a failed read corrects the state found by
    // the probe.
    state = SettingsFileState::kUnreadable;
  }
  return status;
}

std::string keptUnreadableMessage(const Status& failure, std::string_view fileName) {
  return failure.message() + "\n" + std::string(fileName) +
         " is kept as it is: the window does not write over it.";
}

// Returns true only if an entry was appended. Case and outer blanks do not make a new entry: with
// "the cat" stored, " The Cat " is refused, and the stored spelling and its position stay.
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

// A missing file counts as an empty history and succeeds. On a failure the entries are empty and
// the state is kUnreadable, which later keeps saveQueryHistory from overwriting the file.
Status loadQueryHistory(const std::string& path, QueryHistoryFile& file) {
  file = QueryHistoryFile();
  Status status;
  file.state = probeSettingsFile(path, &status);
  if (file.state == SettingsFileState::kMissing) {
    return Status::ok();
  }
  std::string content;
  if (file.state == SettingsFileState::kPresent) {
    status = readFile(path, content);
  }
  if (!status.isOk()) {
    file.state = SettingsFileState::kUnreadable;
    return status;
  }
  const CodePage cp = activeCodePage();
  // Must be noted before content is moved into lines; writing needs it to give the file its mark
  // back.
  file.byteOrderMark = cp == CodePage::Utf8 && content.starts_with(kByteOrderMark);
  TextLines lines;
  lines.assign(std::move(content), cp);
  file.entries = lines.toStrings();
  return Status::ok();
}

// The old history is replaced even when loading fails, and is then empty.
Status readQueryHistory(const std::string& path, std::vector<std::string>& history) {
  QueryHistoryFile file;
  Status status = loadQueryHistory(path, file);
  history = std::move(file.entries);
  return status;
}

Status writeQueryHistory(const std::string& path, const std::vector<std::string>& history,
                         bool byteOrderMark) {
  std::string content;
  if (activeCodePage() == CodePage::Utf8 &&
      (byteOrderMark || (!history.empty() && history.front().starts_with(kByteOrderMark)))) {
    // Reading skips one mark at the start of the file: a first entry that
    // starts with one keeps it only behind another.
    content = kByteOrderMark;
  }
  content += joinCrLf(history);
  return writeFileAtomically(path, content);
}

// Returns ok without writing for an unreadable file, so callers that need to know must look at
// written. A missing file is written even if the history is empty.
Status saveQueryHistory(const std::string& path, QueryHistoryFile& file,
                        const std::vector<std::string>& history, bool* written) {
  if (written != nullptr) {
    *written = false;
  }
  if (file.state == SettingsFileState::kUnreadable ||
      (file.state == SettingsFileState::kPresent && file.entries == history)) {
    return Status::ok();
  }
  Status status = writeQueryHistory(path, history, file.byteOrderMark);
  if (status.isOk()) {
    // From here file mirrors the disk, so saving the same history again writes nothing. After a
    // failed write it is left alone and the next save tries again.
    file.entries = history;
    file.state = SettingsFileState::kPresent;
    if (written != nullptr) {
      *written = true;
    }
  }
  return status;
}

// An existing stop list is never touched, whatever it holds; created becomes true only when the
// default list was really written.
Status ensureStopList(const std::string& path, bool* created) {
  if (created != nullptr) {
    *created = false;
  }
  Status status;
  switch (probeSettingsFile(path, &status)) {
    case SettingsFileState::kPresent:
      return Status::ok();
    case SettingsFileState::kUnreadable:
      return status;
    case SettingsFileState::kMissing:
      break;
  }
  status = writeFileAtomically(path, std::string(kDefaultStopList) + "\r\n");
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

THashedStringList makeTagSetList() {
  return THashedStringList(false, '\t');
}

// A missing file leaves an empty list and succeeds. The list is cleared first, so entries of an
// earlier tag set do not survive a failed load.
Status loadTagSet(const std::string& path, THashedStringList& tagSet) {
  tagSet.clear();
  Status status;
  const SettingsFileState state = probeSettingsFile(path, &status);
  if (state == SettingsFileState::kMissing) {
    return Status::ok();
  }
  TextLines lines;
  if (state == SettingsFileState::kPresent) {
    status = readTextLines(path, activeCodePage(), lines);
  }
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
  return settingsFilePath(folder, "") + " is not writable!";
}

// The first line that starts with the key decides, and later ones are not looked at. Only the
// exact value 1 counts: "ShowHiddenTools= 1 " gives true, "ShowHiddenTools=10" false.
bool hiddenToolsShownIn(std::string_view content) {
  constexpr std::string_view kKey = "ShowHiddenTools=";
  // With the mark left in place, a key on the first line would not be at the start of its text.
  if (content.starts_with(kByteOrderMark)) {
    content.remove_prefix(kByteOrderMark.size());
  }
  for (const std::string_view line : splitLines(content)) {
    const std::string_view text = trimView(line);
    if (text.starts_with(kKey)) {
      return trimView(text.substr(kKey.size())) == "1";
    }
  }
  return false;
}

}  // namespace velmora
