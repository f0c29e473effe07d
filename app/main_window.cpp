#include "main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "engine_threads.h"
#include "error_report.h"
#include "event_yield.h"
#include "hidden_tools_file.h"
#include "hint_timeouts.h"
#include "logo.h"
#include "qt_text.h"
#include "widget_names.h"

namespace velmora {

namespace {

constexpr QSize kDesignClientSize(1028, 619);

}  // namespace

MainWindow::MainWindow(Prompts& prompts, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent),
      m_context{prompts, m_state, programFolder, makeEventLoopYield(), this},
      m_sessionLog(programFolder) {
  m_context.session = &m_sessionLog;
  named(this, "frmMain");
  prepareThreadsForEngineRuns();
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  setWindowIcon(QIcon(velmoraLogo(64).copy(0, 0, 64, 64)));  // the mark without the name
  setFont(QFont(QStringLiteral("Tahoma"), 9));
  FormCreate();

  // The context is complete before the pages that read it are built: the
  // Settings page comes first, and Timer1 exists before any page.
  Timer1 = named(new QTimer(this), "Timer1");
  m_context.progressTimer = Timer1;
  m_pages = named(new PageTabs(this), "pcMain", tr("Pages"));
  tsSettings = named(new SettingsPage(m_context, m_pages), "tsSettings", tr("Settings"));
  m_context.settings = tsSettings;
  tsQuery = named(new QueryPage(m_context, m_pages), "tsQuery", tr("Query"));
  tsCount = named(new CountPage(m_context, m_pages), "tsCount", tr("Count"));
  tsColligate = named(new ColligatePage(m_context, m_pages), "tsColligate", tr("Colligate"));
  tsNGram = named(new QWidget(m_pages), "tsNGram", tr("N-Gram"));
  tsKeywords = named(new KeywordsPage(m_context, m_pages), "tsKeywords", tr("Keywords"));
  tsAbout = named(new AboutPage(m_context, m_pages), "tsAbout", tr("About"));
  m_pages->addTab(tsSettings, tr("Settings"));
  m_pages->addTab(tsQuery, tr("Query"));
  m_pages->addTab(tsCount, tr("Count"));
  m_pages->addTab(tsColligate, tr("Colligate"));
  m_pages->addTab(tsNGram, tr("N-Gram"));
  m_pages->addTab(tsAbout, tr("About"));
  m_pages->addTab(tsKeywords, tr("Keywords"));  // the window's own, after the classic pages
  // Both start hidden, and a hidden tab is out of reach of the keyboard and
  // of the accessibility actions.
  m_pages->setTabVisible(m_pages->indexOf(tsColligate), false);
  m_pages->setTabVisible(m_pages->indexOf(tsNGram), false);
  setCommandPagesEnabled(false);
  m_pages->setCurrentWidget(tsQuery);  // shown first, usable once a file is checked
  setCentralWidget(m_pages);
  m_firstStart = new FirstStart(m_context, m_pages, tsSettings, tsQuery, this);

  Timer1->setInterval(1000);
  Timer2 = named(new QTimer(this), "Timer2");
  Timer2->setInterval(100);
  Timer3 = named(new QTimer(this), "Timer3");
  Timer3->setInterval(100);
  Timer4 = named(new QTimer(this), "Timer4");
  Timer4->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &MainWindow::Timer2Timer);
  connect(Timer3, &QTimer::timeout, this, &MainWindow::Timer3Timer);
  connect(Timer4, &QTimer::timeout, this, &MainWindow::Timer4Timer);
  tsColligate->setGaugeTimer(Timer4);
  Timer3->start();

  connect(tsSettings, &SettingsPage::dataTypeChosen, this, &MainWindow::ApplyDataType);
  connect(tsSettings, &SettingsPage::spanLimitsChanged, this, &MainWindow::RebuildSpanLists);
  connect(tsSettings, &SettingsPage::tagHintToggled, this, &MainWindow::showTagHint);
  connect(tsSettings, &SettingsPage::clearHistoryConfirmed, this, &MainWindow::clearQueryHistory);
  connect(tsSettings, &SettingsPage::hiddenToolsClicked, this, &MainWindow::hiddenToolsClicked);
  connect(tsSettings, &SettingsPage::sessionAsked, this, &MainWindow::showSessionDialog);
  m_sessionLog.setRecordedHandler([this] {
    if (m_sessionDialog != nullptr && m_sessionDialog->isVisible()) {
      m_sessionDialog->refresh();
    }
  });
  connect(tsSettings->frequencyLists(), &FrequencyListPanel::listActivity, this,
          [this](bool running) { running ? Timer2->start() : Timer2->stop(); });
  connect(tsSettings->corpus(), &CorpusPanel::checkedCountChanged, this,
          [this](int checked) { setCommandPagesEnabled(checked >= 1); });
  RebuildSpanLists();

