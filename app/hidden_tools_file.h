// The user's opt-in to the tools that start hidden (the Colligate page and
// the "Create Cluster List(s)" panel): one small file of the per-user data
// folder, beside the four settings files, which it leaves as they are.
// The file holds the line "ShowHiddenTools=1" or "ShowHiddenTools=0".
#pragma once

#include <QString>

#include "velmora/status.h"

namespace velmora {

inline constexpr const char* kHiddenToolsFileName = "hidden_tools.ini";

// True only when the file says "1"; a missing or unreadable file, or any
// other content, keeps the tools hidden.
bool readHiddenToolsShown(const QString& programFolder);
// Writes the choice through a temporary file, so that a failed write keeps
// the old choice.
Status writeHiddenToolsShown(const QString& programFolder, bool shown);

}  // namespace velmora
