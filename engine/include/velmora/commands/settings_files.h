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

// What the window found of a settings file when it was first shown. A file
// that could not be read is never written over: writing it would put this
// run's defaults or history in place of content nobody has seen.
enum class SettingsFileState {
  kMissing,     // not there: it may be created
  kPresent,     // there; read when it is one the window reads
  kUnreadable,  // there, or the system cannot tell, and not read
};

// kMissing only when the system says nothing is there (no such file, or a
// folder on the way is a plain file). For kUnreadable, status (optional)
// gets the reason: Cannot open file "PATH". REASON
SettingsFileState probeSettingsFile(const std::string& path, Status* status = nullptr);

// A settings file written only when missing (with initial), then read:
// content gets its bytes, and state what was found before any write. A
// file that is there but cannot be read is left alone: state kUnreadable,
// and the error says why.
Status readOrCreateSettingsFile(const std::string& path, std::string_view initial,
                                std::string& content, SettingsFileState& state);

// The message for a settings file that could not be read at start: the
// failure, then a line saying the file is kept as it is.
std::string keptUnreadableMessage(const Status& failure, std::string_view fileName);

// The rule of the shared expression history: the trimmed expression is
// appended unless an entry equals it with ASCII letter case ignored (other
// letters count as they are spelled), so the list keeps every expression
// once, at the place of its first use. A blank expression is never added,
// and the list has no length limit. Returns true when the list grew.
bool addToHistory(std::vector<std::string>& history, std::string_view expression);

// The history file as the window read it when first shown.
struct QueryHistoryFile {
  // One entry per line, oldest first: bytes of the active code page, each
  // kept exactly as it stands in the file (only a byte-order mark at the
  // start of the file is skipped, and only once).
  std::vector<std::string> entries;
  SettingsFileState state = SettingsFileState::kMissing;
  bool byteOrderMark = false;  // the file began with one (UTF-8 code page)
};

// Reads the history file. A missing file is no error: no entries. A file
// that cannot be read gives the error and the state kUnreadable.
Status loadQueryHistory(const std::string& path, QueryHistoryFile& file);

// The entries of the history file; see loadQueryHistory.
Status readQueryHistory(const std::string& path, std::vector<std::string>& history);

// Replaces the file by the entries, each followed by CR LF. In the UTF-8
// code page a byte-order mark comes first when byteOrderMark is set or the
// first entry starts with one, so that reading gives the entries back. A
// failed write leaves the old file as it was.
Status writeQueryHistory(const std::string& path, const std::vector<std::string>& history,
                         bool byteOrderMark = false);

// The history at close: the file is written only when it was missing, or
// was read and held other entries; a file that could not be read is left
// alone. After a write, file holds the entries written. written (optional)
// tells whether the file was written.
Status saveQueryHistory(const std::string& path, QueryHistoryFile& file,
                        const std::vector<std::string>& history, bool* written = nullptr);

// Writes the default stop list when the file is missing; an existing file,
// whatever it holds, is left alone, and one whose presence the system cannot
// tell is an error. created (optional) tells whether it was written.
Status ensureStopList(const std::string& path, bool* created = nullptr);

// The stop expression: the file's lines joined by CR LF, trimmed. Reading
// a missing file is an error here: the frequency-list run needs it.
Status readStopList(const std::string& path, std::string& expression);

// The tag set list: names before the first TAB, compared ignoring ASCII
// case; when a name occurs on several lines the last one counts; a line
// without a TAB names nothing.
THashedStringList makeTagSetList();

// Replaces the content of tagSet by the lines of the file. A missing file
// is no error and leaves the list empty; the file is never written.
Status loadTagSet(const std::string& path, THashedStringList& tagSet);

// The description of a tag, trimmed; empty when the tag set has none.
std::string tagDescription(const THashedStringList& tagSet, std::string_view tag);

// The message for a program folder that refuses the history:
// "FOLDER/ is not writable!"
std::string notWritableMessage(std::string_view folder);

// Whether the text of the hidden tools' opt-in file says "ShowHiddenTools=1"
// (after a UTF-8 byte-order mark, which an editor may have added); any
// other content keeps the tools hidden.
bool hiddenToolsShownIn(std::string_view content);

}  // namespace velmora
