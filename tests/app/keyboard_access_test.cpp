// The window as a keyboard and a screen reader reach it: Enter in the
// highlight boxes from real key events, the page keys and the tab bar's
// accessibility actions that never reach a hidden page, the save dialogs'
// folder, the labels and colour boxes named by what they show, and the
// Count page's detail area before its first drill-down.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "color_box.h"
#include "control_descriptions.h"
#include "highlight_bar.h"
#include "offscreen_main.h"
#include "qt_prompts.h"
#include "query_window.h"

using velmora::testing::QueryWindow;

namespace {

// Answers with the current page's object name, such as "tsCount", so the tests depend neither on
// tab texts nor on tab indexes, which count hidden tabs too.
QString shownPage(QueryWindow& w) {
  return w.window().pages()->currentWidget()->objectName();
}

// Stops the whole run when an object has no interface, so callers may use the result without a
// null check. Qt keeps ownership of the interface; callers must not delete it.
QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (face == nullptr) {
    qFatal("no accessible interface");
  }
  return face;
}

// Needs an open corpus in which the expression has at least one hit, since row 0 is selected
// without a check. The drill-down calls the page's double-click handler directly, so it does not
// depend on where the row lies on screen.
void countAndDrillDown(QueryWindow& w, const QString& expression) {
  w.window().pages()->setCurrentWidget(w.window().countPage());
  w.combo("cbxInputStrN")->setEditText(expression);
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  auto* list = w.find<QTableView>("lsvCountResult");
  list->selectRow(0);
  w.window().countPage()->lsvCountResultDblClick();
  // Lets posted events run, so that callers read labels and geometry after the drill-down has
  // settled.
  QApplication::processEvents();
}

}  // namespace

// QtTest finds the tests through the meta-object: a new test must be a private slot, and a slot
// ending in _data supplies the rows for the slot of the same name. As Q_OBJECT stands in a .cpp,
// the .moc include at the end is needed too.
class KeyboardAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void enterInTheFindBoxesHighlights();
  void pageKeysStepOverHiddenPages_data();
  void pageKeysStepOverHiddenPages();
  void accessibilityPressNeverShowsAHiddenPage();
  void saveDialogsOpenWhereTheLastSaveWent();
  void realSaveDialogOpensInTheFolderGiven();
  void changingLabelsAreNamedByTheirText();
  void colourBoxIsNamedByItsColour();
  void countDetailAreaBeforeTheFirstDrillDown();
};

void KeyboardAccessTest::enterInTheFindBoxesHighlights() {
  // Typed into the focused box (the combo box, not its line edit) and
  // Enter, as the window's event loop delivers a user's keys.
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  w.typeInto(w.combo("cbxQSearch"), "cat");
  w.pressEnter();
  QVERIFY2(w.label("lblInfo")->text().contains("Mark hit(s): 3"),
           qPrintable(w.label("lblInfo")->text()));

  // The Count page has its own highlight box and info label, so the same keys are tried there
  // again, after a drill-down has given that page a detail to mark.
  countAndDrillDown(w, "cat_NN1");
  w.typeInto(w.combo("cbxQSearchN"), "cat");
  w.pressEnter();
  // The two checks together ask that the label still begins with its hit count once the mark count
  // is in it.
  QVERIFY2(w.label("lblInfoN2")->text().startsWith("Hit(s): "),
           qPrintable(w.label("lblInfoN2")->text()));
  QVERIFY(w.label("lblInfoN2")->text().contains("Mark hit(s): "));
}

void KeyboardAccessTest::pageKeysStepOverHiddenPages_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QStringList>("pages");
  // The walk starts on tsCount, so the first press already wraps to tsAbout. The fifth press is
  // back on tsCount and the sixth wraps again. tsColligate is in neither list because its tab is
  // hidden.
  const QStringList forward = {"tsAbout", "tsKeywords", "tsSettings",
                               "tsQuery", "tsCount",    "tsAbout"};
  // Backward from tsCount the wrap comes at the fifth press, from tsAbout to tsCount.
  const QStringList backward = {"tsQuery", "tsSettings", "tsKeywords",
                                "tsAbout", "tsCount",    "tsQuery"};
  QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << forward;
  QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << forward;
  // Shift+Tab can reach a widget as Key_Backtab or as Key_Tab with the Shift modifier, so each
  // form has a row with the same expected pages.
  QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab)
                                  << int(Qt::ControlModifier | Qt::ShiftModifier) << backward;
  QTest::newRow("Ctrl+Shift+Tab as Tab")
      << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << backward;
  QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << backward;
}

