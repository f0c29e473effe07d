/*
 * Keeps each history entry twice in the combo box: decoded text as the label, the original bytes
 * as item data. Reading the history or a chosen entry takes the bytes back, and only freshly typed
 * text is encoded. The items are the only store, so changes to them save the edit text first and
 * put it back afterwards.
 */
#include "expression_box.h"

#include <QByteArray>
#include <QCompleter>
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

}  // namespace

ExpressionBox::ExpressionBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(kVisibleEntries);
  // Completion offers entries spelled as typed: one that changed the letter
  // case of a typed expression would search for another one when "Case" is
  // checked.
  if (QCompleter* completion = completer()) {
    completion->setCaseSensitivity(Qt::CaseSensitive);
  }
}

void ExpressionBox::onEnter(std::function<void()> handler) {
  onEnterKey(this, std::move(handler));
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
