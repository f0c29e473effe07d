// The window's accessibility tree walked as a screen reader walks it, page
// by page: every control a user can reach has a name, no description is an
// internal name, hidden pages and their tabs are out of the tree, and the
// result panes give their text.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "offscreen_main.h"
#include "query_window.h"
#include "result_pane.h"

using velmora::testing::QueryWindow;

namespace {

bool isControl(const QAccessibleInterface* face) {
  // A listed role counts even when the control can't take focus at the moment; a role outside the
  // list counts only when its state says it is focusable.
  switch (face->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
      return true;
    default:
      return face->state().focusable;
  }
}

// Rows and cells are named by their data; the walk stops at their views.
bool holdsItems(const QAccessibleInterface* face) {
  return face->role() == QAccessible::Table || face->role() == QAccessible::List ||
         face->role() == QAccessible::Tree;
}

QString describe(QAccessibleInterface* face) {
  // An interface may stand for no QObject, so the object is tested first and its name is left
  // empty.
  QString objectName = face->object() != nullptr ? face->object()->objectName() : QString();
  // The name and object name go in through one two-argument arg call, so a control whose name
  // holds "%3" is printed as it stands.
  return QString("%1 '%2' (%3)")
      .arg(int(face->role()))
      .arg(face->text(QAccessible::Name), objectName);
}

// What a screen reader would say wrongly of the shown part of the tree.
void findFaults(QAccessibleInterface* face, QStringList& faults) {
  // Returning here skips the whole subtree, so the controls of a hidden page are not judged.
  if (face->state().invisible) {
    return;
  }
  const QString objectName = face->object() != nullptr ? face->object()->objectName() : QString();
  const QString description = face->text(QAccessible::Description);
  // Trimmed first, so a name made only of spaces counts as missing.
  if (isControl(face) && face->text(QAccessible::Name).trimmed().isEmpty()) {
    faults << "no name: " + describe(face);
  }
  // A description without a space is taken for an identifier: "tsNGram" would fail even on an
  // object of another name. An empty one passes here and is judged below.
  if (!description.isEmpty() && (description == objectName || !description.contains(QChar(' ')))) {
    faults << "description '" + description + "' is no words: " + describe(face);
  }
  // Qt gives its own helper widgets names that begin with "qt_". Those and unnamed objects still
  // need a name when they are controls, but no description.
  const bool ours = !objectName.isEmpty() && !objectName.startsWith("qt_");
  if (ours && isControl(face) && description.isEmpty()) {
    faults << "no description: " + describe(face);
  }
  // Tested after the checks above, so a table or list must itself have a name and description
  // although its items are not walked.
  if (holdsItems(face)) {
    return;
  }
  for (int i = 0; i < face->childCount(); ++i) {
    if (QAccessibleInterface* child = face->child(i)) {
      findFaults(child, faults);
    }
  }
}

// Every interface under face, shown or not, with the objects it stands for.
void collect(QAccessibleInterface* face, QList<QAccessibleInterface*>& all) {
  // Parents come before their children. Unlike findFaults, the walk doesn't stop at invisible
  // interfaces, which lets a test look at the state of hidden pages.
  all << face;
  if (holdsItems(face)) {
    return;
  }
  for (int i = 0; i < face->childCount(); ++i) {
    if (QAccessibleInterface* child = face->child(i)) {
      collect(child, all);
    }
  }
}

QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (face == nullptr) {
    // QVERIFY leaves with a bare return, which a function returning a pointer can't use, so a
    // missing interface ends the process. Qt owns the returned interface; callers must not delete
    // it.
    qFatal("no accessible interface");
  }
  return face;
}

QStringList tabNames(QTabWidget* pages) {
  QStringList names;
  QAccessibleInterface* bar = accessible(pages->tabBar());
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* child = bar->child(i);
    // A tab bar's children also include its scroll buttons, so the role is checked as well as the
    // visibility.
    if (child->role() == QAccessible::PageTab && !child->state().invisible) {
      names << child->text(QAccessible::Name);
    }
  }
  return names;
}

// A page's tab clicked as a user clicks it.
void clickTab(QTabWidget* pages, QWidget* page) {
  QTabBar* bar = pages->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
  // A failure here returns from this helper only; the calling test is marked failed but runs on.
  QCOMPARE(pages->currentWidget(), page);
}

}  // namespace

// Each slot builds its own QueryWindow, so no test depends on what another left open.
class AccessibilityTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPageReadsTrue();
  void hiddenPagesAreOutOfTheTree();
  void theResultPanesGiveTheirText();
};

