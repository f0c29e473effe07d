// The Keywords page's reference, remembered between runs: one small file of
// the per-user data folder, beside the other settings files. It holds one
// line, "Folder=PATH" or "List=PATH".
#pragma once

#include <QString>

#include "velmora/status.h"

namespace velmora {

inline constexpr const char* kKeywordReferenceFileName = "keywords_reference.ini";

struct KeywordReference {
  QString path;         // empty: none chosen
  bool isList = false;  // a frequency-list file rather than a corpus folder
};

// A missing, unreadable or malformed file gives no reference.
KeywordReference readKeywordReference(const QString& programFolder);
// Writes through a temporary file, so that a failed write keeps the old one.
Status writeKeywordReference(const QString& programFolder, const KeywordReference& reference);

}  // namespace velmora
