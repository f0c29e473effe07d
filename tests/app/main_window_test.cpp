// The window as it opens, and the Settings page's controls that other pages
// read: data type, separators, span limits, font size, tag hint, timers.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "check_combo_box.h"
#include "color_box.h"
#include "offscreen_main.h"
#include "result_pane.h"
#include "velmora/code_page.h"
#include "velmora/memory_budget.h"
#include "window_fixture.h"

using velmora::testing::WindowFixture;

namespace {

// Collects the entries in drop-down order, so one QCOMPARE against a literal list catches a
// missing, an extra and a misplaced entry alike.
QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items.push_back(box->itemText(i));
  }
  return items;
}

// Lists the captions in row order, not in the order they were checked: with both default rows
// checked the result is {"_", "/"}, whichever was checked first.
QStringList checkedSeparators(const QListWidget* list) {
  QStringList checked;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) {
      checked.push_back(list->item(i)->text());
    }
  }
  return checked;
}

// The control's own enabled state, whatever its page or panel.
bool selfEnabled(const QWidget* widget) {
  // setEnabled(false) on the widget itself sets WA_ForceDisabled, while isEnabled() is also false
  // when an ancestor is disabled. Several pages and panels start disabled, so isEnabled() could
  // not tell a control's own state there.
  return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// A click on a check box's indicator (a click beside its caption misses it).
void clickBox(QAbstractButton* box) {
  // Without a position mouseClick aims at the widget's centre, which in a box stretched wider than
  // its caption can be empty space. Eight pixels from the left edge at half height falls on the
  // indicator.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Both ends are included: numbers(0, 5) gives the six strings "0" to "5". If from is greater than
// to, the list is empty.
QStringList numbers(int from, int to) {
  QStringList out;
  for (int n = from; n <= to; ++n) {
    out.push_back(QString::number(n));
  }
  return out;
}

}  // namespace

// Qt Test runs the private slots as test functions. Those that test build their own WindowFixture,
// so a window changed by one is not handed to the next.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTitleTabsAndEnabledStates();
  void settingsStartWithTheirDefaults();
  void commandPagesStartWithTheirDefaults();
  void everyNamedControlDescribesItself();
  void rawDisablesSeparatorsAndResetsThePages();
  void taggedAgainLeavesOnlyTheFirstSeparatorChecked();
  void addingSeparators();
  // Qt Test pairs this slot with the one of the same name without "_data" and runs that one once
  // for each row added here.
  void separatorThatBreaksTheClassIsNotAdded_data();
  void separatorThatBreaksTheClassIsNotAdded();
  void checkingASeparatorRebuildsTheClass();
  void encodingSelectsTheCodePage();
  void spanLimitsRefillTheColligateSpans();
  void settingsColumnShowsEveryCaptionWhole();
  void fontSliderWritesItsLabel();
  void tagHintBoxSwitchesTheQueryPaneHint();
  void timersMoveTheGauges();
  void aboutPageOpensTheSiteAndTheMail();
};

void MainWindowTest::opensWithTitleTabsAndEnabledStates() {
  WindowFixture f;
  f.show();
  QCOMPARE(f.window().windowTitle(), QString("Tarvo Velmora 2.0"));
  QTabWidget* tabs = f.window().pages();
  QStringList captions;
  QStringList shown;
  // Collects the captions of hidden tabs too: Colligate and N-Gram are missing from the visible
  // list but keep their index, so page numbers don't shift when a tab is hidden.
  for (int i = 0; i < tabs->count(); ++i) {
    captions.push_back(tabs->tabText(i));
    if (tabs->isTabVisible(i)) {
      shown.push_back(tabs->tabText(i));
    }
  }
  QCOMPARE(captions,
           QStringList({"Settings", "Query", "Count", "Colligate", "N-Gram", "About", "Keywords"}));
  QCOMPARE(shown, QStringList({"Settings", "Query", "Count", "About", "Keywords"}));
  // The window opens on Query even though the table below expects that page to be disabled at this
  // point.
  QCOMPARE(tabs->currentWidget()->objectName(), QString("tsQuery"));

  // Visibility and enabled state are independent: of the two hidden pages, tsColligate is disabled
  // and tsNGram is enabled.
  const struct {
    const char* page;
    bool enabled;
  } states[] = {{"tsSettings", true},   {"tsQuery", false}, {"tsCount", false},
                {"tsColligate", false}, {"tsNGram", true},  {"tsAbout", true},
                {"tsKeywords", false}};
  for (const auto& s : states) {
    QWidget* page = f.find<QWidget>(s.page);
    // The page is found by object name and then turned into an index, so the table doesn't depend
    // on tab order. Passing s.page as the message names the failing row.
    QVERIFY2(tabs->isTabEnabled(tabs->indexOf(page)) == s.enabled, s.page);
  }
}

