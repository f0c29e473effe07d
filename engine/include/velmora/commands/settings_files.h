// The four small files of the program folder: the query history, the stop
// list of the frequency lists, the tag set that explains tags and the
// rich-text template of the Query pane. This unit knows their names, their
// content rules and what a missing file means; the window only decides when.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/status.h"
#include "velmora/string_list.h"

namespace velmora {

inline constexpr std::string_view kQueryHistoryFileName = "query_history.ini";
inline constexpr std::string_view kStopListFileName = "stoplist.ini";
inline constexpr std::string_view kTagSetFileName = "Tagset.ini";
inline constexpr std::string_view kTemplateFileName = "template.ini";

// A character class that drops every counted entry holding one of the marks
// , . ? ! ; : " and '.
inline constexpr std::string_view kDefaultStopList = "[,.?!;:\"']";

// folder + "/" + name (no second "/" when folder already ends in one).
std::string settingsFilePath(std::string_view folder, std::string_view name);

bool fileExists(const std::string& path);

// The rule of the shared expression history: the trimmed expression is
// appended unless an entry equals it with ASCII letter case ignored, so the
// list keeps every expression once, at the place of its first use. A blank
// expression is never added. Returns true when the list grew.
bool addToHistory(std::vector<std::string>& history, std::string_view expression);

// One expression per line, oldest first, every line kept as it stands. A
// missing file is no error: the history is then empty.
Status readQueryHistory(const std::string& path, std::vector<std::string>& history);

// Replaces the file by the entries, each followed by CR LF (in UTF-8 after
// a byte-order mark when the first entry starts with one, so that it reads
// back whole). A failed write leaves the old file as it was.
Status writeQueryHistory(const std::string& path, const std::vector<std::string>& history);

// Writes the default stop list when the file does not exist; an existing
// file, whatever it holds, is left alone. created (optional) tells which.
Status ensureStopList(const std::string& path, bool* created = nullptr);

// The stop expression: the file's lines joined by CR LF, trimmed. Reading
// a missing file is an error here: the frequency-list run needs it.
Status readStopList(const std::string& path, std::string& expression);

// The tag set list: names before the first TAB, compared ignoring ASCII
// case; when a name occurs on several lines the last one counts; a line
// without a TAB names nothing.
THashedStringList makeTagSetList();

// Replaces the content of tagSet by the lines of the file. A missing file
// is no error and leaves the list empty.
Status loadTagSet(const std::string& path, THashedStringList& tagSet);

// The description of a tag, trimmed; empty when the tag set has none.
std::string tagDescription(const THashedStringList& tagSet, std::string_view tag);

// The message for a program folder that refuses the history:
// "FOLDER/ is not writable!"
std::string notWritableMessage(std::string_view folder);

}  // namespace velmora
