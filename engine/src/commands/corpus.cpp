/*
 * Lists the files of a corpus folder, keeps a check mark on each and turns the checked ones into
 * paths. The filter acts in two ways: listCorpusFolder leaves out names that do not match, while
 * applyCorpusFilter keeps every entry and only sets its check. resolveCorpusPaths joins these
 * steps for a mixed list of files and folders.
 */
#include "velmora/commands/corpus.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The folder filter: compiled case-insensitive, found anywhere in a name.
Status compileFilter(const std::string& trimmedFilter, Matcher& matcher) {
  return matcher.compile(trimmedFilter, {.caseInsensitive = true});
}

// A name that makes the filter reach a limit is an error naming the file, as
// in searching: dropping it silently would pass a wrong corpus off as right.
Status filterMatches(Matcher& matcher, const std::string& name, bool& found) {
  Status status = matcher.search(name, 0, found);
  if (!status.isOk()) {
    return Status::resourceLimit("The filter stopped at the file name \"" + name +
                                 "\": " + status.message());
  }
  return Status::ok();
}

}  // namespace

// The list is replaced only at the end, so a bad filter, a folder that cannot be opened or a
// failed match leaves the caller's files as they were. A blank filter takes every name that has a
// dot: "a.txt" is listed, "README" is not.
Status listCorpusFolder(const std::string& folder, const std::string& filter,
                        std::vector<CorpusFile>& files, const YieldFn& yield) {
  const std::string trimmedFilter = trim(filter);
  Matcher matcher;
  if (!trimmedFilter.empty()) {
    Status status = compileFilter(trimmedFilter, matcher);
    if (!status.isOk()) {
      return status;
    }
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return Status::ioError("Cannot open folder \"" + folder + "\". " + std::strerror(errno));
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (yield) {
      yield();
    }
    // Copied, because the next readdir may overwrite the entry.
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.find('.') == std::string::npos) {
      continue;
    }
    if (!trimmedFilter.empty()) {
      bool found = false;
      Status status = filterMatches(matcher, name, found);
      // From opendir on, each way out has to close the folder itself.
      if (!status.isOk()) {
        ::closedir(dir);
        return status;
      }
      if (!found) {
        continue;
      }
    }
    names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting gives the same list on each run.
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  files.clear();
  for (auto& name : names) {
    files.push_back({std::move(name), true});
  }
  return Status::ok();
}

Status applyCorpusFilter(const std::string& filter, std::vector<CorpusFile>& files) {
  if (files.empty()) {
    return Status::ok();
  }
  Matcher matcher;
  Status status = compileFilter(trim(filter), matcher);
  if (!status.isOk()) {
    return status;
  }
  // The matches are gathered apart and written back only once every name has been searched, so an
  // error midway cannot leave the list half changed.
  std::vector<bool> checks;
  checks.reserve(files.size());
  for (const auto& file : files) {
    bool found = false;
    status = filterMatches(matcher, file.name, found);
    if (!status.isOk()) {
      return status;  // the checks stay as they were
    }
    checks.push_back(found);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].checked = checks[i];
  }
  return Status::ok();
}

int CountCheckedFiles(const std::vector<CorpusFile>& files) {
  return static_cast<int>(
      std::count_if(files.begin(), files.end(), [](const CorpusFile& f) { return f.checked; }));
}

void SetAllChecked(std::vector<CorpusFile>& files, bool state) {
  for (auto& file : files) {
    file.checked = state;
  }
}

std::string corpusCountLine(int checked, int total) {
  return decimal(checked) + " file(s) selected, " + decimal(total) + " file(s) in the list.";
}

// Keeps the order of the list: folder "texts" and name "a.txt" give "texts/a.txt".
std::vector<std::string> checkedPaths(const std::string& folder,
                                      const std::vector<CorpusFile>& files) {
  std::vector<std::string> paths;
  for (const auto& file : files) {
    if (file.checked) {
      paths.push_back(folder + "/" + file.name);
    }
  }
  return paths;
}

// On an error, files may already hold the paths of earlier entries, so look at the status before
// using it.
Status resolveCorpusPaths(const std::vector<std::string>& paths, const std::string& filter,
                          std::vector<std::string>& files) {
  files.clear();
  for (const auto& path : paths) {
    struct stat info {};
    std::vector<CorpusFile> entries;
    // The order matters: info is filled only once stat succeeds. A path that is missing, is no
    // folder or cannot be listed goes through unchanged, and the filter does not touch it.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        !listCorpusFolder(path, {}, entries).isOk()) {
      files.push_back(path);
      continue;
    }
    // Listed entries start out checked, so a blank filter can be skipped and takes them all.
    if (!trim(filter).empty()) {
      Status status = applyCorpusFilter(filter, entries);
      if (!status.isOk()) {
        return status;
      }
    }
    std::string folder = path;
    // "texts//" becomes "texts", so the joined paths get a single slash. Stopping at one character
    // keeps "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/') {
      folder.pop_back();
    }
    for (auto& file : checkedPaths(folder, entries)) {
      files.push_back(std::move(file));
    }
  }
  return Status::ok();
}

}  // namespace velmora
