// The corpus of every command: the files of one folder, listed in a check
// list, re-checked by a filter expression.
#pragma once

#include <string>
#include <vector>

#include "velmora/progress.h"
#include "velmora/status.h"

namespace velmora {

struct CorpusFile {
  std::string name;  // bare file name, no folder
  bool checked = true;
};

// Lists the entries of folder whose names contain a dot ("." and ".." left
// out; sub-folders with a dot in their name are listed like files), in byte
// order of their names, all checked. With a non-blank filter only the names
// it matches (case-insensitive, anywhere) are listed. A folder that cannot be
// read gives an error; an invalid filter gives kInvalidPattern and no list; a
// name that makes the filter reach a match limit gives kResourceLimit naming it.
Status listCorpusFolder(const std::string& folder, const std::string& filter,
                        std::vector<CorpusFile>& files, const YieldFn& yield = {});

// Checks exactly the files whose names the trimmed filter matches; nothing is
// added or removed. An invalid filter, or one that reaches a match limit on a
// name, changes nothing and gives its error.
Status applyCorpusFilter(const std::string& filter, std::vector<CorpusFile>& files);

int CountCheckedFiles(const std::vector<CorpusFile>& files);
void SetAllChecked(std::vector<CorpusFile>& files, bool state);

// "3 file(s) selected, 12 file(s) in the list."
std::string corpusCountLine(int checked, int total);

// folder + "/" + name for every checked file, in list order.
std::vector<std::string> checkedPaths(const std::string& folder,
                                      const std::vector<CorpusFile>& files);

// Every path as the files to search, in order: a file stands for itself, a
// folder for its entries as listCorpusFolder lists them, re-checked by a
// non-blank filter. A folder that cannot be listed is kept as a path, so that
// reading it fails in its turn. An invalid filter gives its error.
Status resolveCorpusPaths(const std::vector<std::string>& paths, const std::string& filter,
                          std::vector<std::string>& files);

}  // namespace velmora
