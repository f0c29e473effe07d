// "Copy Command Line": the velmora-cli command that prints what a result's
// Save writes, put on the clipboard from the context menu of the result.
// The engine builds the command; the pages only say which one, or why none.
#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "shared_state.h"
#include "velmora/commands/command_line.h"

namespace velmora {

// What the entry copies: the arguments after "velmora-cli", or, when the
// result has none that would rebuild its Save, the reason, shown as the
// disabled entry's tooltip.
struct CommandLineOffer {
  std::vector<std::string> arguments;
  QString refusal;
  QString tip;  // the enabled entry's tooltip; empty: the menu's own
};

// The window's corpus as the command line takes it: its folder and checked
// files, data type, separators and code page. refusal is set when the
// command line cannot say it (tagged data with no separator checked).
CorpusArguments windowCorpusArguments(const WindowContext& context, QString& refusal);

// Records in the shared state the search the engine's hits now come from
// (corpus and data type from the window), for a later Change Mode.
void recordSearch(WindowContext& context, const std::string& expression,
                  const ExpressionSettings& form, bool caseSensitive, int leftSpan, int rightSpan);
// The recorded search when the engine's hits are still its own and the
// separators unchanged since; null otherwise.
const SearchRecord* searchOfShownHits(const WindowContext& context);

// Adds "Copy Command Line" to menu; offer is asked each time the menu opens.
// tip: the enabled entry's tooltip, when the command gives less than the
// whole of what Save can write.
QAction* addCopyCommandLine(QMenu* menu, std::function<CommandLineOffer()> offer,
                            const QString& tip = {});

// Gives target a context menu of its own that holds "Copy Command Line".
QMenu* attachCommandLineMenu(QWidget* target, const char* menuName,
                             std::function<CommandLineOffer()> offer, const QString& tip = {});

}  // namespace velmora
