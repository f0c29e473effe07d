// The one main window: it creates the long-lived objects, builds the pages
// and wires them, keeps the shared state, runs the four timers, loads the
// settings files when first shown and saves the history when closed.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTabWidget>
#include <QTimer>
#include <string_view>

#include "about_page.h"
#include "colligate_page.h"
#include "count_page.h"
#include "first_start.h"
#include "keywords_page.h"
#include "page_tabs.h"
#include "query_page.h"
#include "session_dialog.h"
#include "session_log.h"
#include "settings_page.h"
#include "shared_state.h"
#include "velmora/commands/settings_files.h"

namespace velmora {

inline constexpr const char* kProgramTitle = "Tarvo Velmora 2.0";

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // programFolder holds the settings files; it is created when missing.
  MainWindow(Prompts& prompts, const QString& programFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  SharedState& state() { return m_state; }
  QTabWidget* pages() const { return m_pages; }
  SettingsPage* settingsPage() const { return tsSettings; }
  QueryPage* queryPage() const { return tsQuery; }
  CountPage* countPage() const { return tsCount; }
  ColligatePage* colligatePage() const { return tsColligate; }
  KeywordsPage* keywordsPage() const { return tsKeywords; }
  FirstStart* firstStart() const { return m_firstStart; }
  SessionLog& sessionLog() { return m_sessionLog; }

  QTimer* timer1() const { return Timer1; }
  QTimer* timer2() const { return Timer2; }
  QTimer* timer3() const { return Timer3; }
  QTimer* timer4() const { return Timer4; }

  // Query, Count, Colligate and Keywords usable exactly while a corpus file
  // is checked.
  void setCommandPagesEnabled(bool enabled);

 public slots:
  void FormCreate();
  void FormShow();
  void FormClose();
  void ApplyDataType();
  void RebuildSpanLists();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void Timer4Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string settingsPath(std::string_view fileName) const;
  void clearQueryHistory();
  void showTagHint(bool enabled);
  // The Colligate tab and the frequency-list panel shown or hidden.
  void showHiddenTools(bool shown);
  // The user's opt-in: applied and kept in its file.
  void hiddenToolsClicked(bool shown);

  // The Session dialog, made when first asked for and refreshed each time.
  void showSessionDialog();

  SharedState m_state;
  WindowContext m_context;
  SessionLog m_sessionLog;
  SessionDialog* m_sessionDialog = nullptr;
  PageTabs* m_pages;
  SettingsPage* tsSettings;
  QueryPage* tsQuery;
  CountPage* tsCount;
  ColligatePage* tsColligate;
  KeywordsPage* tsKeywords;
  QWidget* tsNGram;  // the N-Gram page: an empty tab that stays hidden
  AboutPage* tsAbout;
  QTimer* Timer1;  // every second: the search gauges follow ProgressLine
  QTimer* Timer2;  // frequency lists running: their gauge wraps round
  QTimer* Timer3;  // always running: the Query gauge wraps round, the window repaints
  QTimer* Timer4;  // a Colligate run: its gauge wraps round
  // The history file as read when the window was first shown: a file that
  // could not be read is not written over, an unchanged history not at all.
  QueryHistoryFile m_historyFile;
  bool m_shown = false;
  bool m_closed = false;

  // The guides for a new user and what is chosen again at start.
  FirstStart* m_firstStart = nullptr;
};

}  // namespace velmora