void MainWindowTest::settingsStartWithTheirDefaults() {
  WindowFixture f;
  f.show();
  QVERIFY(f.find<QRadioButton>("bsSkinCheckRadioBox1")->isChecked());
  QCOMPARE(f.find<QRadioButton>("bsSkinCheckRadioBox1")->text(), QString("Tagged"));
  QVERIFY(!f.find<QRadioButton>("rdoRaw")->isChecked());
  QCOMPARE(f.find<QComboBox>("cbxEncoding")->currentText(), QString("UTF-8"));
  // These two limits decide how far the Colligate page's span lists reach. Their start value of 5
  // is why those lists hold 0 to 5 when the window opens.
  for (const char* name : {"cbxLeftRangeNum", "cbxRightRangeNum"}) {
    auto* box = f.find<QComboBox>(name);
    QCOMPARE(itemsOf(box), numbers(0, 15));
    QCOMPARE(box->currentText(), QString("5"));
  }
  auto* separators = f.find<QListWidget>("cblSplitterList");
  QCOMPARE(separators->count(), 2);
  QCOMPARE(separators->item(1)->text(), QString("/"));
  QCOMPARE(checkedSeparators(separators), QStringList({"_"}));
  // The class is built from the checked rows only: "/" is in the list but unchecked, so the
  // brackets hold just "_".
  QCOMPARE(f.window().state().SeparatorClass, std::string("[_]"));
  QVERIFY(f.find<QGroupBox>("gbSep")->isEnabled());
  // The button waits for text to add, and the edit field starts empty.
  QVERIFY(!f.find<QPushButton>("btnAddSplitter")->isEnabled());
  QVERIFY(f.find<QCheckBox>("crbxShowFileName")->isChecked());
  QVERIFY(!f.find<QCheckBox>("crbxShowColor")->isChecked());
  QVERIFY(f.find<QCheckBox>("crbxShowTagHint")->isChecked());
  auto* slider = f.find<QSlider>("sldFontSize");
  QCOMPARE(slider->minimum(), 9);
  QCOMPARE(slider->maximum(), 18);
  QCOMPARE(slider->value(), 11);
  QCOMPARE(f.find<QLabel>("lblFontSize")->text(), QString("Font Size: 11"));
  QCOMPARE(f.find<QPushButton>("btnClearHistory")->text(), QString("Clear Query  History"));
  // The budget the commands keep within, read only: the engine's default.
  QCOMPARE(
      f.find<QLabel>("lblMemoryBudget")->text(),
      QString("Memory budget: %1")
          .arg(QString::fromStdString(velmora::memorySizeText(velmora::defaultMemoryBudget()))));

  // The corpus: nothing chosen.
  QCOMPARE(f.find<QLabel>("lblDir")->text(), QString());
  QCOMPARE(f.find<QLabel>("lblFileInfo")->text(), QString());
  QCOMPARE(f.find<QListWidget>("clbFileList")->count(), 0);
  // With no files listed there is nothing to check or filter, so the list and its filter button
  // are both disabled.
  QVERIFY(!f.find<QListWidget>("clbFileList")->isEnabled());
  QVERIFY(!f.find<QPushButton>("btnFilter")->isEnabled());
  QCOMPARE(f.window().state().CheckedFileCount, 0);

  // The frequency-list panel: hidden, disabled, lengths "1".
  auto* panel = f.find<QGroupBox>("plListSetting");
  QCOMPARE(panel->title(), QString("Create Cluster List(s)"));
  QVERIFY(panel->isHidden());
  // The panel is disabled as a whole, so isEnabled() would be false for the controls inside it
  // whatever their own state. The checks on them below therefore use selfEnabled().
  QVERIFY(!selfEnabled(panel));
  QVERIFY(f.find<QProgressBar>("ggFreList")->isHidden());
  QCOMPARE(f.find<velmora::CheckComboBox>("ccbxClusterLen")->checkedText(), QString("1"));
  for (const char* name : {"rbxWord", "rbxPos", "rbxWordAndPos", "rbxWordByPos", "rbxPosByWord"}) {
    QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
  }
  QCOMPARE(f.find<QComboBox>("cbxSortType1")->currentText(), QString("Freq."));
  QCOMPARE(f.find<QComboBox>("cbxSortType2")->currentText(), QString("Freq."));
  QVERIFY(!selfEnabled(f.find<QComboBox>("cbxSortType2")));
  QCOMPARE(f.find<QSpinBox>("edtMinFre")->value(), 1);
  QVERIFY(f.find<QCheckBox>("rbxUseStopList")->isChecked());
  // This button's own state is enabled because the stop list box above starts checked; isEnabled()
  // would still report false through the disabled panel.
  QVERIFY(selfEnabled(f.find<QPushButton>("btnSetStopList")));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnCreateList")));
  // Matches the five unchecked list type boxes above, as does the disabled button that creates the
  // lists.
  QVERIFY(!f.window().state().ListTypeChosen);
}

