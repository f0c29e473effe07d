/*
 * Prepares a QueryWindow for running commands, then switches it between their pages.
 * openCommandPages comes first, since it loads the corpus.
 */
#include "command_pages.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace velmora::testing {

void openCommandPages(QueryWindow& w) {
  w.openSampleCorpus();
  w.window().pages()->setCurrentWidget(w.window().settingsPage());
  QCheckBox* tools = w.check("crbxShowHiddenTools");
  // Clicks 8 pixels from the left edge at half height, where a left-to-right check box draws its
  // indicator.
  QTest::mouseClick(tools, Qt::LeftButton, {}, QPoint(8, tools->height() / 2));
  w.combo("cbxLeftSpan")->setCurrentIndex(1);
  w.combo("cbxRightSpan")->setCurrentIndex(1);
}

void showCommandPage(QueryWindow& w, const CommandPage& page) {
  w.window().pages()->setCurrentWidget(w.widget(page.page));
  w.window().activateWindow();
  w.combo(page.box)->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

}  // namespace velmora::testing
