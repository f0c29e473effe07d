// The editable expression box of the Query, Count and Colligate pages, whose
// drop-down list is the history they share. Entries are kept as the bytes of
// the active code page they were read or typed as, so that a history holding
// bytes the code page cannot show goes back to its file unchanged; the rule
// of what joins the history is the engine's addToHistory.
//
// Typing offers the entries that start with the typed text in a list under
// the box; the text is never completed in place, so what runs is what was
// typed unless an entry is taken (an arrow key or a click in the list).
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

class ExpressionBox : public QComboBox {
  Q_OBJECT

 public:
  // The drop-down's height in entries; the history itself has no limit.
  static constexpr int kVisibleEntries = 20;

  explicit ExpressionBox(QWidget* parent = nullptr);

  // Runs handler once for each Enter or Return typed in the box, also while
  // the list of entries is open (which it closes, keeping the entry taken
  // by the arrow keys, if any); the box itself never inserts the typed text.
  void onEnter(std::function<void()> handler);

  std::vector<std::string> history() const;
  // Replaces the entries; the text typed in the box stays.
  void setHistory(const std::vector<std::string>& history);

  // The typed expression as bytes. An entry chosen from the list and left
  // as it stands gives that entry's own bytes.
  std::string expression() const;

  // Adds the typed expression to the history by the engine's rule; true
  // when it was added. The text typed stays.
  bool addExpressionToHistory();

 private:
  std::function<void()> m_enter;
};

}  // namespace velmora