void MainWindowTest::commandPagesStartWithTheirDefaults() {
  WindowFixture f;
  f.show();
  // Query page.
  QCOMPARE(f.find<QComboBox>("cbxInputStr")->currentText(), QString());
  // The whole Query page is disabled at this point, so only the control's own flag shows that
  // these buttons are off in their own right.
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnQuery")));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnSave")));
  for (const char* name : {"crbxCaseSen", "crbxByLit", "crbxByPOS"}) {
    QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
  }
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxL")), QStringList({"POS", "WORD", "BOTH"}));
  QCOMPARE(f.find<QComboBox>("cbxL")->currentText(), QString("POS"));
  QCOMPARE(f.find<QComboBox>("cbxC")->currentText(), QString("WORD"));
  QCOMPARE(f.find<QComboBox>("cbxR")->currentText(), QString("POS"));
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxSortType")),
           QStringList({"FILE", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"}));
  QCOMPARE(f.find<QComboBox>("cbxSortType")->currentText(), QString("RIGHT-L"));
  QCOMPARE(f.find<QCheckBox>("crbxReSort")->text(), QString("Change  Mode"));
  // isHidden() reads the widget's own hidden flag. isVisible() would also be false for a control
  // whose page merely isn't the current one, and so would prove less.
  for (const char* name : {"crbxReSort", "plGauge", "lblInfo", "plQSearch"}) {
    QVERIFY2(f.find<QWidget>(name)->isHidden(), name);
  }
  auto* pane = f.find<velmora::ResultPane>("rdtResult");
  QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(pane->font().family(), QString("Courier New"));
  QCOMPARE(pane->lineCount(), 0);
  QVERIFY(f.find<QCheckBox>("crbxPOS")->isChecked());
  QVERIFY(f.find<QLineEdit>("edtInfo")->isReadOnly());

  // Count page.
  QCOMPARE(f.find<QPushButton>("btnQueryN")->text(), QString("Count"));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnQueryN")));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnSaveN")));
  for (const char* name : {"cbxLN1", "cbxCN1", "cbxRN1"}) {
    QCOMPARE(f.find<QComboBox>(name)->currentText(), QString("POS"));
  }
  // The list differs from the Query page's cbxSortType in its first entry: "Freq." stands where
  // that one has "FILE".
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxSortTypeN1")),
           QStringList({"Freq.", "LEFT-R", "CENTER-L", "CENTER-R", "RIGHT-L"}));
  QCOMPARE(f.find<QComboBox>("cbxSortTypeN1")->currentText(), QString("Freq."));
  QCOMPARE(f.find<QCheckBox>("crbxReSortN")->text(), QString("Change Mode"));
  QVERIFY(f.find<QCheckBox>("crbxReSortN")->isHidden());
  QVERIFY(!selfEnabled(f.find<QWidget>("lblInfoN1")));
  QVERIFY(f.find<QWidget>("plGaugeN")->isHidden());
  // The second row of boxes starts at WORD while the first row above starts at POS, so the two
  // groups must not share one default.
  for (const char* name : {"cbxLN2", "cbxCN2", "cbxRN2"}) {
    QCOMPARE(f.find<QComboBox>(name)->currentText(), QString("WORD"));
  }
  QCOMPARE(f.find<QComboBox>("cbxSortTypeN2")->currentText(), QString("RIGHT-L"));
  QVERIFY(!selfEnabled(f.find<QWidget>("plResult2")));
  QVERIFY(!f.find<QCheckBox>("crbxInsert")->isChecked());
  QVERIFY(f.find<QCheckBox>("crbxPOSN")->isChecked());
  auto* counts = f.find<QTableView>("lsvCountResult");
  // QCOMPARE is exact, so the blanks inside the captions "Left ", " Center " and " Right" are part
  // of what is expected.
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"NO", 66}, {"Freq.", 66}, {"Left ", 102}, {" Center ", 114}, {" Right", 127}};
  // Checked before the loop so that a missing column fails here, with a count, and not as an empty
  // caption further down.
  QCOMPARE(counts->model()->columnCount(), 5);
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(counts->model()->headerData(i, Qt::Horizontal).toString(),
             QString(columns[i].caption));
    if (i < 4) {  // the last column stretches to the view's edge
      QCOMPARE(counts->columnWidth(i), columns[i].width);
    }
  }

  // Colligate page.
  QCOMPARE(f.find<QComboBox>("cbxNodeMode")->currentText(), QString("Literal"));
  QCOMPARE(f.find<QComboBox>("cbxCollMode")->currentText(), QString("WORD"));
  // Six entries, taken from the limit of 5 that the Settings page starts with.
  QCOMPARE(itemsOf(f.find<QComboBox>("cbxLeftSpan")), numbers(0, 5));
  QCOMPARE(f.find<QComboBox>("cbxLeftSpan")->currentText(), QString("0"));
  QCOMPARE(f.find<QComboBox>("cbxRightSpan")->currentText(), QString("0"));
  QCOMPARE(f.find<QComboBox>("cbxMinValue")->currentText(), QString("None"));
  QCOMPARE(f.find<QComboBox>("cbxMinValue")->count(), 9);
  auto* minimum = f.find<QDoubleSpinBox>("edtMinValue");
  // Compares the text and not the value, so the four decimal places are checked as well as the
  // zero.
  QCOMPARE(minimum->text(), QString("0.0000"));
  QVERIFY(!selfEnabled(minimum));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnCol")));
  QVERIFY(!selfEnabled(f.find<QPushButton>("btnSaveCol")));
  QVERIFY(f.find<QWidget>("lbColInfo")->isHidden());
  QVERIFY(f.find<QWidget>("ggColPro")->isHidden());
  // timersMoveTheGauges relies on this maximum: there a value of 19 goes to 0 on the next tick.
  QCOMPARE(f.find<QProgressBar>("ggColPro")->maximum(), 20);
  QCOMPARE(f.find<QComboBox>("cbxSortTypeCol")->currentText(), QString("CENTER-L"));
  QCOMPARE(f.find<QTableView>("lsvColligate")->model()->columnCount(), 10);
  QCOMPARE(f.window().colligatePage()->ColSortClicks, 0);

  // The three highlight panels.
  for (const char* name : {"ccbxQColor", "ccbxQColorN", "ccbxQColorCol"}) {
    // The three pages have separate highlight boxes, and each must offer the same 21 colours and
    // start on red.
    auto* colors = f.find<velmora::ColorBox>(name);
    QCOMPARE(colors->count(), 21);
    QCOMPARE(colors->currentColor(), QColor(255, 0, 0));
  }
  for (const char* name : {"cbxSearchRange", "cbxSearchRangeN", "cbxSearchRangeCol"}) {
    QCOMPARE(f.find<QComboBox>(name)->currentText(), QString("ALL"));
  }
  for (const char* name : {"crbxShowSelection", "crbxShowSelectionN", "crbxShowSelCol"}) {
    QVERIFY2(f.find<QCheckBox>(name)->isChecked(), name);
  }
}

