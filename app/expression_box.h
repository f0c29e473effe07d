// The editable expression box of the Query, Count and Colligate pages, whose
// drop-down list is the history they share. Entries are kept as the bytes of
// the active code page they were read or typed as, so that a history holding
// bytes the code page cannot show goes back to its file unchanged; the rule
// of what joins the history is the engine's addToHistory.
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

  // Runs handler once for each Enter or Return typed in the box; the box
  // itself never inserts the typed text, and its completion never changes
  // the letter case of what was typed.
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
};

}  // namespace velmora
