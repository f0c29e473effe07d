// Saving through the save dialog: the dialog with its file types, the
// overwrite question, the write, the error report and the folder opened
// afterwards, with the main window disabled throughout and enabled again on
// every way out. The Query pane, the Count list and the collocate table
// save through it with their own file types and writers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "command_line_menu.h"
#include "result_pane.h"
#include "shared_state.h"
#include "velmora/status.h"

namespace velmora {

inline constexpr const char* kPlainTextFilter = "Plain Text Format (*.txt)";
inline constexpr const char* kRichTextFilter = "Rich Text Format (*.rtf)";

// Writes the chosen file: path exactly as chosen (no extension added) and
// the index of the file type chosen in the dialog.
using SaveWriter = std::function<Status(const QString& path, int filterIndex)>;

// What the session record keeps of a save: the page, and the command line
// that rebuilds the file of the type chosen (none given: no command does).
// A save with no page is not a result and is not recorded.
struct SaveRecord {
  QString page;
  std::function<CommandLineOffer(int filterIndex)> commandLine;
};

// Asks for a file ("Save file"); an existing file is overwritten only after
// Yes to "NAME already exists, do you want to overwrite it?". A failed write
// goes to the window's error report; after a write the file's folder is
// opened, and the file goes into the session record as record says.
// Returns true when the file was written.
bool saveThroughDialog(WindowContext& context, const QStringList& filters, const SaveWriter& write,
                       const SaveRecord& record = {});

// The result pane's Save: plain text (every line followed by CR LF) for the
// first file type, the rich-text document for the second; the file type
// chosen decides, whatever the extension typed.
bool savePane(WindowContext& context, const ResultPane& pane, const SaveRecord& record = {});

}  // namespace velmora