void MainWindowTest::everyNamedControlDescribesItself() {
  WindowFixture f;
  f.show();
  int named = 0;
  // findChildren searches the whole widget tree, so controls on hidden and disabled pages are
  // checked too.
  for (QWidget* widget : f.window().findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    // Skips what the window didn't name itself: unnamed widgets, Qt's internal parts whose names
    // begin with "qt_", and the children of a tab bar, such as its scroll buttons.
    if (name.isEmpty() || name.startsWith("qt_") || qobject_cast<QTabBar*>(widget->parent())) {
      continue;
    }
    ++named;
    // Said in words, not by its internal name.
    const QString description = widget->accessibleDescription();
    // Using the object name as the description would satisfy a test for non-empty text, so that
    // case is refused separately.
    QVERIFY2(!description.isEmpty() && description != name, qPrintable(name));
    // A label is named by its own text, even while that is empty (the
    // summaries, the folder and the file count change as the window runs).
    const bool captioned = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                           qobject_cast<QGroupBox*>(widget) != nullptr ||
                           qobject_cast<QLabel*>(widget) != nullptr;
    // Buttons, group boxes and labels carry text that can serve as their name. Other controls,
    // such as edits, combo boxes and lists, must have one set.
    QVERIFY2(captioned || !widget->accessibleName().isEmpty(), qPrintable(name));
  }
  // Without a lower bound the loop would pass even if the filter above skipped every widget.
  QVERIFY(named > 100);
}

