// The check list as the mouse uses it: the click that opens the list ends
// over the item under the pointer and toggles nothing, quick or slow; a
// click on an item of the open list toggles it and leaves the list open.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "check_combo_box.h"
#include "offscreen_main.h"

using velmora::CheckComboBox;

namespace {

// Items "1" to "4", "1" alone checked, shown.
struct Box {
  Box() {
    box.setItems({"1", "2", "3", "4"});
    box.setItemChecked(0, true);
    box.resize(120, box.sizeHint().height());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
  }
  QWidget* list() { return box.view()->viewport(); }
  QPoint itemAt(int row) {
    return box.view()->visualRect(box.view()->model()->index(row, 0)).center();
  }

  CheckComboBox box;
};

}  // namespace

class CheckComboBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void openingClickTogglesNothing_data();
  void openingClickTogglesNothing();
  void clickInTheOpenListTogglesTheItem();
};

void CheckComboBoxTest::openingClickTogglesNothing_data() {
  QTest::addColumn<int>("heldMs");
  QTest::newRow("quick") << 0;
  QTest::newRow("slow") << 2 * QApplication::doubleClickInterval();
}

void CheckComboBoxTest::openingClickTogglesNothing() {
  QFETCH(int, heldMs);
  Box b;
  QTest::mousePress(&b.box, Qt::LeftButton, {}, b.box.rect().center());
  QVERIFY(b.box.view()->isVisible());
  // The open list takes the release, over the item under the pointer.
  QTest::mouseRelease(b.list(), Qt::LeftButton, {}, b.itemAt(0), heldMs);
  QVERIFY(b.box.view()->isVisible());
  QCOMPARE(b.box.checkedText(), QString("1"));
}

void CheckComboBoxTest::clickInTheOpenListTogglesTheItem() {
  Box b;
  QTest::mouseClick(&b.box, Qt::LeftButton, {}, b.box.rect().center());
  QTest::mouseClick(b.list(), Qt::LeftButton, {}, b.itemAt(2));
  QCOMPARE(b.box.checkedText(), QString("1,3"));
  QTest::mouseClick(b.list(), Qt::LeftButton, {}, b.itemAt(0));
  QCOMPARE(b.box.checkedText(), QString("3"));
  // Pressed on one item and released on another: neither is clicked.
  QTest::mousePress(b.list(), Qt::LeftButton, {}, b.itemAt(1));
  QTest::mouseRelease(b.list(), Qt::LeftButton, {}, b.itemAt(3));
  QCOMPARE(b.box.checkedText(), QString("3"));
  QVERIFY(b.box.view()->isVisible());
}

VELMORA_QTEST_MAIN(CheckComboBoxTest)
#include "check_combo_box_test.moc"
