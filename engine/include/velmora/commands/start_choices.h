// What the window chooses again when it starts: the last corpus folder and
// its filter (unless the user turned that off) and the tag set that explains
// tags. One small file of the per-user data folder, beside the four settings
// files, which it leaves as they are. Each line is KEY=VALUE, ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "velmora/status.h"

namespace velmora {

inline constexpr std::string_view kStartChoicesFileName = "start_choices.ini";

// The tag sets the window offers. kAutomatic takes the data folder's
// "Tagset.ini" when it holds a line, else the shipped set that describes
// the most tags of the chosen corpus.
enum class TagSetChoice { kAutomatic, kDataFolder, kPennTreebank, kClawsC5, kClawsC7, kUserFile };

struct StartChoices {
  bool reopenLastCorpus = true;                    // Default: on
  std::string folder;                              // Default: none; path bytes
  std::string filter;                              // Default: none; UTF-8
  TagSetChoice tagSet = TagSetChoice::kAutomatic;  // Default: automatic
  std::string tagSetFile;                          // Default: none; path bytes, for kUserFile
};

// The key a choice is written under, and back; an unknown key reads as
// kAutomatic.
std::string_view tagSetChoiceKey(TagSetChoice choice);
TagSetChoice tagSetChoiceOfKey(std::string_view key);

// A missing file gives the defaults and no error; lines it does not know
// are passed over. A file that cannot be read gives its error and the
// defaults.
Status readStartChoices(const std::string& path, StartChoices& choices);

// Replaces the file through a temporary one, so that a failed write keeps
// the old choices. A folder, filter or file name holding a line end is
// written empty: it could not be read back as one line.
Status writeStartChoices(const std::string& path, const StartChoices& choices);

}  // namespace velmora
