#include "expression_box.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QCompleter>
#include <QKeyEvent>
#include <QVariant>

#include "enter_key.h"
#include "qt_text.h"
#include "velmora/commands/settings_files.h"

namespace velmora {

namespace {

// The item data that holds an entry's bytes.
constexpr int kBytesRole = Qt::UserRole;

QByteArray toByteArray(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The entries that start with the typed text, in a list under the box.
// Enter pressed while the list is open reaches the list, not the box: the
// list closes (the entry the arrow keys took stays in the box), and then the
// key counts as Enter in the box.
class HistoryCompleter : public QCompleter {
 public:
  HistoryCompleter(QAbstractItemModel* entries, std::function<void()> enter, QObject* parent)
      : QCompleter(entries, parent), m_enter(std::move(enter)) {
    setCompletionMode(QCompleter::PopupCompletion);
    // Entries spelled as typed: one that changed the letter case of a typed
    // expression would search for another one when "Case" is checked.
    setCaseSensitivity(Qt::CaseSensitive);
    setFilterMode(Qt::MatchStartsWith);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type first: popup() makes the list on its first call, which sends
    // events through this filter again.
    const bool enterInList = event->type() == QEvent::KeyPress && isEnter(event) &&
                             watched == popup() && popup()->isVisible();
    const bool taken = QCompleter::eventFilter(watched, event);
    if (enterInList) {
      m_enter();
    }
    return taken || enterInList;
  }

 private:
  static bool isEnter(QEvent* event) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
  }

  std::function<void()> m_enter;
};

}  // namespace

ExpressionBox::ExpressionBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(kVisibleEntries);
  // The default completion fills in the rest of the first entry that starts
  // with the typed text, and Enter then ran that entry instead of the text.
  auto* completion = new HistoryCompleter(
      model(),
      [this] {
        if (m_enter) {
          m_enter();
        }
      },
      this);
  completion->setMaxVisibleItems(kVisibleEntries);
  setCompleter(completion);
}

void ExpressionBox::onEnter(std::function<void()> handler) {
  m_enter = std::move(handler);
  onEnterKey(this, [this] { m_enter(); });
}

std::vector<std::string> ExpressionBox::history() const {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) {
    entries.push_back(itemData(i, kBytesRole).toByteArray().toStdString());
  }
  return entries;
}

void ExpressionBox::setHistory(const std::vector<std::string>& history) {
  const QString typed = currentText();
  clear();
  for (const std::string& entry : history) {
    addItem(fromBytes(entry), toByteArray(entry));
  }
  // Adding to an empty combo box selects its first entry. Deselecting clears the edit line, so the
  // typed text is put back after this, not before.
  setCurrentIndex(-1);
  setEditText(typed);
}

std::string ExpressionBox::expression() const {
  const int chosen = currentIndex();
  // The index can stay on an entry whose text was edited since, so the text must match too before
  // the stored bytes are used.
  if (chosen >= 0 && currentText() == itemText(chosen)) {
    return itemData(chosen, kBytesRole).toByteArray().toStdString();
  }
  return toBytes(currentText());
}

bool ExpressionBox::addExpressionToHistory() {
  // The rule works on a copy; when it accepts the expression, the new entry is the copy's last and
  // only that one is added to the box.
  std::vector<std::string> entries = history();
  if (!addToHistory(entries, expression())) {
    return false;
  }
  const QString typed = currentText();
  addItem(fromBytes(entries.back()), toByteArray(entries.back()));
  setEditText(typed);
  return true;
}

}  // namespace velmora
