#include "velmora/commands/corpus.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "velmora/matcher.h"
#include "velmora/text.h"

namespace velmora {

Status listCorpusFolder(const std::string& folder, const std::string& filter,
                        std::vector<CorpusFile>& files, const YieldFn& yield) {
  const std::string trimmedFilter = trim(filter);
  Matcher matcher;
  if (!trimmedFilter.empty()) {
    Status status = matcher.compile(trimmedFilter, {.caseInsensitive = true});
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
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name.find('.') == std::string::npos) {
      continue;
    }
    if (!trimmedFilter.empty() && !matcher.search(name, 0)) {
      continue;
    }
    names.push_back(name);
  }
  ::closedir(dir);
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
  Status status = matcher.compile(trim(filter), {.caseInsensitive = true});
  if (!status.isOk()) {
    return status;
  }
  for (auto& file : files) {
    file.checked = matcher.search(file.name, 0);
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

}  // namespace velmora
