// What the window's pages share: the long-lived objects the window creates
// and frees, the state every command reads, and the way to the dialogs.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "prompts.h"
#include "velmora/commands/command_line.h"
#include "velmora/progress.h"
#include "velmora/query.h"
#include "velmora/stat.h"
#include "velmora/string_list.h"

class QTimer;
class QWidget;

namespace velmora {

class SessionLog;
class SettingsPage;

// The search whose hits SearchEngine holds, as a command line repeats it,
// for a page that shows them anew unsearched (Change Mode).
struct SearchRecord {
  bool valid = false;  // Default: no search yet
  SearchArguments arguments;
  QString refusal;               // why no command line can say it; empty: one can
  std::string separatorClass;    // the SeparatorClass it searched with
  std::uint64_t generation = 0;  // SearchEngine's hitsGeneration after it
};

struct SharedState {
  std::unique_ptr<TQuery> SearchEngine;  // Query and Count pages
  SearchRecord LastSearch;               // of SearchEngine's hits
  std::unique_ptr<TQuery> NodeEngine;    // Colligate page and its details
  std::unique_ptr<TStat> CollocateStats;
  std::unique_ptr<THashedStringList> TagSetList;  // "Tagset.ini"; TAB between tag and text
  // Where TagSetList comes from, named on its own line under every hint;
  // empty for the data folder's "Tagset.ini", whose hints stay as they are.
  std::string TagSetSource;

  std::string SeparatorClass;   // "[_]" and the like; empty: raw text
  int CheckedFileCount = 0;     // checked items of the corpus file list
  int ProgressLine = 0;         // the line the search engine is at, read by Timer1
  bool ListTypeChosen = false;  // a frequency-list type is checked
};

struct WindowContext {
  Prompts& prompts;
  SharedState& state;
  QString programFolder;      // the four settings files and "Frequency Lists" live here
  YieldFn yield;              // lets the window repaint during long loops
  QWidget* window = nullptr;  // parent of every dialog
  QString lastSaveFolder;     // where the last save went; empty before the first one
  // Set by the window before it builds the pages that read them, so a page
  // never finds them null: the settings every command reads (corpus, spans,
  // style) and Timer1, which copies ProgressLine into the search gauges
  // while a search runs. The Settings page itself is built first.
  SettingsPage* settings = nullptr;
  QTimer* progressTimer = nullptr;
  SessionLog* session = nullptr;  // the record of the results saved; none in some tests
};

}  // namespace velmora
