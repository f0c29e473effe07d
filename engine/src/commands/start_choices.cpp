/*
 * Keeps the start choices as "key=value" lines in a text file. Reading starts from the defaults
 * and overrides them line by line; writing puts out the five known keys afresh, so other lines of
 * an older file are lost. Both directions share the key constants and the kTagSetKeys table, which
 * keeps them in step.
 */
#include "velmora/commands/start_choices.h"

#include <array>
#include <utility>

#include "velmora/commands/settings_files.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

namespace {

constexpr std::string_view kReopenKey = "ReopenLastCorpus";
constexpr std::string_view kFolderKey = "Folder";
constexpr std::string_view kFilterKey = "Filter";
constexpr std::string_view kTagSetKey = "TagSet";
constexpr std::string_view kTagSetFileKey = "TagSetFile";

// These words are stored in the file: if one is changed, files written with the old word read back
// as kAutomatic. The first row also serves as the fallback of tagSetChoiceKey.
constexpr std::array<std::pair<TagSetChoice, std::string_view>, 6> kTagSetKeys{{
    {TagSetChoice::kAutomatic, "automatic"},
    {TagSetChoice::kDataFolder, "data-folder"},
    {TagSetChoice::kPennTreebank, "penn-treebank"},
    {TagSetChoice::kClawsC5, "claws-c5"},
    {TagSetChoice::kClawsC7, "claws-c7"},
    {TagSetChoice::kUserFile, "file"},
}};

// A value with a line break is dropped whole, since its second line would be read back as a
// setting of its own.
std::string oneLine(const std::string& value) {
  return value.find_first_of("\r\n") == std::string::npos ? value : std::string();
}

}  // namespace

std::string_view tagSetChoiceKey(TagSetChoice choice) {
  for (const auto& [known, key] : kTagSetKeys) {
    if (known == choice) {
      return key;
    }
  }
  return kTagSetKeys.front().second;
}

TagSetChoice tagSetChoiceOfKey(std::string_view key) {
  for (const auto& [choice, known] : kTagSetKeys) {
    if (known == key) {
      return choice;
    }
  }
  return TagSetChoice::kAutomatic;
}

// Only a missing file means defaults with success; an unreadable one goes on to readFile, whose
// error is returned. If a key is repeated, its last line wins.
Status readStartChoices(const std::string& path, StartChoices& choices) {
  choices = StartChoices();
  if (probeSettingsFile(path) == SettingsFileState::kMissing) {
    return Status::ok();
  }
  std::string content;
  Status status = readFile(path, content);
  if (!status.isOk()) {
    return status;
  }
  for (const std::string_view line : splitLines(content)) {
    // Only the first '=' splits, so "Filter=a=b" gives the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    const std::string_view key = trimView(line.substr(0, equals));
    // Paths and filters keep their own blanks: only the line end is gone.
    const std::string_view value = line.substr(equals + 1);
    if (key == kReopenKey) {
      // Anything but 0 means yes, even an empty value.
      choices.reopenLastCorpus = trimView(value) != "0";
    } else if (key == kFolderKey) {
      choices.folder = std::string(value);
    } else if (key == kFilterKey) {
      choices.filter = std::string(value);
    } else if (key == kTagSetKey) {
      choices.tagSet = tagSetChoiceOfKey(trimView(value));
    } else if (key == kTagSetFileKey) {
      choices.tagSetFile = std::string(value);
    }
  }
  return Status::ok();
}

Status writeStartChoices(const std::string& path, const StartChoices& choices) {
  std::string content;
  auto put = [&content](std::string_view key, std::string_view value) {
    content.append(key).append("=").append(value).append("\r\n");
  };
  put(kReopenKey, choices.reopenLastCorpus ? "1" : "0");
  put(kFolderKey, oneLine(choices.folder));
  put(kFilterKey, oneLine(choices.filter));
  put(kTagSetKey, tagSetChoiceKey(choices.tagSet));
  put(kTagSetFileKey, oneLine(choices.tagSetFile));
  return writeFileAtomically(path, content);
}

}  // namespace velmora
