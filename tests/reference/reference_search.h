// A literal transcription of the search, step by step, on the same
// expression wrapper. The production engine may be as clever as it likes;
// it must give exactly these hits and slots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/status.h"
#include "velmora/tokens.h"

namespace velmora::reference {

struct ReferenceResult {
  TArrResultStr hits;
  TWordMatrix matrix;
  Status status;
};

// Searches the lines of one file, as read, named fileName.
ReferenceResult referenceSearch(const std::vector<std::string>& lines, const std::string& fileName,
                                const std::string& separator, std::string_view expr,
                                bool caseSensitive, int leftSpan, int rightSpan, bool buildMatrix);

}  // namespace velmora::reference
