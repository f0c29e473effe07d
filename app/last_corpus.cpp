/*
 * Mirrors the panel's folder and filter, and the reopen box, into the caller's start choices, and
 * calls m_save when they change.
 */
#include "last_corpus.h"

#include <QFileInfo>

#include "qt_text.h"

namespace velmora {

LastCorpus::LastCorpus(WindowContext& context, CorpusPanel* corpus, QCheckBox* reopen,
                       StartChoices& choices, std::function<void()> save, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_corpus(corpus),
      m_reopen(reopen),
      m_choices(choices),
      m_save(std::move(save)) {
  connect(m_corpus, &CorpusPanel::corpusListed, this, &LastCorpus::keepListing);
  // Listens to clicked and not toggled: setChecked in restore does not emit clicked, so showing
  // the kept choice causes no write.
  connect(m_reopen, &QCheckBox::clicked, this, [this](bool checked) {
    m_choices.reopenLastCorpus = checked;
    m_save();
  });
}

void LastCorpus::restore() {
  m_reopen->setChecked(m_choices.reopenLastCorpus);
  if (!m_choices.reopenLastCorpus || m_choices.folder.empty()) {
    return;
  }
  const QString folder = fromPathBytes(m_choices.folder);
  if (!QFileInfo(folder).isDir()) {
    // Forgotten and saved before the message, so that the next start does not report the same
    // folder again.
    m_choices.folder.clear();
    m_choices.filter.clear();
    m_save();
    m_context.prompts.information(
        m_context.window,
        tr("The last corpus folder \"%1\" is gone; no corpus is chosen.").arg(folder));
    return;
  }
  // The filter goes in first, so that it is in place when the folder is opened.
  m_corpus->setFilterText(QString::fromUtf8(m_choices.filter));
  m_corpus->openFolder(folder);
}

void LastCorpus::keepListing() {
  const std::string folder = toPathBytes(m_corpus->folder());
  const QByteArray filter = m_corpus->filterText().toUtf8();
  // Listing the same folder with the same filter again writes nothing.
  if (folder == m_choices.folder && filter.toStdString() == m_choices.filter) {
    return;
  }
  m_choices.folder = folder;
  m_choices.filter = filter.toStdString();
  m_save();
}

}  // namespace velmora