  connect(tsQuery, &QueryPage::historyShared, this,
          [this](const std::vector<std::string>& history) {
            tsCount->setHistory(history);
            tsColligate->setHistory(history);
          });
  connect(tsCount, &CountPage::historyShared, this,
          [this](const std::vector<std::string>& history) {
            tsQuery->setHistory(history);
            tsColligate->setHistory(history);
          });
  connect(tsColligate, &ColligatePage::historyShared, this,
          [this](const std::vector<std::string>& history) {
            tsQuery->setHistory(history);
            tsCount->setHistory(history);
          });
  connect(tsKeywords, &KeywordsPage::concordanceAsked, this,
          [this](const QString& item, bool asTags) {
            m_pages->setCurrentWidget(tsQuery);
            tsQuery->queryItem(item, asTags);
          });
  connect(tsQuery, &QueryPage::countDetailHitsEmptied, tsCount, &CountPage::emptyDetailHits);
  // The Count and Colligate pages wait while a query uses the shared engine.
  connect(tsQuery, &QueryPage::commandRunning, this, [this](bool running) {
    const bool usable = !running && m_state.CheckedFileCount >= 1;
    tsCount->setEnabled(usable);
    tsColligate->setEnabled(usable);
  });
  installHintTimeouts(this);

  // The design size, centred on the screen: the size the window takes
  // when it is restored from maximized.
  resize(kDesignClientSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), kDesignClientSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

MainWindow::~MainWindow() {
  // The pages hold the context and the state by reference: they go first.
  Timer3->stop();
  delete takeCentralWidget();
}

void MainWindow::FormCreate() {
  m_state.SearchEngine = std::make_unique<TQuery>();
  m_state.NodeEngine = std::make_unique<TQuery>();
  m_state.CollocateStats = std::make_unique<TStat>();
  m_state.TagSetList = std::make_unique<THashedStringList>(makeTagSetList());
  m_state.ListTypeChosen = false;
}

std::string MainWindow::settingsPath(std::string_view fileName) const {
  return settingsFilePath(toPathBytes(m_context.programFolder), fileName);
}

void MainWindow::FormShow() {
  // Every summary label and count starts empty.
  tsSettings->corpus()->resetForShow();
  tsQuery->resetForShow();
  tsCount->resetForShow();
  m_state.CheckedFileCount = 0;
  tsColligate->resetForShow();
  // The span limits and the Colligate spans, the first separator checked,
  // the font-size label and the separator class built from the separators.
  tsSettings->fillSpanLimits();
  tsSettings->checkFirstSeparator();
  tsSettings->updateFontSizeLabel();
  tsSettings->rebuildSeparatorClass();

  // The settings files: the stop list and the template created when
  // missing, the history and the tag set read. Failures are reported once
  // for all of them, and the window opens all the same; a file that could
  // not be read is kept as it is (no write of this run replaces it).
  QStringList failures;
  auto note = [&failures](const Status& status) {
    if (!status.isOk()) {
      failures.push_back(errorText(status));
    }
  };
  auto noteUnread = [&failures](const Status& status, std::string_view fileName) {
    if (!status.isOk()) {
      failures.push_back(fromPathBytes(keptUnreadableMessage(status, fileName)));
    }
  };
  QDir().mkpath(m_context.programFolder);
  note(ensureStopList(settingsPath(kStopListFileName)));

  noteUnread(loadQueryHistory(settingsPath(kQueryHistoryFileName), m_historyFile),
             kQueryHistoryFileName);
  tsQuery->setHistory(m_historyFile.entries);
  tsCount->setHistory(m_historyFile.entries);
  tsColligate->setHistory(m_historyFile.entries);

  tsKeywords->loadReference();
  noteUnread(loadTagSet(settingsPath(kTagSetFileName), *m_state.TagSetList), kTagSetFileName);

  // The template: made from the empty pane when missing, then loaded into
  // the pane, which is emptied again.
  ResultPane* pane = tsQuery->resultPane();
  pane->clear();
  std::string document;
  SettingsFileState templateState = SettingsFileState::kMissing;
  const Status templateStatus = readOrCreateSettingsFile(settingsPath(kTemplateFileName),
                                                         pane->toRtf(), document, templateState);
  if (templateStatus.isOk()) {
    pane->loadText(document);
    pane->clear();
  } else if (templateState == SettingsFileState::kUnreadable) {
    noteUnread(templateStatus, kTemplateFileName);
  } else {
    note(templateStatus);
  }

  // The frequency lists start with the cluster length 1.
  tsSettings->frequencyLists()->checkOnlyFirstLength();
  // No Colligate run has reached its table yet.
  tsColligate->LastColligateParams = TParamInfo();
  // The tools that start hidden come back as the user last chose.
  const bool toolsShown = readHiddenToolsShown(m_context.programFolder);
  tsSettings->setHiddenToolsShown(toolsShown);
  showHiddenTools(toolsShown);
  // The tag set of the hints and the last corpus, as the user left them.
  m_firstStart->start(failures);

  if (!failures.isEmpty()) {
    m_context.prompts.error(this, failures.join(QChar('\n')));
  }
}

void MainWindow::FormClose() {
  // The engines and lists stay until the window object goes; nothing uses
  // them after this point.
  const Status status =
      saveQueryHistory(settingsPath(kQueryHistoryFileName), m_historyFile, tsQuery->history());
  if (!status.isOk()) {
    m_context.prompts.error(
        this, fromPathBytes(notWritableMessage(toPathBytes(m_context.programFolder))));
  }
}

void MainWindow::clearQueryHistory() {
  // The user asked for it: the file is replaced even when it could not be
  // read at start.
  const Status status = writeQueryHistory(settingsPath(kQueryHistoryFileName), {});
  if (!status.isOk()) {
    // The file keeps its old content, and so does the list.
    reportError(m_context, status);
    return;
  }
  m_historyFile = QueryHistoryFile();
  m_historyFile.state = SettingsFileState::kPresent;
  tsQuery->setHistory({});
}

void MainWindow::ApplyDataType() {
  const bool raw = tsSettings->isRaw();
  tsSettings->applyDataType(raw);
  tsQuery->applyDataType(raw);
  tsCount->applyDataType(raw);
  tsColligate->applyDataType(raw);
  tsKeywords->applyDataType(raw);
  tsSettings->rebuildSeparatorClass();
}

void MainWindow::RebuildSpanLists() {
  tsColligate->rebuildSpanLists(tsSettings->leftSpan(), tsSettings->rightSpan());
}

void MainWindow::setCommandPagesEnabled(bool enabled) {
  for (QWidget* page : {static_cast<QWidget*>(tsQuery), static_cast<QWidget*>(tsCount),
                        static_cast<QWidget*>(tsColligate), static_cast<QWidget*>(tsKeywords)}) {
    m_pages->setTabEnabled(m_pages->indexOf(page), enabled);
  }
}

void MainWindow::showTagHint(bool enabled) {
  ResultPane* pane = tsQuery->resultPane();
  pane->setHintText(QString());
  pane->setHintShown(enabled);
}

void MainWindow::showSessionDialog() {
  if (m_sessionDialog == nullptr) {
    m_sessionDialog = new SessionDialog(m_context, m_sessionLog, this);
  }
  m_sessionDialog->refresh();
  m_sessionDialog->show();
  m_sessionDialog->raise();
  m_sessionDialog->activateWindow();
}

void MainWindow::showHiddenTools(bool shown) {
  m_pages->setTabVisible(m_pages->indexOf(tsColligate), shown);
  tsSettings->showFrequencyListPanel(shown);
}

void MainWindow::hiddenToolsClicked(bool shown) {
  showHiddenTools(shown);
  reportError(m_context, writeHiddenToolsShown(m_context.programFolder, shown));
}

void MainWindow::Timer1Timer() {
  tsQuery->gauge()->setValue(m_state.ProgressLine + 1);
  tsCount->gauge()->setValue(m_state.ProgressLine + 1);
}

void MainWindow::Timer2Timer() {
  m_context.yield();
  Gauge* gauge = tsSettings->frequencyGauge();
  gauge->setRange(0, 10);
  gauge->advanceWrapping();
}

void MainWindow::Timer3Timer() {
  m_context.yield();
  Gauge* gauge = tsQuery->gauge();
  gauge->setRange(0, 10);
  gauge->advanceWrapping();
}

void MainWindow::Timer4Timer() {
  tsColligate->gauge()->advanceWrapping();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_shown) {
    m_shown = true;
    FormShow();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!m_closed) {
    m_closed = true;
    FormClose();
  }
  event->accept();
}

}  // namespace velmora
