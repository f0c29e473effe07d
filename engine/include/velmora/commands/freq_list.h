// The frequency-list command without its window: the stop list, the list
// files and their names, the dated output folder, and the whole run over
// cluster lengths, files and list types with every gauge text through a
// progress callback.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/commands/corpus.h"
#include "velmora/entry_list.h"
#include "velmora/progress.h"
#include "velmora/status.h"
#include "velmora/string_list.h"

namespace velmora {

inline constexpr std::string_view kSelectListTypeMessage =
    "Please select a type! (e.g. WORD, POS, WORD_POS, etc.)";
inline constexpr std::string_view kFrequencyListsFolderName = "Frequency Lists";
inline constexpr int kMaxClusterLength = 10;

// The checked list-type boxes.
struct FreqListTypes {
  bool word = false;        // "WORD"
  bool pos = false;         // "POS"
  bool wordAndPos = false;  // "WORD and POS"
  bool wordByPos = false;   // "WORD by POS"; needs cluster length 1 alone
  bool posByWord = false;   // "POS by WORD"; likewise

  // ListTypeChosen: at least one box is checked.
  bool any() const { return word || pos || wordAndPos || wordByPos || posByWord; }
};

struct FreqListSettings {
  std::string folder;  // the corpus folder: files are read from folder + "/" + name (empty: name)
  std::vector<CorpusFile> files;     // the file list; the checked files are read, in list order
  std::string sepClass;              // BuildSeparatorClass of the separator list; empty: raw data
  FreqListTypes types;               // Default: none
  std::vector<int> clusterLengths;   // the checked lengths 1..10; run in ascending order
  std::string order = "Freq.";       // "Order by: " of every list; Default: "Freq."
  std::string groupOrder = "Freq.";  // items inside a cross-list group; Default: "Freq."
  int minFrequency = 1;              // "Min. Frequency: "; Default: 1
  bool useStopList = true;           // "Use Stop List"; Default: checked
  std::string stopExpression;        // ReadStopList's text
  bool skipHeaderLines = false;      // header lines ("<" first after trimming) count as empty
};

// The run's progress: the gauge through Progress (a range and steps per
// file read, a step per list), and besides it the window's file list, its
// activity timer and the written lists. Every call may be left as it is.
class ListProgress : public Progress {
 public:
  // The 0-based row of the file list whose file is read now.
  virtual void fileSelected(int row) { static_cast<void>(row); }
  // The activity timer runs while a list is made and written.
  virtual void activity(bool running) { static_cast<void>(running); }
  // A list file was written complete.
  virtual void listWritten(const std::string& path) { static_cast<void>(path); }
};

inline ListProgress& noListProgress() {
  static ListProgress none;
  return none;
}

// The stop expression: the file's text, lines joined by CR LF, trimmed. A
// file that cannot be read is an error naming it.
Status ReadStopList(const std::string& path, std::string& expression);

// True when the stop list takes part: in use, not empty and not "[]".
bool stopListApplies(bool useStopList, std::string_view expression);

// A stop expression that applies must compile; the error names it.
Status checkStopExpression(bool useStopList, std::string_view expression);

// The count of a counted line: the text after the first TAB up to the next
// TAB, trimmed, as a whole number; a text that is no number reads as 0. A
// number outside the range of long long is an error (count 0), not a wrap.
Status FrequencyOf(std::string_view line, long long& count);

struct WriteListOptions {
  int minFrequency = 1;     // lines counted less are skipped; Default: 1
  bool useStopList = true;  // Default: the stop expression applies
  bool splitTags = true;    // word_TAG lines become words, tags, rest; off for raw data
};

// Writes one list file: the lines that pass the minimum frequency and the
// stop list, word_TAG lines split into words, tags and the rest (raw data
// has no tags: there "_" is part of a word and stays), each line
// ended by CR LF, named baseName + "(" + written + ").xls" when the minimum
// frequency is above 1, else baseName + ".xls". The file appears complete
// or not at all; one of that name is replaced. writtenPath gets its path.
Status WriteFrequencyList(const std::string& baseName, std::string_view stopExpression,
                          const EntryList& lines, const WriteListOptions& options,
                          std::string* writtenPath = nullptr);
Status WriteFrequencyList(const std::string& baseName, std::string_view stopExpression,
                          const TStringList& lines, const WriteListOptions& options,
                          std::string* writtenPath = nullptr);

namespace TDisplay {

// The 1-based position of the first match of expression in text, matched
// without regard to case; 0 when there is none. An expression that does not
// compile, or a search cut short by a limit, is an error.
Status StopListHit(std::string_view expression, std::string_view text, std::size_t& position);

// The local date and time as "2026-12-21 14.03.27".
std::string FolderTimeStamp();
std::string FolderTimeStamp(std::time_t when);

}  // namespace TDisplay

// Creates programFolder/"Frequency Lists" when missing and the dated folder
// "[Wordlist]" + stamp inside it, and returns that folder's path. A folder
// of that name already there (a second run within one second) is used again.
Status createFrequencyListFolder(const std::string& programFolder, const std::string& stamp,
                                 std::string& folder);

// The gauge texts of the run.
std::string loadingFileText(int fileNo, int clusterLength);
std::string outputtingListText(std::string_view listType, int clusterLength);

// "12.345 Seconds Used!"
std::string secondsUsedText(long long milliseconds);

// The run of "Create" after the output folder exists: for each cluster
// length, the clusters of every checked file, then one list file per checked
// type, written into outputFolder. Ends at the first error (a file that
// cannot be read, a stop expression or separator class that does not
// compile, a list that cannot be written); the lists written so far stay.
// written (optional) receives the path of every list file in order.
Status runFrequencyLists(const FreqListSettings& settings, const std::string& outputFolder,
                         ListProgress& progress = noListProgress(),
                         std::vector<std::string>* written = nullptr);

// The counted lines of one list type ("WORD", "POS" or "WORD and POS") at
// cluster length 1 over the checked files, exactly as runFrequencyLists
// counts that list before the minimum frequency and the stop list apply:
// "ENTRY TAB COUNT", entries trimmed, letter case merged, in settings.order.
// settings.types and clusterLengths are not read.
Status countLengthOneList(const FreqListSettings& settings, std::string_view type, EntryList& lines,
                          ListProgress& progress = noListProgress());

// The run of "Create" from the start: the dated folder made by
// createFrequencyListFolder (its path into folder), then runFrequencyLists
// into it. When the run fails with nothing written there (a full disk), the
// folders this call made are removed again and the error is returned.
Status runFrequencyListsInDatedFolder(const FreqListSettings& settings,
                                      const std::string& programFolder, const std::string& stamp,
                                      ListProgress& progress, std::string& folder);

}  // namespace velmora