void MainWindowTest::rawDisablesSeparatorsAndResetsThePages() {
  WindowFixture f;
  f.show();
  auto* separators = f.find<QListWidget>("cblSplitterList");
  // Moves the state away from its defaults first: a second separator and two boxes are checked, so
  // the resets expected below have something to undo.
  separators->item(1)->setCheckState(Qt::Checked);
  f.find<QCheckBox>("crbxByLit")->setChecked(true);
  f.find<QCheckBox>("crbxByPOSN")->setChecked(true);
  // The window opens on the Query page. Settings, at index 0, must be showing before a mouse click
  // can reach its radio button.
  f.window().pages()->setCurrentIndex(0);

  QTest::mouseClick(f.find<QRadioButton>("rdoRaw"), Qt::LeftButton);
  QVERIFY(f.find<QRadioButton>("rdoRaw")->isChecked());
  QCOMPARE(checkedSeparators(separators), QStringList());
  // With no separator left the class is an empty string, not an empty pair of brackets "[]".
  QCOMPARE(f.window().state().SeparatorClass, std::string());
  QVERIFY(!f.find<QGroupBox>("gbSep")->isEnabled());

  struct Expect {
    const char* name;
    const char* text;
  };
  // Switching to raw text both clears these boxes and locks them. A box that was merely locked
  // would keep the check set above.
  for (const char* name : {"crbxByLit", "crbxByPOS", "crbxByLitN", "crbxByPOSN"}) {
    QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
    QVERIFY2(!selfEnabled(f.find<QCheckBox>(name)), name);
  }
  // These go the other way from the boxes above: they are locked in the checked state.
  for (const char* name : {"crbxPOS", "crbxPOSN", "crbxPosCol"}) {
    QVERIFY2(f.find<QCheckBox>(name)->isChecked(), name);
    QVERIFY2(!selfEnabled(f.find<QCheckBox>(name)), name);
  }
  // Every combo box in the table is forced to BOTH except cbxNodeMode, which goes to "Default".
  const Expect boxes[] = {
      {"cbxL", "BOTH"},    {"cbxC", "BOTH"},           {"cbxR", "BOTH"},        {"cbxLN1", "BOTH"},
      {"cbxCN1", "BOTH"},  {"cbxRN1", "BOTH"},         {"cbxLN2", "BOTH"},      {"cbxCN2", "BOTH"},
      {"cbxRN2", "BOTH"},  {"cbxNodeMode", "Default"}, {"cbxCollMode", "BOTH"}, {"cbxLCol", "BOTH"},
      {"cbxCCol", "BOTH"}, {"cbxRCol", "BOTH"},
  };
  for (const auto& box : boxes) {
    QCOMPARE(f.find<QComboBox>(box.name)->currentText(), QString(box.text));
    // The pages may be disabled as well, so the lock has to show in the box's own flag.
    QVERIFY2(!selfEnabled(f.find<QComboBox>(box.name)), box.name);
  }
}

void MainWindowTest::taggedAgainLeavesOnlyTheFirstSeparatorChecked() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* separators = f.find<QListWidget>("cblSplitterList");
  // Checks "/" and sets cbxC to BOTH before going to Raw and back. The return has to give the
  // defaults, not these earlier choices: "/" ends unchecked and cbxC ends at WORD.
  separators->item(1)->setCheckState(Qt::Checked);
  f.find<QComboBox>("cbxC")->setCurrentText("BOTH");
  QTest::mouseClick(f.find<QRadioButton>("rdoRaw"), Qt::LeftButton);
  QTest::mouseClick(f.find<QRadioButton>("bsSkinCheckRadioBox1"), Qt::LeftButton);

  QCOMPARE(checkedSeparators(separators), QStringList({"_"}));
  QCOMPARE(f.window().state().SeparatorClass, std::string("[_]"));
  QVERIFY(f.find<QGroupBox>("gbSep")->isEnabled());
  // The same boxes as in the Raw test, now with their tagged values. The defaults are not uniform:
  // cbxL goes back to POS but cbxLCol goes to WORD, so one value for all would fail.
  const struct {
    const char* name;
    const char* text;
  } boxes[] = {
      {"cbxL", "POS"},     {"cbxC", "WORD"},           {"cbxR", "POS"},         {"cbxLN1", "POS"},
      {"cbxCN1", "POS"},   {"cbxRN1", "POS"},          {"cbxLN2", "WORD"},      {"cbxCN2", "WORD"},
      {"cbxRN2", "WORD"},  {"cbxNodeMode", "Literal"}, {"cbxCollMode", "WORD"}, {"cbxLCol", "WORD"},
      {"cbxCCol", "WORD"}, {"cbxRCol", "WORD"},
  };
  for (const auto& box : boxes) {
    QCOMPARE(f.find<QComboBox>(box.name)->currentText(), QString(box.text));
    QVERIFY2(selfEnabled(f.find<QComboBox>(box.name)), box.name);
  }
  for (const char* name : {"crbxByLit", "crbxByPOS", "crbxByLitN", "crbxByPOSN"}) {
    QVERIFY2(selfEnabled(f.find<QCheckBox>(name)), name);
    QVERIFY2(!f.find<QCheckBox>(name)->isChecked(), name);
  }
  for (const char* name : {"crbxPOS", "crbxPOSN", "crbxPosCol"}) {
    QVERIFY2(f.find<QCheckBox>(name)->isChecked() && selfEnabled(f.find<QCheckBox>(name)), name);
  }
  // Clicking the radio button that is already checked changes nothing.
  separators->item(1)->setCheckState(Qt::Checked);
  // A click on a checked radio button still emits clicked() but not toggled(). If the reset ran
  // again here, the "/" just checked would be lost and only "_" would remain.
  QTest::mouseClick(f.find<QRadioButton>("bsSkinCheckRadioBox1"), Qt::LeftButton);
  QCOMPARE(checkedSeparators(separators), QStringList({"_", "/"}));
}