void AccessibilityTreeTest::everyPageReadsTrue() {
  QueryWindow w;
  w.openSampleCorpus();
  w.query("cat_NN1");  // shows the highlight bar and "Change  Mode"
  QTabWidget* pages = w.window().pages();
  // Only the current page is visible to findFaults, so the walk is repeated after each tab click.
  // The casts give the braced list one element type.
  for (QWidget* page : {static_cast<QWidget*>(w.window().queryPage()), pages->widget(0),
                        static_cast<QWidget*>(w.window().countPage()), pages->widget(5)}) {
    clickTab(pages, page);
    QStringList faults;
    findFaults(accessible(&w.window()), faults);
    QVERIFY2(faults.isEmpty(), qPrintable(page->objectName() + ":\n" + faults.join("\n")));
  }
}

void AccessibilityTreeTest::hiddenPagesAreOutOfTheTree() {
  QueryWindow w;
  QTabWidget* pages = w.window().pages();
  QCOMPARE(tabNames(pages), QStringList({"Settings", "Query", "Count", "About", "Keywords"}));
  QList<QAccessibleInterface*> all;
  collect(accessible(&w.window()), all);
  for (QAccessibleInterface* face : all) {
    const QString name = face->text(QAccessible::Name);
    // Stricter than tabNames: a tab with either name fails here even if it is marked invisible.
    // The page widgets below may be in the tree, but must be invisible.
    QVERIFY2(face->role() != QAccessible::PageTab || (name != "Colligate" && name != "N-Gram"),
             qPrintable(name));
    for (const char* hidden : {"tsColligate", "tsNGram"}) {
      if (face->object() != nullptr && face->object()->objectName() == hidden) {
        QVERIFY2(face->state().invisible, hidden);
      }
    }
  }

  // "Show More Tools" brings the Colligate tab into the tree, where a press
  // shows its page; N-Gram stays out.
  clickTab(pages, pages->widget(0));
  QTest::mouseClick(w.check("crbxShowHiddenTools"), Qt::LeftButton);
  QCOMPARE(tabNames(pages),
           QStringList({"Settings", "Query", "Count", "Colligate", "About", "Keywords"}));
  // Settings, Query and Count are children 0 to 2, so Colligate is child 3; the name check
  // confirms it.
  QAccessibleInterface* colligate = accessible(pages->tabBar())->child(3);
  QCOMPARE(colligate->text(QAccessible::Name), QString("Colligate"));
  QVERIFY(colligate->text(QAccessible::Description).contains(' '));
  // Pressed through the accessibility action instead of the mouse, as assistive software does it.
  colligate->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(pages->currentWidget(), w.window().colligatePage());
  QVERIFY(colligate->state().selected);
  QCOMPARE(accessible(pages->tabBar())->indexOfChild(colligate), 3);
  QStringList faults;
  // A new window hides the Colligate page, so its controls are judged here, once it is open.
  findFaults(accessible(&w.window()), faults);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void AccessibilityTreeTest::theResultPanesGiveTheirText() {
  QueryWindow w;
  w.openCorpus({{"a.txt", "the_AT cat_NN1 sat_VVD\r\n"}});
  w.query("cat_NN1");
  clickTab(w.window().pages(), w.window().countPage());
  w.combo("cbxInputStrN")->setEditText("cat_NN1");
  QTest::mouseClick(w.button("btnQueryN"), Qt::LeftButton);
  auto* list = w.find<QTableView>("lsvCountResult");
  const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
  // Item views take mouse events on their viewport, and visualRect is in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);

  for (const char* name : {"rdtResult", "rdtDetail"}) {
    auto* pane = w.find<velmora::ResultPane>(name);
    QAccessibleInterface* face = accessible(pane);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY2(text != nullptr, name);
    // Line 0 is empty; line 1 holds the hit.
    int start = 0;
    int end = 0;
    text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    const QString hit = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    // The interface returns a line with its line break, which lineText leaves out.
    QCOMPARE(hit, pane->lineText(1) + "\n");
    QVERIFY2(hit.contains("cat"), qPrintable(hit));
  }
  QAccessibleInterface* colligate = accessible(w.find<velmora::ResultPane>("rdtDetailCol"));
  // No collocate run was made, so this pane must still offer a text interface, with no characters
  // in it.
  QCOMPARE(colligate->textInterface()->characterCount(), 0);
}

VELMORA_QTEST_MAIN(AccessibilityTreeTest)
#include "accessibility_tree_test.moc"