void KeyboardAccessTest::pageKeysStepOverHiddenPages() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QStringList, pages);
  QueryWindow w;
  w.openSampleCorpus();  // the command pages, the hidden Colligate page too, are enabled
  w.window().pages()->setCurrentWidget(w.window().countPage());
  // Puts the focus inside the page, so the first key has to work from an input box and not just
  // from the tab bar.
  w.combo("cbxInputStrN")->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QStringList visited;
  for (int i = 0; i < pages.size(); ++i) {
    // The focus widget is asked for again at each press, because a page change can move the focus
    // off the page just left.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    visited.push_back(shownPage(w));
  }
  QCOMPARE(visited, pages);
}

void KeyboardAccessTest::accessibilityPressNeverShowsAHiddenPage() {
  QueryWindow w;
  w.openSampleCorpus();
  QTabWidget* tabs = w.window().pages();
  QAccessibleInterface* bar = accessible(tabs->tabBar());
  QStringList pressed;
  // A child may be missing or offer no press action, and is then skipped. A press that changes no
  // page still records the page shown, so pressed can hold a name twice; the check below asks only
  // whether tsAbout is among them.
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* tab = bar->child(i);
    QAccessibleActionInterface* actions = tab != nullptr ? tab->actionInterface() : nullptr;
    if (actions == nullptr ||
        !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
      continue;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    QVERIFY2(tabs->isTabVisible(tabs->currentIndex()), qPrintable(tab->text(QAccessible::Name)));
    // The bar and the page area must move together, or the selected tab would stand over another
    // page's content.
    QCOMPARE(tabs->tabBar()->currentIndex(), tabs->currentIndex());
    pressed.push_back(shownPage(w));
  }
  QVERIFY(pressed.contains("tsAbout"));  // the visible tabs still answer

  // From code too; once shown, the page is reachable.
  tabs->setCurrentWidget(w.window().countPage());
  // Asking for the hidden page must leave the page chosen just before, tsCount, in place.
  tabs->setCurrentWidget(w.window().colligatePage());
  QCOMPARE(shownPage(w), QString("tsCount"));
  tabs->setTabVisible(tabs->indexOf(w.window().colligatePage()), true);
  QTest::keyClick(w.combo("cbxInputStrN"), Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(shownPage(w), QString("tsColligate"));
}

// Each answer shows its effect in the next dialog's start folder. Cancelling keeps the home
// folder, saving in first moves there, the failed save stays in first, and saving in second moves
// there: home, home, first, first, second.
void KeyboardAccessTest::saveDialogsOpenWhereTheLastSaveWent() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  QTemporaryDir out;
  QVERIFY(QDir(out.path()).mkpath("first"));
  QVERIFY(QDir(out.path()).mkpath("second"));
  auto save = [&w](const char* button) { QTest::mouseClick(w.button(button), Qt::LeftButton); };

  w.prompts().saveAnswers.push_back({});  // cancelled: the folder stays
  save("btnSave");
  w.prompts().saveAnswers.push_back({out.path() + "/first/hits.txt", 0});
  save("btnSave");
  w.prompts().saveAnswers.push_back({out.path() + "/no such folder/hits.txt", 0});  // fails
  save("btnSave");
  w.window().pages()->setCurrentWidget(w.window().countPage());
  w.combo("cbxInputStrN")->setEditText("cat_NN1");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  // This dialog belongs to the Count page yet must start in first, where the Query page saved, so
  // the two pages share one remembered folder.
  w.prompts().saveAnswers.push_back({out.path() + "/second/patterns.txt", 0});
  save("btnSaveN");
  // Cancelled on purpose: this dialog is opened only to record where the save into second left the
  // start folder.
  w.prompts().saveAnswers.push_back({});
  save("btnSaveN");
  const QString first = QDir(out.path() + "/first").absolutePath();
  QCOMPARE(w.prompts().saveStarts, QStringList({QDir::homePath(), QDir::homePath(), first, first,
                                                QDir(out.path() + "/second").absolutePath()}));
}