void MainWindowTest::addingSeparators() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* edit = f.find<QLineEdit>("edtSplitterStr");
  auto* add = f.find<QPushButton>("btnAddSplitter");
  auto* separators = f.find<QListWidget>("cblSplitterList");

  QTest::keyClicks(edit, "  ");
  QVERIFY(!add->isEnabled());  // blank text: nothing to add
  edit->clear();
  // Typed with a leading blank on purpose: the duplicate is found without regard to the blank, yet
  // the message quotes the text exactly as typed.
  QTest::keyClicks(edit, " /");
  QVERIFY(add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  QCOMPARE(f.prompts().textsOf("information"), QStringList({"' /' already exists!"}));
  // The existing row becomes the current one so the user can see it, but its check state is left
  // alone and the typed text stays in the field.
  QCOMPARE(separators->currentRow(), 1);
  QCOMPARE(separators->item(1)->checkState(), Qt::Unchecked);
  QCOMPARE(separators->count(), 2);
  QCOMPARE(edit->text(), QString(" /"));

  edit->clear();
  // Blanks on both sides are dropped, so "|" is what gets stored. The new row is checked at once,
  // which takes the class from "[_]" to "[_|]", and the field is cleared for the next entry.
  QTest::keyClicks(edit, " | ");
  QTest::mouseClick(add, Qt::LeftButton);
  QCOMPARE(separators->count(), 3);
  QCOMPARE(separators->item(2)->text(), QString("|"));
  QCOMPARE(separators->item(2)->checkState(), Qt::Checked);
  QCOMPARE(edit->text(), QString());
  QCOMPARE(f.window().state().SeparatorClass, std::string("[_|]"));
  // The single message is the one about the duplicate; a successful add shows none.
  QCOMPARE(f.prompts().messages().size(), 1);
}

void MainWindowTest::separatorThatBreaksTheClassIsNotAdded_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("uncheckFirst");
  QTest::addColumn<QString>("refusedClass");
  // The class would read [_\] once C++ escaping is removed: the backslash escapes the closing
  // bracket, so the class never ends.
  QTest::newRow("backslash") << "\\" << false << "[_\\]";
  // A caret directly after "[" negates the class and leaves nothing in it. "_" must be unchecked
  // first, because in "[_^]" the caret is an ordinary character and the class is valid.
  QTest::newRow("caret alone") << "^" << true << "[^]";
  // "z" comes after "a", so the range runs backwards and the expression doesn't compile.
  QTest::newRow("range out of order") << "z-a" << false << "[_z-a]";
}

void MainWindowTest::separatorThatBreaksTheClassIsNotAdded() {
  QFETCH(QString, typed);
  QFETCH(bool, uncheckFirst);
  QFETCH(QString, refusedClass);
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* edit = f.find<QLineEdit>("edtSplitterStr");
  auto* separators = f.find<QListWidget>("cblSplitterList");
  // Space toggles the current row, which unchecks "_" and leaves the typed separator alone in the
  // class.
  if (uncheckFirst) {
    separators->setFocus();
    separators->setCurrentRow(0);
    QTest::keyClick(separators, Qt::Key_Space);
  }
  // Read after the optional uncheck, so one comparison serves all rows: the class to be kept is
  // "[_]" in two of them and an empty string for the caret.
  const std::string classBefore = f.window().state().SeparatorClass;
  edit->setFocus();
  QTest::keyClicks(edit, typed);
  QTest::mouseClick(f.find<QPushButton>("btnAddSplitter"), Qt::LeftButton);

  QCOMPARE(separators->count(), 2);
  QCOMPARE(f.window().state().SeparatorClass, classBefore);
  // A refused separator stays in the field so the user can correct it, unlike an accepted one,
  // which clears it.
  QCOMPARE(edit->text(), typed);
  const QStringList errors = f.prompts().textsOf("error");
  QCOMPARE(errors.size(), 1);
  // The error has to quote the class that would have been built, not just the typed text, since
  // the fault may lie in the combination.
  QVERIFY2(errors[0].contains(refusedClass), qPrintable(errors[0]));
}

