/*
 * Ties a shown result to the command that would rebuild it. windowCorpusArguments reads the corpus
 * controls, recordSearch stores those arguments with the search and two marks of the current
 * state, and searchOfShownHits hands the record back only while both marks still match. The menu
 * functions work apart from this: they ask a page's offer callback when the menu opens and copy
 * that same offer on a click.
 */
#include "command_line_menu.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>

#include "qt_text.h"
#include "settings_page.h"
#include "velmora/code_page.h"
#include "widget_names.h"

namespace velmora {

// Returns the arguments even when it refuses and leaves refusal untouched otherwise, so the caller
// passes an empty string and tests it afterwards.
CorpusArguments windowCorpusArguments(const WindowContext& context, QString& refusal) {
  const CorpusPanel* panel = context.settings->corpus();
  CorpusArguments corpus = corpusArgumentsOf(toPathBytes(panel->folder()), panel->files());
  corpus.raw = context.settings->isRaw();
  for (const SeparatorEntry& entry : context.settings->separatorEntries()) {
    if (entry.checked) {
      corpus.separators.push_back(entry.text);
    }
  }
  if (!corpus.raw && corpus.separators.empty()) {
    refusal = QCoreApplication::translate(
        "CommandLine", "No separator is checked: the command line has no way to say so.");
  }
  corpus.encoding = activeCodePage() == CodePage::Gbk ? "gbk" : "utf-8";
  return corpus;
}

void recordSearch(WindowContext& context, const std::string& expression,
                  const ExpressionSettings& form, bool caseSensitive, int leftSpan, int rightSpan) {
  // The generation is read here, so the call belongs after the search has put its hits in the
  // engine; if the generation moved on afterwards, searchOfShownHits would return null.
  SearchRecord record{.valid = true,
                      .arguments = {.expression = expression,
                                    .form = form,
                                    .caseSensitive = caseSensitive,
                                    .leftSpan = leftSpan,
                                    .rightSpan = rightSpan},
                      .separatorClass = context.state.SeparatorClass,
                      .generation = context.state.SearchEngine->hitsGeneration()};
  record.arguments.corpus = windowCorpusArguments(context, record.refusal);
  context.state.LastSearch = std::move(record);
}

// The pointer leads into the shared state, where the next recordSearch overwrites the record in
// place. A record returned here can still carry a refusal.
const SearchRecord* searchOfShownHits(const WindowContext& context) {
  const SearchRecord& record = context.state.LastSearch;
  const bool holds = record.valid &&
                     record.generation == context.state.SearchEngine->hitsGeneration() &&
                     record.separatorClass == context.state.SeparatorClass;
  return holds ? &record : nullptr;
}

QAction* addCopyCommandLine(QMenu* menu, std::function<CommandLineOffer()> offer,
                            const QString& tip) {
  QAction* action =
      named(menu->addAction(QCoreApplication::translate("CommandLine", "Copy Command Line")),
            "itmCopyCommandLine");
  menu->setToolTipsVisible(true);
  const QString usableTip =
      !tip.isEmpty()
          ? tip
          : QCoreApplication::translate(
                "CommandLine", "Copy the velmora-cli command that prints what Save writes");
  // Shared by the two handlers, which outlive this function. Opening the menu fills it and a click
  // copies from it, so the copied command is the one the enabled state and tooltip were decided
  // on, even if the page has changed since.
  auto current = std::make_shared<CommandLineOffer>();
  QObject::connect(menu, &QMenu::aboutToShow, action, [action, offer, current, usableTip] {
    *current = offer();
    const bool usable = current->refusal.isEmpty() && !current->arguments.empty();
    action->setEnabled(usable);
    action->setToolTip(!usable                  ? current->refusal
                       : current->tip.isEmpty() ? usableTip
                                                : current->tip);
  });
  QObject::connect(action, &QAction::triggered, action, [current] {
    // Text the clipboard can hold: bytes that are not text in the active
    // code page are written by printf in the command itself.
    const bool utf8 = activeCodePage() == CodePage::Utf8;
    QApplication::clipboard()->setText(
        QString::fromUtf8(shellCommandText(current->arguments, utf8)));
  });
  return action;
}

QMenu* attachCommandLineMenu(QWidget* target, const char* menuName,
                             std::function<CommandLineOffer()> offer, const QString& tip) {
  auto* menu = named(new QMenu(target), menuName,
                     QCoreApplication::translate("CommandLine", "Result actions"));
  addCopyCommandLine(menu, std::move(offer), tip);
  // Without this policy Qt does not emit customContextMenuRequested.
  target->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area gives the point in its viewport's coordinates.
  auto* area = qobject_cast<QAbstractScrollArea*>(target);
  QWidget* surface = area != nullptr ? area->viewport() : target;
  // popup() returns at once, and showing the menu emits aboutToShow, which asks for a fresh offer.
  QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                   [surface, menu](const QPoint& at) { menu->popup(surface->mapToGlobal(at)); });
  return menu;
}

}  // namespace velmora
