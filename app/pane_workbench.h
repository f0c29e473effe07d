// What a reader does with the lines of a rendered pane beyond the specified
// commands: a reproducible random sample ("Sample...", "Whole Result") and
// categories of the user's own (tag the selected lines with 1-9, 0 clears;
// show one category; the counts per file; save and load them). Every action
// is an entry of the pane's context menu and a key of the focused pane; a
// plain click, the caret and the double-clicks stay the pane's. The Query
// pane and both detail panes each have one.
#pragma once

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <functional>

#include "category_book.h"
#include "pane_concordance.h"
#include "result_pane.h"
#include "shared_state.h"

namespace velmora {

class PaneWorkbench : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    ResultPane* pane = nullptr;
    QLineEdit* statusLine = nullptr;  // the pane's status line
    QMenu* menu = nullptr;            // the pane's context menu; null: one is made
  };

  // concordance describes what the pane shows; it must outlive this object.
  // describe gives the words that say what the result is of (the query, the
  // group of a detail pane), written into a saved category file.
  PaneWorkbench(WindowContext& context, const Parts& parts, PaneConcordance* concordance,
                std::function<QString()> describe, QObject* parent = nullptr);

  // Before a command replaces the result: true when nothing is tagged, or
  // the user agrees to lose the categories.
  bool mayReplaceResult();

  QMenu* menu() const { return m_menu; }
  // What the pane shows of the result: "sample of 500 of 3,835,140 hit(s),
  // seed 1234", a category's lines, or every hit.
  QString subsetText() const;
  bool showsPart() const { return m_concordance->sample || m_concordance->categoryFilter != 0; }
  // The category counts' window, once "Category Counts..." has opened it.
  QDialog* countsDialog() const { return m_countsDialog; }
  QTableWidget* countsTable() const { return m_countsTable; }

 public slots:
  void sampleLines();               // "Sample...": asks for the size and the seed
  void showWholeResult();           // every line again, every category
  void tagSelection(int category);  // 0 clears
  void showCategory(int category);  // 0: every category
  void showCategoryCounts();
  void defineCategory(int category);
  void saveCategories();
  void loadCategories();

 private:
  QAction* addAction(QMenu* menu, const QString& text, const char* name, const QKeySequence& keys,
                     std::function<void()> run);
  void buildMenu();
  bool hasLines() const;
  // The shown lines again after a change of sample or filter; the status
  // line says what they are.
  void reshow();
  void refreshMarks();
  // Puts text into the status line. The release of the key that ran the
  // action would put the caret line's hit there (the pane's specified
  // key-release rule), so a release that follows at once puts text back.
  void setStatus(const QString& text);
  void refreshCounts();

  WindowContext& m_context;
  Parts m_parts;
  QMenu* m_menu = nullptr;
  PaneConcordance* m_concordance;
  std::function<QString()> m_describe;
  CategoryBook& m_book;
  QMenu* m_tagMenu = nullptr;
  QMenu* m_showMenu = nullptr;
  QMenu* m_defineMenu = nullptr;
  QString m_status;
  QElapsedTimer m_statusSet;
  QPointer<QDialog> m_countsDialog;
  QTableWidget* m_countsTable = nullptr;
};

// n with a comma between each group of three digits: 3,835,140.
QString groupedNumber(std::size_t n);

}  // namespace velmora