void MainWindowTest::checkingASeparatorRebuildsTheClass() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* separators = f.find<QListWidget>("cblSplitterList");
  separators->setFocus();
  separators->setCurrentRow(1);
  // Goes through the keyboard as a user would, not through setCheckState(), so the list's own
  // toggling is covered too. The class goes from "[_]" to "[_/]", in row order.
  QTest::keyClick(separators, Qt::Key_Space);
  QCOMPARE(separators->item(1)->checkState(), Qt::Checked);
  QCOMPARE(f.window().state().SeparatorClass, std::string("[_/]"));
  separators->setCurrentRow(0);
  QTest::keyClick(separators, Qt::Key_Space);
  // Unchecking the first row leaves the other, so the class is rebuilt from what remains checked.
  QCOMPARE(f.window().state().SeparatorClass, std::string("[/]"));
  separators->setCurrentRow(1);
  QTest::keyClick(separators, Qt::Key_Space);
  QCOMPARE(f.window().state().SeparatorClass, std::string());  // none checked: raw text
}

void MainWindowTest::encodingSelectsTheCodePage() {
  WindowFixture f;
  f.show();
  auto* encoding = f.find<QComboBox>("cbxEncoding");
  QCOMPARE(itemsOf(encoding), QStringList({"UTF-8", "GBK"}));
  encoding->setCurrentText("GBK");
  // The code page is read through a free function and not from the window. Going back to UTF-8
  // below tests the other direction and leaves that page active at the end.
  QCOMPARE(velmora::activeCodePage(), velmora::CodePage::Gbk);
  encoding->setCurrentText("UTF-8");
  QCOMPARE(velmora::activeCodePage(), velmora::CodePage::Utf8);
}

void MainWindowTest::spanLimitsRefillTheColligateSpans() {
  WindowFixture f;
  f.show();
  auto* left = f.find<QComboBox>("cbxLeftSpan");
  auto* right = f.find<QComboBox>("cbxRightSpan");
  // Moves the right span off its default first; otherwise its return to "0" below would show
  // nothing.
  right->setCurrentIndex(4);
  // The lists count from 0, so an index equals its number: index 3 sets the left limit to 3 and
  // the left span list shrinks to 0 to 3.
  f.find<QComboBox>("cbxLeftRangeNum")->setCurrentIndex(3);
  QCOMPARE(itemsOf(left), numbers(0, 3));
  QCOMPARE(left->currentText(), QString("0"));
  QCOMPARE(itemsOf(right), numbers(0, 5));
  QCOMPARE(right->currentText(), QString("0"));  // both lists are refilled

  f.find<QComboBox>("cbxRightRangeNum")->setCurrentIndex(15);
  QCOMPARE(itemsOf(right), numbers(0, 15));
  // A limit of 0 still leaves one entry, so the box is never empty and its current text stays a
  // valid number.
  f.find<QComboBox>("cbxLeftRangeNum")->setCurrentIndex(0);
  QCOMPARE(itemsOf(left), QStringList({"0"}));
  QCOMPARE(f.window().settingsPage()->leftSpan(), 0);
  QCOMPARE(f.window().settingsPage()->rightSpan(), 15);
}

void MainWindowTest::fontSliderWritesItsLabel() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* slider = f.find<QSlider>("sldFontSize");
  slider->setFocus();
  // End jumps to the slider's maximum of 18, and the Left key then goes down a single step to 17.
  // The label has to follow both moves.
  QTest::keyClick(slider, Qt::Key_End);
  QCOMPARE(slider->value(), 18);
  QCOMPARE(f.find<QLabel>("lblFontSize")->text(), QString("Font Size: 18"));
  QTest::keyClick(slider, Qt::Key_Left);
  QCOMPARE(f.find<QLabel>("lblFontSize")->text(), QString("Font Size: 17"));
  QCOMPARE(f.window().settingsPage()->fontSize(), 17);
}

void MainWindowTest::tagHintBoxSwitchesTheQueryPaneHint() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentIndex(0);
  auto* pane = f.find<velmora::ResultPane>("rdtResult");
  auto* box = f.find<QCheckBox>("crbxShowTagHint");
  // Puts the hint in directly, so the test needs no corpus and no query.
  pane->setHintText("NN1 :@singular noun");
  clickBox(box);
  QVERIFY(!box->isChecked());
  // Switching the hint off clears its text as well as hiding it, so an old hint can't reappear
  // when the box is checked again.
  QCOMPARE(pane->hintText(), QString());
  QVERIFY(!pane->hintShown());
  clickBox(box);
  QVERIFY(pane->hintShown());
  QCOMPARE(pane->hintText(), QString());  // no hint until the next selection
}

