// A literal transcription of the frequency-list run: plain string lists,
// Raw restored from Backup after every list, each list file written line by
// line and renamed. The engine's run must write the same files, byte for
// byte.
#pragma once

#include <string>
#include <vector>

#include "velmora/commands/freq_list.h"

namespace velmora::reference {

// Writes the list files of settings into outputFolder; returns their paths
// in order, or an error text in error.
std::vector<std::string> referenceFrequencyLists(const FreqListSettings& settings,
                                                 const std::string& outputFolder,
                                                 std::string& error);

}  // namespace velmora::reference
