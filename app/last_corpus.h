// The last corpus comes back: the folder and filter of every listing are
// kept in the start choices and chosen again at the next start, unless the
// Settings page's "Open the Last Corpus at Start" is off. A folder that is
// gone is reported once, forgotten and not chosen.
#pragma once

#include <QCheckBox>
#include <QObject>
#include <functional>

#include "corpus_panel.h"
#include "shared_state.h"
#include "velmora/commands/start_choices.h"

namespace velmora {

class LastCorpus : public QObject {
  Q_OBJECT

 public:
  // choices and save stay with the caller, which writes the file.
  LastCorpus(WindowContext& context, CorpusPanel* corpus, QCheckBox* reopen, StartChoices& choices,
             std::function<void()> save, QObject* parent = nullptr);

  // At start: the box shows the kept choice, and the kept folder is listed
  // again with its filter when the box is on.
  void restore();

 private:
  void keepListing();

  WindowContext& m_context;
  CorpusPanel* m_corpus;
  QCheckBox* m_reopen;
  StartChoices& m_choices;
  std::function<void()> m_save;
};

}  // namespace velmora
