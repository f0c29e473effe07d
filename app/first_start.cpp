/*
 * Ties the guide, the last corpus and the tag set chooser to the pages. The last two share
 * m_choices and write it through save(), and the count of checked files decides whether the guide
 * is wanted. start() must read the choices before either helper acts on them.
 */
#include "first_start.h"

#include <QTimer>

#include "error_report.h"
#include "qt_text.h"
#include "sample_corpus.h"
#include "velmora/commands/settings_files.h"

namespace velmora {

FirstStart::FirstStart(WindowContext& context, PageTabs* pages, SettingsPage* settings,
                       QueryPage* query, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_pages(pages),
      m_settings(settings),
      m_query(query),
      m_sampleFolder(findSampleCorpus()),
      m_path(settingsFilePath(toPathBytes(context.programFolder), kStartChoicesFileName)) {
  m_guide = new FirstStartGuide(pages, query->resultPane(), !m_sampleFolder.isEmpty());
  m_lastCorpus = new LastCorpus(
      context, settings->corpus(), settings->reopenCorpusBox(), m_choices, [this] { save(); },
      this);
  m_tagSets = new TagSetChooser(
      context, settings->tagSetBox(), m_choices, [this] { save(); }, this);

  connect(m_guide, &FirstStartGuide::sampleRequested, this, &FirstStart::openSampleCorpus);
  connect(m_guide, &FirstStartGuide::settingsRequested, this,
          [this] { m_pages->setCurrentWidget(m_settings); });
  // Passing the same value back makes the guide work out its place and visibility again for the
  // page now in front.
  connect(m_pages, &QTabWidget::currentChanged, this,
          [this] { m_guide->setWanted(m_guide->wanted()); });
  CorpusPanel* corpus = settings->corpus();
  connect(corpus, &CorpusPanel::checkedCountChanged, this, &FirstStart::corpusCountChanged);
  connect(corpus, &CorpusPanel::corpusListed, m_tagSets, &TagSetChooser::corpusChanged);
  // No count has been signalled yet, so the guide starts as wanted.
  corpusCountChanged(0);
}

void FirstStart::start(QStringList& failures) {
  const Status status = readStartChoices(m_path, m_choices);
  if (!status.isOk()) {
    // From here save() does nothing, which keeps the unreadable file as it is.
    m_writable = false;
    failures.push_back(
        fromPathBytes(keptUnreadableMessage(status, std::string(kStartChoicesFileName))));
  }
  m_tagSets->start(*m_context.state.TagSetList);
  m_lastCorpus->restore();
  // Once the window is up and active, a new user's first key opens the sample.
  QTimer::singleShot(0, m_guide, [this] {
    if (m_guide->isVisible() && m_guide->sampleButton()->isVisible()) {
      m_guide->sampleButton()->setFocus(Qt::OtherFocusReason);
    }
  });
}

void FirstStart::openSampleCorpus() {
  CorpusPanel* corpus = m_settings->corpus();
  // An old filter could hide the sample's files.
  corpus->setFilterText(QString());
  corpus->openFolder(m_sampleFolder);
  // With nothing checked after opening, the user stays on the current page.
  if (m_context.state.CheckedFileCount > 0) {
    m_pages->setCurrentWidget(m_query);
    m_query->expressionBox()->setFocus();
  }
}

void FirstStart::save() {
  if (m_writable) {
    reportError(m_context, writeStartChoices(m_path, m_choices));
  }
}

void FirstStart::corpusCountChanged(int checked) {
  m_guide->setWanted(checked == 0);
}

}  // namespace velmora
