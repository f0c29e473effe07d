/*
 * Adds one action to a pane and to its context menu, and when triggered goes from the caret line
 * to its display record, from there to the hit, and hands that to the file view window. The
 * shortcut can fire without the menu having been opened, so showInFile checks for itself that
 * there are files, a record and a hit.
 */
#include "pane_file_view.h"

#include "widget_names.h"

namespace velmora {

PaneFileView::PaneFileView(WindowContext& context, ResultPane* pane,
                           const PaneConcordance* concordance, QMenu* menu)
    : QObject(pane), m_context(context), m_pane(pane), m_concordance(concordance) {
  m_action = named(new QAction(tr("Show in File"), pane), "itmShowInFile");
  // Keys reach the pane while it has the focus only: Enter stays the pages'.
  m_action->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  m_action->setShortcutContext(Qt::WidgetShortcut);
  pane->addAction(m_action);
  connect(m_action, &QAction::triggered, this, &PaneFileView::showInFile);
  if (menu == nullptr) {
    menu = named(new QMenu(pane), "popMenuPaneFile", tr("Result line actions"));
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, menu,
            [pane, menu](const QPoint& at) { menu->popup(pane->viewport()->mapToGlobal(at)); });
  }
  // In an empty menu value(0) is null, and insertAction then appends, so a new menu and a filled
  // one take the same path.
  menu->insertAction(menu->actions().value(0), m_action);
  // The separator goes before the entry that used to be first, now at index 1; a menu with this
  // action alone gets none.
  if (menu->actions().size() > 1) {
    menu->insertSeparator(menu->actions().value(1));
  }
  connect(menu, &QMenu::aboutToShow, this,
          [this] { m_action->setEnabled(m_concordance->files != nullptr); });
}

void PaneFileView::showInFile() {
  // Pane line k + 1 shows record k; a stale record reads no hit.
  const int record = m_pane->caretLine() - 1;
  const DisplayRecords& rows = m_concordance->rows();
  if (record < 0 || static_cast<std::size_t>(record) >= rows.size() || !m_concordance->files) {
    return;
  }
  const int32_t hit = rows[static_cast<std::size_t>(record)].HitIndex;
  // The sign is tested before the cast, since -1 would become a huge index.
  if (hit < 0 || static_cast<std::size_t>(hit) >= m_concordance->sourceHits.size()) {
    return;
  }
  if (m_window == nullptr) {
    m_window =
        named(new FileViewWindow(m_context, m_pane->window()), "frmFileView", tr("Show in File"));
  }
  m_window->showHit(*m_concordance, static_cast<std::size_t>(hit));
}

}  // namespace velmora
