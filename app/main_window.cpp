#include "main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "event_yield.h"
#include "hint_timeouts.h"
#include "logo.h"
#include "qt_text.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text_file.h"
#include "widget_names.h"

namespace velmora {

namespace {

constexpr QSize kDesignClientSize(1028, 619);

}  // namespace

MainWindow::MainWindow(Prompts& prompts, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), m_context{prompts, m_state, programFolder, makeEventLoopYield(), this} {
  named(this, "frmMain");
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  setWindowIcon(QIcon(velmoraLogo(64).copy(0, 0, 64, 64)));  // the mark without the name
  setFont(QFont(QStringLiteral("Tahoma"), 9));
  FormCreate();

  // The context is complete before the pages that read it are built: the
  // Settings page comes first, and Timer1 exists before any page.
  Timer1 = named(new QTimer(this), "Timer1");
  m_context.progressTimer = Timer1;
  m_pages = named(new QTabWidget(this), "pcMain", tr("Pages"));
  tsSettings = named(new SettingsPage(m_context, m_pages), "tsSettings", tr("Settings"));
  m_context.settings = tsSettings;
  tsQuery = named(new QueryPage(m_context, m_pages), "tsQuery", tr("Query"));
  tsCount = named(new CountPage(m_context, m_pages), "tsCount", tr("Count"));
  tsColligate = named(new ColligatePage(m_context, m_pages), "tsColligate", tr("Colligate"));
  tsNGram = named(new QWidget(m_pages), "tsNGram", tr("N-Gram"));
  tsAbout = named(new AboutPage(m_context, m_pages), "tsAbout", tr("About"));
  m_pages->addTab(tsSettings, tr("Settings"));
  m_pages->addTab(tsQuery, tr("Query"));
  m_pages->addTab(tsCount, tr("Count"));
  m_pages->addTab(tsColligate, tr("Colligate"));
  m_pages->addTab(tsNGram, tr("N-Gram"));
  m_pages->addTab(tsAbout, tr("About"));
  // Nothing in the window shows these two tabs again.
  m_pages->setTabVisible(m_pages->indexOf(tsColligate), false);
  m_pages->setTabVisible(m_pages->indexOf(tsNGram), false);
  setCommandPagesEnabled(false);
  m_pages->setCurrentWidget(tsQuery);  // shown first, usable once a file is checked
  setCentralWidget(m_pages);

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
  Timer3->start();

  connect(tsSettings, &SettingsPage::dataTypeChosen, this, &MainWindow::ApplyDataType);
  connect(tsSettings, &SettingsPage::spanLimitsChanged, this, &MainWindow::RebuildSpanLists);
  connect(tsSettings, &SettingsPage::tagHintToggled, this, &MainWindow::showTagHint);
  connect(tsSettings, &SettingsPage::clearHistoryConfirmed, this, &MainWindow::clearQueryHistory);
  connect(tsSettings->corpus(), &CorpusPanel::checkedCountChanged, this,
          [this](int checked) { setCommandPagesEnabled(checked >= 1); });
  RebuildSpanLists();

  connect(tsQuery, &QueryPage::historyShared, this, [this](const QStringList& history) {
    tsCount->setHistory(history);
    tsColligate->setHistory(history);
  });
  connect(tsCount, &CountPage::historyShared, this, [this](const QStringList& history) {
    tsQuery->setHistory(history);
    tsColligate->setHistory(history);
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
  // 1. Empty labels and counts.
  tsSettings->corpus()->resetForShow();
  tsQuery->resetForShow();
  tsCount->resetForShow();
  m_state.CheckedFileCount = 0;
  tsColligate->resetForShow();
  // 2.-5. Span limits and the Colligate spans, the first separator, the
  // font-size label and the separator class.
  tsSettings->fillSpanLimits();
  tsSettings->checkFirstSeparator();
  tsSettings->updateFontSizeLabel();
  tsSettings->rebuildSeparatorClass();

  // 6.-9. The settings files. A failure is reported once for all of them,
  // and the window opens all the same.
  QStringList failures;
  auto note = [&failures](const Status& status) {
    if (!status.isOk()) {
      failures.push_back(fromPathBytes(status.message()));
    }
  };
  QDir().mkpath(m_context.programFolder);
  note(ensureStopList(settingsPath(kStopListFileName)));

  const std::string historyPath = settingsPath(kQueryHistoryFileName);
  if (fileExists(historyPath)) {
    std::vector<std::string> history;
    const Status status = readQueryHistory(historyPath, history);
    note(status);
    if (status.isOk()) {
      const QStringList items = fromBytes(history);
      tsQuery->setHistory(items);
      tsCount->setHistory(items);
      tsColligate->setHistory(items);
    }
  }

  note(loadTagSet(settingsPath(kTagSetFileName), *m_state.TagSetList));

  RichTextPane* pane = tsQuery->resultPane();
  const std::string templatePath = settingsPath(kTemplateFileName);
  if (!fileExists(templatePath)) {
    pane->clear();
    note(writeFileAtomically(templatePath, pane->toRtf()));
  }
  if (fileExists(templatePath)) {
    std::string document;
    const Status status = readFile(templatePath, document);
    note(status);
    if (status.isOk()) {
      pane->loadText(document);
    }
    pane->clear();
  }

  // 10. The frequency lists start with the cluster length 1.
  tsSettings->frequencyLists()->checkOnlyFirstLength();
  // 11. No Colligate run has reached its table yet.
  tsColligate->LastColligateParams = TParamInfo();

  if (!failures.isEmpty()) {
    m_context.prompts.error(this, failures.join(QChar('\n')));
  }
}

void MainWindow::FormClose() {
  // The engines and lists stay until the window object goes; nothing uses
  // them after this point.
  const Status status =
      writeQueryHistory(settingsPath(kQueryHistoryFileName), toBytes(tsQuery->history()));
  if (!status.isOk()) {
    m_context.prompts.error(
        this, fromPathBytes(notWritableMessage(toPathBytes(m_context.programFolder))));
  }
}

void MainWindow::clearQueryHistory() {
  const Status status = writeQueryHistory(settingsPath(kQueryHistoryFileName), {});
  if (!status.isOk()) {
    // The file keeps its old content, and so does the list.
    m_context.prompts.error(this, fromPathBytes(status.message()));
    return;
  }
  tsQuery->setHistory({});
}

void MainWindow::ApplyDataType() {
  const bool raw = tsSettings->isRaw();
  tsSettings->applyDataType(raw);
  tsQuery->applyDataType(raw);
  tsCount->applyDataType(raw);
  tsColligate->applyDataType(raw);
  tsSettings->rebuildSeparatorClass();
}

void MainWindow::RebuildSpanLists() {
  tsColligate->rebuildSpanLists(tsSettings->leftSpan(), tsSettings->rightSpan());
}

void MainWindow::setCommandPagesEnabled(bool enabled) {
  for (QWidget* page : {static_cast<QWidget*>(tsQuery), static_cast<QWidget*>(tsCount),
                        static_cast<QWidget*>(tsColligate)}) {
    m_pages->setTabEnabled(m_pages->indexOf(page), enabled);
  }
}

void MainWindow::showTagHint(bool enabled) {
  RichTextPane* pane = tsQuery->resultPane();
  pane->setHintText(QString());
  pane->setHintShown(enabled);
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