void MainWindowTest::timersMoveTheGauges() {
  WindowFixture f;
  f.show();
  velmora::MainWindow& w = f.window();
  QCOMPARE(w.timer1()->interval(), 1000);
  QCOMPARE(w.timer2()->interval(), 100);
  QCOMPARE(w.timer3()->interval(), 100);
  QCOMPARE(w.timer4()->interval(), 10);
  // In an idle window Timer3 is the only one of the four that runs.
  QVERIFY(!w.timer1()->isActive());
  QVERIFY(!w.timer2()->isActive());
  QVERIFY(w.timer3()->isActive());
  QVERIFY(!w.timer4()->isActive());
  // Timer3Timer yields, and the running Timer3 would fire inside that yield
  // on a loaded machine: the ticks below are the test's own.
  w.timer3()->stop();

  auto* countGauge = f.find<QProgressBar>("ggCurLineN");
  countGauge->setRange(0, 1000);
  // The gauge shows one more than ProgressLine, so 41 gives 42. The range is set to 1000 first so
  // that the value isn't clamped.
  w.state().ProgressLine = 41;
  w.Timer1Timer();
  QCOMPARE(countGauge->value(), 42);

  auto* queryGauge = f.find<QProgressBar>("ggCurLine");
  // The odd maximum of 500 is there to be replaced: the tick itself has to set it to 10.
  queryGauge->setRange(0, 500);
  queryGauge->setValue(9);
  w.Timer3Timer();
  QCOMPARE(queryGauge->maximum(), 10);
  QCOMPARE(queryGauge->value(), 0);  // 9 wraps to 0
  w.Timer3Timer();
  QCOMPARE(queryGauge->value(), 1);

  auto* listGauge = f.find<QProgressBar>("ggFreList");
  // The same cycle of ten as the query gauge, seen away from its end: 3 simply goes to 4.
  listGauge->setValue(3);
  w.Timer2Timer();
  QCOMPARE(listGauge->maximum(), 10);
  QCOMPARE(listGauge->value(), 4);

  auto* colligateGauge = f.find<QProgressBar>("ggColPro");
  // This gauge has a maximum of 20 and wraps one step before it: from 19 the next tick goes to 0,
  // not 20.
  colligateGauge->setValue(19);
  w.Timer4Timer();
  QCOMPARE(colligateGauge->value(), 0);
  w.Timer4Timer();
  QCOMPARE(colligateGauge->value(), 1);
}

void MainWindowTest::aboutPageOpensTheSiteAndTheMail() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentWidget(f.find<QWidget>("tsAbout"));
  // The picture and the text are plain QLabels that react to a click. The addresses they open are
  // collected in the fixture's prompts, in click order.
  QTest::mouseClick(f.find<QLabel>("Image1"), Qt::LeftButton);
  QTest::mouseClick(f.find<QLabel>("RzLabel2"), Qt::LeftButton);
  // A failed QCOMPARE returns from the slot, so the indexing below is reached only when both
  // entries exist.
  QCOMPARE(f.prompts().opened.size(), 2);
  QCOMPARE(f.prompts().opened[0].scheme(), QString("https"));
  QCOMPARE(f.prompts().opened[1].scheme(), QString("mailto"));
  QCOMPARE(f.prompts().opened[1].path().count('@'), 2);  // two maintainers
  QVERIFY(f.find<QLabel>("lblVersion")->text().contains("2.0"));
  QVERIFY(!f.find<QLabel>("lblReleaseDate")->text().isEmpty());
  QVERIFY(!f.find<QLabel>("lblPresentation")->text().isEmpty());
}

// The settings column has a fixed width: every button and box in it gets at
// least the width its caption needs, so none is cut.
void MainWindowTest::settingsColumnShowsEveryCaptionWhole() {
  WindowFixture f;
  f.show();
  f.window().pages()->setCurrentWidget(f.window().settingsPage());
  // Layout changes after the page switch are delivered as events; the widths are measured once
  // those have been handled.
  QApplication::processEvents();
  for (const char* name : {"btnClearHistory", "btnSession", "crbxShowHiddenTools"}) {
    auto* control = f.find<QWidget>(name);
    // A widget that isn't showing may not have been laid out, so its width would prove nothing.
    QVERIFY2(control->isVisible(), name);
    // For a button or check box the minimum size hint is worked out from the caption plus its
    // frame or indicator, so a smaller width would cut the text.
    QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
  }
}

VELMORA_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
