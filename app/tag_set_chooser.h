// The tag set that explains tags in the hints: the Settings page's "Tag Set"
// list offers "Automatic", the data folder's "Tagset.ini", the shipped Penn
// Treebank, CLAWS C5 and CLAWS C7 sets and a file of the user's. The chosen
// set goes into TagSetList and its name into TagSetSource; the choice is kept
// in the start choices.
#pragma once

#include <QComboBox>
#include <QObject>
#include <functional>
#include <string>

#include "shared_state.h"
#include "velmora/commands/start_choices.h"
#include "velmora/string_list.h"

namespace velmora {

// A shipped tag set: its resource and the name its hints show.
struct ShippedTagSet {
  TagSetChoice choice;
  const char* resource;
  const char* name;
};
const std::vector<ShippedTagSet>& shippedTagSets();

// The shipped set's lines; empty for a choice that is no shipped set.
THashedStringList loadShippedTagSet(TagSetChoice choice);

// The shipped set that describes the most of tags, and no choice
// (kAutomatic) when none describes any; a tie goes to the set listed first.
TagSetChoice bestShippedTagSet(const std::vector<std::string>& tags);

class TagSetChooser : public QObject {
  Q_OBJECT

 public:
  // choices and save stay with the caller, which writes the file.
  TagSetChooser(WindowContext& context, QComboBox* box, StartChoices& choices,
                std::function<void()> save, QObject* parent = nullptr);

  // At start: the data folder's set as read, then the kept choice applied.
  void start(const THashedStringList& dataFolderSet);
  // The corpus changed: "Automatic" looks at its first checked file again.
  void corpusChanged();

 private:
  void activated(int index);
  void apply();
  void applyAutomatic();
  void useShipped(TagSetChoice choice);
  void showChoice();

  WindowContext& m_context;
  QComboBox* m_box;
  StartChoices& m_choices;
  std::function<void()> m_save;
  THashedStringList m_dataFolderSet;
};

}  // namespace velmora
