// The search of a file's lines, or of a block of them, into a receiver's
// block: the one search that the engine runs on the calling thread and the
// workers run side by side, each with its own compiled pattern, the calling
// thread giving the blocks to the receiver in file and block order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "velmora/hit_receiver.h"
#include "velmora/progress.h"
#include "velmora/status.h"
#include "velmora/text_file.h"

namespace velmora {

class CompiledSearch;

// What every thread searching one file reads and none changes.
struct FileSearch {
  const TextLines& lines;
  const std::string& fileName;
  std::size_t firstLine = 0;  // the index in the file of lines[0]
  bool raw = false;           // the data has no separator
  bool utf8 = true;           // the active code page is UTF-8
  int leftSpan = 0;
  int rightSpan = 0;
  bool places = false;  // each hit's HitPlace is wanted
};

// What the search of some lines found: the receiver's block, the hits'
// places when the receiver wants them, and the limit that stopped the
// search, if any (the hits before it are in the block).
struct SearchedBlock {
  std::unique_ptr<HitBlock> hits;
  std::vector<HitPlace> places;
  Status status;
};

// Where the search on the calling thread reports: line is set to the 1-based
// line number in the file before each line, and report yields before each
// line and at each hit. The searches of the workers have none.
struct LineProgress {
  int* line = nullptr;
  Progress* report = nullptr;
};

// Searches every line of file into a new block of receiver and calls the
// block's searched(). Runs on any thread. REQUIRES: compiled was prepared,
// with success, for the expression and the file's spans; padded is this
// thread's scratch line.
SearchedBlock searchLines(CompiledSearch& compiled, const FileSearch& file,
                          const HitReceiver& receiver, std::string& padded,
                          LineProgress progress = {});

}  // namespace velmora
