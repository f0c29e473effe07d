/*
 * Fills the shared tag set list from the source picked in a combo box, or from one it works out
 * itself for the automatic choice. The kept choice in m_choices leads: showChoice() brings the box
 * in line with it and apply() the shared list. A pick by the user changes m_choices first, then
 * refreshes both and saves. start() has to come before the other calls count, since it hands over
 * the data folder's set and applies the kept choice for the first time.
 */
#include "tag_set_chooser.h"

#include <QFile>
#include <QFileInfo>

#include "error_report.h"
#include "qt_text.h"
#include "settings_page.h"
#include "velmora/commands/settings_files.h"
#include "velmora/commands/tag_names.h"
#include "velmora/text.h"

namespace velmora {

namespace {

// Enough of a file to see which tags it uses, read at once.
constexpr qint64 kSampleBytes = 64 * 1024;

struct Item {
  TagSetChoice choice;
  const char* text;
};

const Item kItems[] = {
    {TagSetChoice::kAutomatic, "Automatic"},
    {TagSetChoice::kDataFolder, "Tagset.ini of the Data Folder"},
    {TagSetChoice::kPennTreebank, "Penn Treebank"},
    {TagSetChoice::kClawsC5, "CLAWS C5"},
    {TagSetChoice::kClawsC7, "CLAWS C7"},
    {TagSetChoice::kUserFile, "A File of My Own..."},
};

void fill(THashedStringList& list, std::string_view content) {
  list.clear();
  for (const std::string_view line : splitLines(content)) {
    // The views point into the caller's buffer, so each line is copied into a string of its own.
    list.add(std::string(line));
  }
}

}  // namespace

const std::vector<ShippedTagSet>& shippedTagSets() {
  // The sample corpus's set first: it wins a tie.
  static const std::vector<ShippedTagSet> sets{
      {TagSetChoice::kClawsC7, ":/tagsets/claws_c7.ini", "CLAWS C7 tag set"},
      {TagSetChoice::kClawsC5, ":/tagsets/claws_c5.ini", "CLAWS C5 tag set"},
      {TagSetChoice::kPennTreebank, ":/tagsets/penn_treebank.ini", "Penn Treebank tag set"},
  };
  return sets;
}

THashedStringList loadShippedTagSet(TagSetChoice choice) {
  THashedStringList list = makeTagSetList();
  for (const ShippedTagSet& set : shippedTagSets()) {
    if (set.choice == choice) {
      // A resource that does not open gives the same empty list as a choice without a set.
      QFile file(QString::fromLatin1(set.resource));
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.readAll();
        fill(list, std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
      }
    }
  }
  return list;
}

TagSetChoice bestShippedTagSet(const std::vector<std::string>& tags) {
  TagSetChoice best = TagSetChoice::kAutomatic;
  std::size_t bestCount = 0;
  for (const ShippedTagSet& set : shippedTagSets()) {
    const THashedStringList list = loadShippedTagSet(set.choice);
    std::size_t count = 0;
    for (const std::string& tag : tags) {
      // A tag that stands twice in tags counts twice, so frequent tags weigh more than rare ones.
      count += list.indexOfName(tag) >= 0 ? 1 : 0;
    }
    // With counts of 7, 7 and 9 in list order, the first set is taken (7 > 0), the second is not
    // (7 > 7 fails) and the third replaces the first (9 > 7).
    if (count > bestCount) {
      best = set.choice;
      bestCount = count;
    }
  }
  return best;
}

TagSetChooser::TagSetChooser(WindowContext& context, QComboBox* box, StartChoices& choices,
                             std::function<void()> save, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_box(box),
      m_choices(choices),
      m_save(std::move(save)),
      m_dataFolderSet(makeTagSetList()) {
  // The box must be empty here: showChoice() uses a row of the box as an index into kItems, which
  // holds as long as both have the same order.
  for (const Item& item : kItems) {
    m_box->addItem(tr(item.text), static_cast<int>(item.choice));
  }
  // This signal comes from the user's pick and not from setCurrentIndex(), so showChoice() does
  // not call back into activated(). It also comes when the current entry is picked again, which
  // lets the user choose another file.
  connect(m_box, &QComboBox::activated, this, &TagSetChooser::activated);
}

void TagSetChooser::start(const THashedStringList& dataFolderSet) {
  // Stored before apply(), which reads it for the data folder's choice and for the automatic one.
  m_dataFolderSet = dataFolderSet;
  showChoice();
  apply();
}

void TagSetChooser::corpusChanged() {
  if (m_choices.tagSet == TagSetChoice::kAutomatic) {
    apply();
  }
}

void TagSetChooser::activated(int index) {
  const auto choice = static_cast<TagSetChoice>(m_box->itemData(index).toInt());
  if (choice == TagSetChoice::kUserFile) {
    const QString start = m_choices.tagSetFile.empty()
                              ? m_context.programFolder
                              : QFileInfo(fromPathBytes(m_choices.tagSetFile)).absolutePath();
    const QString file =
        m_context.prompts.chooseOpenFile(m_context.window, tr("Choose a tag set"), start,
                                         {tr("Tag sets (*.ini *.txt *.tsv)"), tr("All files (*)")});
    // The box has already moved to the file entry by now. Returning before m_choices is touched
    // keeps both the old choice and the old file.
    if (file.isEmpty()) {
      showChoice();  // cancelled: the choice before stays
      return;
    }
    m_choices.tagSetFile = toPathBytes(file);
  }
  // Set before the calls below, as showChoice() and apply() both read it.
  m_choices.tagSet = choice;
  showChoice();
  apply();
  m_save();
}

void TagSetChooser::showChoice() {
  const int fileItem = m_box->findData(static_cast<int>(TagSetChoice::kUserFile));
  // Once a file is known its entry shows the bare file name, even while another choice is current:
  // "sets/my.tsv" reads "my.tsv".
  m_box->setItemText(fileItem, m_choices.tagSetFile.empty()
                                   ? tr(kItems[fileItem].text)
                                   : QFileInfo(fromPathBytes(m_choices.tagSetFile)).fileName());
  m_box->setCurrentIndex(m_box->findData(static_cast<int>(m_choices.tagSet)));
}

void TagSetChooser::apply() {
  SharedState& state = m_context.state;
  // Cleared first because the data folder's set gets no name; without this the name of the set
  // before would stay beside it.
  state.TagSetSource.clear();
  switch (m_choices.tagSet) {
    case TagSetChoice::kAutomatic:
      applyAutomatic();
      return;
    case TagSetChoice::kDataFolder:
      *state.TagSetList = m_dataFolderSet;
      return;
    case TagSetChoice::kUserFile: {
      reportError(m_context, loadTagSet(m_choices.tagSetFile, *state.TagSetList));
      state.TagSetSource = baseName(m_choices.tagSetFile);
      return;
    }
    default:
      // What is left is looked up as a shipped set; a choice without one ends with an empty list
      // and no name.
      break;
  }
  useShipped(m_choices.tagSet);
}

void TagSetChooser::useShipped(TagSetChoice choice) {
  *m_context.state.TagSetList = loadShippedTagSet(choice);
  for (const ShippedTagSet& set : shippedTagSets()) {
    if (set.choice == choice) {
      m_context.state.TagSetSource = set.name;
    }
  }
}

// The data folder's set when it holds a line (as the hints always worked),
// else the shipped set that knows the most tags of the first checked file.
void TagSetChooser::applyAutomatic() {
  SharedState& state = m_context.state;
  if (m_dataFolderSet.size() > 0) {
    *state.TagSetList = m_dataFolderSet;
    return;
  }
  // Emptied before the early returns below, so that none of them leaves the tags of an earlier
  // choice in the list.
  state.TagSetList->clear();
  const std::vector<std::string> paths = m_context.settings->corpus()->checkedPaths();
  if (paths.empty()) {
    return;
  }
  QFile file(fromPathBytes(paths.front()));
  if (!file.open(QIODevice::ReadOnly)) {
    return;  // the query reports it when it reads the file
  }
  const QByteArray sample = file.read(kSampleBytes);
  const TagSetChoice best = bestShippedTagSet(
      tagsOfText(std::string_view(sample.constData(), static_cast<std::size_t>(sample.size())),
                 state.SeparatorClass));
  // kAutomatic means here that no shipped set knows a tag of the sample; the list then stays
  // empty.
  if (best != TagSetChoice::kAutomatic) {
    useShipped(best);
  }
}

}  // namespace velmora
