// Velmora's guides for a first-time user, built by the window after its
// pages: the guide over the Query pane while no corpus is chosen (with the
// sample corpus a click away), the last corpus chosen again at start, and
// the tag set the hints explain tags from. What they keep is the one start
// choices file of the data folder.
#pragma once

#include <QObject>
#include <QStringList>
#include <string>

#include "first_start_guide.h"
#include "last_corpus.h"
#include "page_tabs.h"
#include "query_page.h"
#include "settings_page.h"
#include "shared_state.h"
#include "tag_set_chooser.h"
#include "velmora/commands/start_choices.h"

namespace velmora {

class FirstStart : public QObject {
  Q_OBJECT

 public:
  FirstStart(WindowContext& context, PageTabs* pages, SettingsPage* settings, QueryPage* query,
             QObject* parent = nullptr);

  // At the window's first showing, once the data folder's tag set is in
  // TagSetList: reads the start choices (a file that cannot be read goes
  // into failures and is never written over), applies the tag set and
  // chooses the last corpus again.
  void start(QStringList& failures);

  FirstStartGuide* guide() const { return m_guide; }
  // Makes the sample corpus the corpus, as choosing its folder would.
  void openSampleCorpus();

 private:
  void save();
  void corpusCountChanged(int checked);

  WindowContext& m_context;
  PageTabs* m_pages;
  SettingsPage* m_settings;
  QueryPage* m_query;
  QString m_sampleFolder;  // empty when no sample is found
  std::string m_path;      // the start choices file
  StartChoices m_choices;
  bool m_writable = true;  // false when the file was there but could not be read
  FirstStartGuide* m_guide;
  LastCorpus* m_lastCorpus;
  TagSetChooser* m_tagSets;
};

}  // namespace velmora
