/*
 * Lists a folder's files as check boxes and lets a filter pattern set the checks. Choosing a
 * folder runs from btnChoseDirClick through openFolder and showFiles, which rebuilds the rows;
 * filtering runs from btnFilterClick through setChecks, which only changes the checks of the rows
 * already there. Both paths, like a click on a check box, end in recount, which derives the shared
 * count and the count line from the rows. m_names runs parallel to the list, one entry per row,
 * and has to be rebuilt together with it.
 */
#include "corpus_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "error_report.h"
#include "qt_text.h"
#include "widget_names.h"

namespace velmora {

CorpusPanel::CorpusPanel(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  named(this, "plCorpus", tr("Corpus files"));
  m_btnChoseDir = named(new QPushButton(tr("Choose Text(s)"), this), "btnChoseDir");
  m_lblDir = namedByText(new ClickLabel(this), "lblDir");
  m_lblDir->setToolTip(tr("Double click will open this directory!"));
  m_lblDir->setCursor(Qt::PointingHandCursor);
  // The Ignored policy keeps a long folder path from widening the panel: the label takes the width
  // the layout gives it.
  m_lblDir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_lblDir->setTextInteractionFlags(Qt::NoTextInteraction);
  m_lblDir->setFrameShape(QFrame::StyledPanel);
  m_lblDir->setMinimumHeight(m_btnChoseDir->sizeHint().height());

  m_clbFileList = named(new QListWidget(this), "clbFileList", tr("Corpus file list"));
  m_clbFileList->setEnabled(false);
  m_clbFileList->setSelectionMode(QAbstractItemView::SingleSelection);

  m_edtFilterStr = named(new QLineEdit(this), "edtFilterStr", tr("File name filter"));
  m_edtFilterStr->setPlaceholderText(tr("Regular expression, e.g. \\.txt$"));
  m_btnFilter = named(new QPushButton(tr("Filter"), this), "btnFilter");
  m_btnFilter->setEnabled(false);
  m_lblFileInfo = namedByText(new QLabel(this), "lblFileInfo");

  auto* top = new QHBoxLayout;
  top->addWidget(m_btnChoseDir);
  top->addWidget(m_lblDir, 1);
  auto* filter = new QHBoxLayout;
  filter->addWidget(m_edtFilterStr, 1);
  filter->addWidget(m_btnFilter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(m_clbFileList, 1);
  layout->addLayout(filter);
  layout->addWidget(m_lblFileInfo);

  connect(m_btnChoseDir, &QPushButton::clicked, this, &CorpusPanel::btnChoseDirClick);
  connect(m_btnFilter, &QPushButton::clicked, this, &CorpusPanel::btnFilterClick);
  connect(m_edtFilterStr, &QLineEdit::returnPressed, this, &CorpusPanel::edtFilterStrKeyPress);
  connect(m_edtFilterStr, &QLineEdit::textChanged, this, &CorpusPanel::edtFilterStrChange);
  connect(m_clbFileList, &QListWidget::itemChanged, this, &CorpusPanel::clbFileListClickCheck);
  connect(m_lblDir, &ClickLabel::doubleClicked, this, &CorpusPanel::lblDirDblClick);
}

std::vector<CorpusFile> CorpusPanel::files() const {
  std::vector<CorpusFile> out;
  out.reserve(m_names.size());
  // Row i pairs with m_names[i]. The name is taken from there and not from the item's text, which
  // is only the converted form for display.
  for (int i = 0; i < m_clbFileList->count(); ++i) {
    out.push_back({m_names[static_cast<std::size_t>(i)],
                   m_clbFileList->item(i)->checkState() == Qt::Checked});
  }
  return out;
}

std::vector<std::string> CorpusPanel::checkedPaths() const {
  // The velmora:: prefix is needed: inside the class the bare name finds this member, which takes
  // no arguments, and hides the free function.
  return velmora::checkedPaths(toPathBytes(folder()), files());
}

void CorpusPanel::selectFile(int row) {
  m_clbFileList->setCurrentRow(row);
}

void CorpusPanel::resetForShow() {
  m_lblFileInfo->clear();
  m_lblDir->clear();
  m_context.state.CheckedFileCount = 0;
}

void CorpusPanel::btnChoseDirClick() {
  const QString start = m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder;
  const QString chosen =
      m_context.prompts.chooseFolder(m_context.window, tr("Select folder"), start);
  if (chosen.isEmpty()) {
    return;  // cancelled: nothing changes, not even the label
  }
  openFolder(chosen);
}

void CorpusPanel::openFolder(const QString& chosen) {
  // Stored before the listing, so the next folder chooser starts here even when the filter is
  // refused and the label keeps the old folder.
  m_lastFolder = chosen;
  std::vector<CorpusFile> listed;
  const Status status = listCorpusFolder(toPathBytes(chosen), toBytes(m_edtFilterStr->text()),
                                         listed, m_context.yield);
  if (status.code() == Status::Code::kInvalidPattern ||
      status.code() == Status::Code::kResourceLimit) {
    // The filter is the fault, not the folder: the list stays the one the
    // label names.
    reportError(m_context, status);
    return;
  }
  // Other failures still move the label to the new folder and replace the rows with whatever was
  // listed, so label and list keep naming the same folder.
  m_lblDir->setText(chosen);
  if (!status.isOk()) {
    reportError(m_context, status);
  }
  showFiles(listed);
  emit corpusListed();
}

void CorpusPanel::showFiles(const std::vector<CorpusFile>& files) {
  {
    // During the rebuild the list and m_names can differ in length, and files() indexes m_names by
    // row. With the list's signals blocked, no handler can run recount() in between.
    const QSignalBlocker blocker(m_clbFileList);
    m_clbFileList->clear();
    m_names.clear();
    for (const auto& file : files) {
      auto* item = new QListWidgetItem(fromPathBytes(file.name));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(file.checked ? Qt::Checked : Qt::Unchecked);
      m_clbFileList->addItem(item);
      m_names.push_back(file.name);
    }
  }
  if (m_clbFileList->count() > 0) {
    m_clbFileList->setEnabled(true);
  }
  recount();
}

// Expects one entry per row in row order, as files() returns them. Each changed check would
// otherwise emit itemChanged and recount the whole list: 200 changes would mean 200 passes over
// the rows and as many checkedCountChanged signals. The caller recounts once afterwards.
void CorpusPanel::setChecks(const std::vector<CorpusFile>& files) {
  const QSignalBlocker blocker(m_clbFileList);
  for (int i = 0; i < m_clbFileList->count(); ++i) {
    m_clbFileList->item(i)->setCheckState(
        files[static_cast<std::size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
  }
}

void CorpusPanel::btnFilterClick() {
  // Enter in the filter box calls this directly, whatever the button's enabled state, so an empty
  // list has to be caught here too.
  if (m_clbFileList->count() == 0) {
    return;
  }
  std::vector<CorpusFile> current = files();
  const Status status = applyCorpusFilter(toBytes(m_edtFilterStr->text()), current);
  if (!status.isOk()) {
    reportError(m_context, status);
    return;  // checks, counts and the count line stay as they were
  }
  setChecks(current);
  recount();
  emit corpusListed();
}

void CorpusPanel::edtFilterStrKeyPress() {
  if (!isBlank(m_edtFilterStr->text())) {
    btnFilterClick();
  }
}

void CorpusPanel::edtFilterStrChange() {
  m_btnFilter->setEnabled(!isBlank(m_edtFilterStr->text()) && m_clbFileList->count() > 0);
}

void CorpusPanel::clbFileListClickCheck() {
  recount();
}

// Counts afresh from the check boxes instead of adjusting a running number, so it is right after
// any kind of change: with 2 of 5 rows checked, the state gets 2 and the line is built from 2 and
// 5. The state is written before the signal, so a handler that reads it finds the new count.
void CorpusPanel::recount() {
  const int checked = CountCheckedFiles(files());
  m_context.state.CheckedFileCount = checked;
  m_lblFileInfo->setText(QString::fromStdString(corpusCountLine(checked, m_clbFileList->count())));
  emit checkedCountChanged(checked);
}

void CorpusPanel::lblDirDblClick() {
  if (!folder().isEmpty()) {
    m_context.prompts.openUrl(QUrl::fromLocalFile(folder()));
  }
}

}  // namespace velmora
