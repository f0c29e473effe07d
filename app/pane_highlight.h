// The search-in-results of one rendered pane: "Highlight" and Enter in its
// expression box mark every match in the chosen column (colour, underline)
// and report them in the summary label; "Show Selection" copies a selection
// into the expression box and lets Enter in the pane mark it. The Query
// pane and both detail panes each have one.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "highlight_bar.h"
#include "pane_concordance.h"
#include "result_pane.h"
#include "shared_state.h"
#include "velmora/highlight.h"

namespace velmora {

class PaneHighlight : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    HighlightBar* bar = nullptr;
    ResultPane* pane = nullptr;
    QLabel* summary = nullptr;     // the summary label
    QCheckBox* caseBox = nullptr;  // the page's "Case": unchecked, marks ignore case
  };

  // How a page keeps other commands out while a highlight runs. prepare runs
  // first, searched after the search and before the marks are counted,
  // finish last however the highlight ends. Each may be empty.
  struct Guard {
    std::function<void()> prepare;
    std::function<void()> searched;
    std::function<void()> finish;
  };

  // concordance describes what the pane shows (its layout gives the scopes);
  // it must outlive this object. The bar's "Custom..." colour is asked for
  // through the window's prompts.
  PaneHighlight(WindowContext& context, const Parts& parts, const PaneConcordance* concordance,
                Guard guard, QObject* parent = nullptr);

  // A highlight that marked the pane, as the command line repeats it.
  struct Applied {
    HighlightRequest request;
    bool ignoreCase = true;  // the page's "Case" box unchecked when it ran
    bool cutShort = false;   // a resource limit ended it with some marks made
  };
  // The highlights that marked the lines the pane shows now, in order;
  // empty once the pane shows other lines.
  std::vector<Applied> appliedToShownLines() const;

  // The detail panes' guard: the whole main window disabled, the summary
  // label enabled; the window enabled again at the end.
  static Guard wholeWindowGuard(WindowContext& context, QLabel* summary);

 public slots:
  // Marks the matches of the trimmed expression in the chosen scope, sets
  // the summary label and moves the colour box on.
  void btnHighlightClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paneSelectionChanged();
  void expressionEntered();
  bool usable() const;

  WindowContext& m_context;
  Parts m_parts;
  const PaneConcordance* m_concordance;
  Guard m_guard;
  bool m_running = false;
  std::vector<Applied> m_applied;
  std::weak_ptr<const DisplayLines> m_appliedLines;  // the lines m_applied marked
};

}  // namespace velmora