void KeyboardAccessTest::realSaveDialogOpensInTheFolderGiven() {
  QTemporaryDir folder;
  QString opened;
  // chooseSaveFile does not return while its dialog is open, so the look inside is queued
  // beforehand. The timer fires in the dialog's own event loop, notes the folder and rejects the
  // dialog, which lets the call return with an empty path.
  QTimer::singleShot(0, [&opened] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      opened = dialog->directory().absolutePath();
      dialog->reject();
    }
  });
  velmora::QtPrompts prompts;
  const auto choice =
      prompts.chooseSaveFile(nullptr, "Save file", folder.path(), {"Plain Text Format (*.txt)"});
  QVERIFY(choice.path.isEmpty());
  QCOMPARE(opened, QDir(folder.path()).absolutePath());
}

void KeyboardAccessTest::changingLabelsAreNamedByTheirText() {
  QueryWindow w;
  w.openCorpus({{"a.txt", "the_AT cat_NN1\r\n"}});
  w.query("cat_NN1");
  countAndDrillDown(w, "cat_NN1");
  w.combo("cbxQSearchN")->setEditText("cat");
  QTest::mouseClick(w.button("btnHighlightN"), Qt::LeftButton);
  for (const char* name : {"lblDir", "lblFileInfo", "lblInfo", "lblInfoN1", "lblInfoN2"}) {
    QLabel* label = w.label(name);
    // Without this check an empty name would match an empty label and the comparison below would
    // prove nothing.
    QVERIFY2(!label->text().isEmpty(), name);
    QAccessibleInterface* face = accessible(label);
    QCOMPARE(face->text(QAccessible::Name), label->text());
    // The fixed explanation of the control stays available as the description, while the name
    // carries the changing text.
    QCOMPARE(face->text(QAccessible::Description), velmora::controlDescription(name));
  }
  // The name follows the text, markup-like or not.
  QLabel* hits = w.label("lblInfo");
  // QLabel would take this string for rich text, yet the name must keep the tags and the ampersand
  // exactly as set.
  hits->setText("<b>a & b</b>");
  QCOMPARE(accessible(hits)->text(QAccessible::Name), QString("<b>a & b</b>"));
}

void KeyboardAccessTest::colourBoxIsNamedByItsColour() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");
  auto* box = w.find<velmora::ColorBox>("ccbxQColor");
  QCOMPARE(accessible(box)->text(QAccessible::Name), QString("red"));
  QCOMPARE(accessible(box)->text(QAccessible::Description),
           QString("The colour of the next marks."));
  w.combo("cbxQSearch")->setEditText("cat");
  QTest::mouseClick(w.button("btnHighlight"), Qt::LeftButton);  // steps to the next colour
  QCOMPARE(accessible(box)->text(QAccessible::Name), QString("lime"));
}

void KeyboardAccessTest::countDetailAreaBeforeTheFirstDrillDown() {
  QueryWindow w;
  w.openSampleCorpus();
  w.window().pages()->setCurrentWidget(w.window().countPage());
  w.combo("cbxInputStrN")->setEditText("cat_NN1");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  QApplication::processEvents();

  // No empty band between the highlight bar and the pane.
  QWidget* bar = w.widget("plQSearchN");
  QWidget* pane = w.widget("rdtDetail");
  // Both edges are mapped to the window so that they can be subtracted. With the bar's bottom at
  // 300 and the pane's top at 312 the gap is 12, which a layout spacing of 6 just allows.
  const int gap = pane->mapTo(&w.window(), QPoint(0, 0)).y() -
                  bar->mapTo(&w.window(), QPoint(0, bar->height())).y();
  QVERIFY2(gap <= 2 * pane->parentWidget()->layout()->spacing(), qPrintable(QString::number(gap)));

  // The timing line is drawn as it is once the panel is enabled.
  auto* status = w.edit("edtInfoN");
  // Two pictures of an empty line would be equal whatever the panel's state, so there must be text
  // to compare.
  QVERIFY(!status->text().isEmpty());
  QVERIFY(!w.widget("plResult2")->isEnabled());
  // The line is grabbed once with its panel disabled and once enabled; equal images mean that the
  // disabled state does not change how it is drawn.
  const QImage waiting = status->grab().toImage();
  w.widget("plResult2")->setEnabled(true);
  const QImage enabled = status->grab().toImage();
  w.widget("plResult2")->setEnabled(false);
  QCOMPARE(waiting, enabled);
}

VELMORA_QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
