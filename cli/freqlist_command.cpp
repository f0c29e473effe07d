// velmora-cli freqlist: the frequency-list command, writing its list files
// straight into one folder and naming each on standard output.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "invocations.h"
#include "terminal_progress.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora::cli {
namespace {

// The folders that creating path would make, deepest first.
std::vector<std::filesystem::path> missingFolders(const std::string& path) {
  // Has to run before the folders are created, as it records what does not exist yet. For
  // /data/a/b with only /data present it gives /data/a/b and then /data/a.
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (std::filesystem::path folder = std::filesystem::absolute(path, error);
       !error && !folder.empty() && !std::filesystem::exists(folder, error);
       folder = folder.parent_path()) {
    missing.push_back(folder);
    // The root is its own parent, so without this stop the loop would not end if even the root
    // were reported missing.
    if (folder == folder.parent_path()) {
      break;
    }
  }
  return missing;
}

// A run that failed leaves no folder it made, as long as nothing was
// written there (a list written before the error stays, with its folder).
void removeEmptyFolders(const std::vector<std::filesystem::path>& made) {
  // rmdir refuses a folder that still holds something, so written lists are not lost. The first
  // refusal ends the loop, since every later entry is a parent of the folder that stayed.
  for (const std::filesystem::path& folder : made) {
    if (::rmdir(folder.c_str()) != 0) {
      return;
    }
  }
}

// Raw values as typed, with the defaults that apply when an option is absent. The lists of types
// and lengths stay text until freqlistInvocationOf parses them, so their errors can quote the item
// at fault.
struct FreqlistOptions {
  CommonOptions common;
  std::string out;
  std::string types = "WORD";
  std::string lengths = "1";
  std::string order = "Freq.";
  std::string groupOrder = "Freq.";
  int minFreq = 1;
  std::string stoplist;  // Default: the default stop expression
  bool noStoplist = false;
};

void requireOrder(std::string_view option, const std::string& value) {
  if (value != "A-Z" && value != "Freq.") {
    throw UsageError(std::string(option) + " must be A-Z or Freq., not '" + value + "'");
  }
}

// Each name switches on one flag, so order does not matter and a repeated name changes nothing.
// Names are compared whole and with case after trimming: word is refused, and WORD and POS is one
// type of its own, not the two single ones.
FreqListTypes parseTypes(const std::string& text) {
  FreqListTypes types;
  for (const std::string& item : splitList(text)) {
    const std::string name = trim(item);
    if (name == "WORD") {
      types.word = true;
    } else if (name == "POS") {
      types.pos = true;
    } else if (name == "WORD and POS") {
      types.wordAndPos = true;
    } else if (name == "WORD by POS") {
      types.wordByPos = true;
    } else if (name == "POS by WORD") {
      types.posByWord = true;
    } else {
      throw UsageError("--types takes WORD, POS, WORD and POS, WORD by POS, POS by WORD, not '" +
                       item + "'");
    }
  }
  return types;
}

// Returns the lengths sorted and without repeats, so the items 3, 1, 3 give 1, 3.
std::vector<int> parseLengths(const std::string& text) {
  std::vector<int> lengths;
  for (const std::string& item : splitList(text)) {
    const std::string value = trim(item);
    // At most two digits reach std::stoi, so it can neither throw nor overflow. Anything else
    // becomes 0 and is refused by the range test below: 03 is read as 3, while 003, -1 and x all
    // fail.
    const bool digits =
        !value.empty() && value.size() <= 2 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int n = digits ? std::stoi(value) : 0;
    if (n < 1 || n > kMaxClusterLength) {
      throw UsageError("--lengths takes cluster lengths from 1 to 10, not '" + item + "'");
    }
    lengths.push_back(n);
  }
  std::sort(lengths.begin(), lengths.end());
  // std::unique drops only neighbours that are equal, which is why the sort comes first.
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  return lengths;
}

// The gauge texts on a terminal, and each written list's name on standard
// output as soon as it is complete.
class FreqlistProgress : public TerminalProgress {
 public:
  void listWritten(const std::string& path) override {
    const std::string line = baseName(path) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed for each name, because standard output sent to a pipe or file is otherwise buffered
    // and the name would show up late.
    std::fflush(stdout);
  }
};

// Does everything that can be refused without touching the output folder: the option checks come
// first, then the stop list, then the corpus. runFreqlist can therefore start creating folders as
// soon as it has an invocation.
FreqlistInvocation freqlistInvocationOf(const FreqlistOptions& options) {
  validateCommonOptions(options.common);
  FreqlistInvocation invocation{
      .common = options.common, .out = options.out, .stopListFile = options.stoplist};
  FreqListSettings& settings = invocation.settings;
  settings.types = parseTypes(options.types);
  settings.clusterLengths = parseLengths(options.lengths);
  requireOrder("--order", options.order);
  requireOrder("--group-order", options.groupOrder);
  // Compares the cleaned list, so lengths 1,1 pass as 1 alone, while 1,2 are refused for a cross
  // list even if other types are asked for as well.
  if ((settings.types.wordByPos || settings.types.posByWord) &&
      settings.clusterLengths != std::vector<int>{1}) {
    throw UsageError("WORD by POS and POS by WORD need cluster length 1 alone");
  }
  // 0 is accepted here, although the default is 1.
  if (options.minFreq < 0) {
    throw UsageError("--min-freq takes a whole number of 0 or more");
  }
  settings.order = options.order;
  settings.groupOrder = options.groupOrder;
  settings.minFrequency = options.minFreq;
  settings.useStopList = !options.noStoplist;
  settings.sepClass = options.common.separatorClass();

  // The stop list is read and checked before anything is created.
  settings.stopExpression = stopExpressionOf(options.stoplist, settings.useStopList);
  // The corpus too, so that a filter that fails creates nothing.
  for (std::string& path : resolveCorpus(options.common)) {
    // The path is moved out of the temporary list, which lives until the loop ends.
    settings.files.push_back({std::move(path), true});
  }
  return invocation;
}

void addFreqlistOptions(CLI::App& command, FreqlistOptions& options) {
  addCommonOptions(command, options.common);
  command.add_option("--out", options.out, "Folder for the list files (created if missing)")
      ->required();
  command.add_option(
      "--types", options.types,
      "List types: WORD, POS, WORD and POS, WORD by POS, POS by WORD (default WORD)");
  command.add_option("--lengths", options.lengths, "Cluster lengths 1 to 10 (default 1)");
  command.add_option("--order", options.order, "Order of every list: A-Z or Freq. (default Freq.)");
  command.add_option("--group-order", options.groupOrder,
                     "Order inside the groups of the cross lists (default Freq.)");
  addCountOption(command, "--min-freq", options.minFreq, "Lowest count written (default 1)");
  command.add_option("--stoplist", options.stoplist,
                     "Stop-list file (default: the default stop expression)");
  command.add_flag("--no-stoplist", options.noStoplist, "Do not apply the stop list");
  command.add_option("PATH", options.common.paths, "Corpus files or folders")->required();
}

// Creates the output folder, writes the lists into it and, when the run fails, takes back the
// folders it made that are still empty.
int runFreqlist(const FreqlistInvocation& options) {
  std::error_code error;
  // Taken before create_directories, after which nothing would be missing and a failed run could
  // not tell its own folders from older ones.
  const std::vector<std::filesystem::path> made = missingFolders(options.out);
  std::filesystem::create_directories(options.out, error);
  // A folder that already exists is no error. The second test catches a path that gave no error
  // code yet is not a folder, and the message then supplies its own reason.
  if (error || !std::filesystem::is_directory(options.out)) {
    reportError("Cannot create folder \"" + options.out + "\". " +
                (error ? error.message() : std::string("It is not a folder.")));
    return kExitFailure;
  }

  FreqlistProgress progress;
  const Status status = runFrequencyLists(options.settings, options.out, progress);
  progress.finish();
  if (!status.isOk()) {
    // Only folders from made are tried, so a folder that existed before the run stays even when it
    // is empty.
    removeEmptyFolders(made);
    reportError(status.message());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

CommandRunner registerFreqlistCommand(CLI::App& app) {
  // CLI11 writes into this record after the function has returned. The runner holds a share of it,
  // and the checks wait until the runner is called, when the values are in place.
  auto options = std::make_shared<FreqlistOptions>();
  CLI::App* command = app.add_subcommand("freqlist", "Write frequency lists of the corpus");
  addFreqlistOptions(*command, *options);
  return [options] { return runFreqlist(freqlistInvocationOf(*options)); };
}

// Goes through the same checks as the command, reading the stop list and resolving the corpus, but
// creates no folder and writes no list.
FreqlistInvocation parseFreqlistInvocation(const std::vector<std::string>& arguments) {
  CLI::App app;
  FreqlistOptions options;
  CLI::App* command = app.add_subcommand("freqlist");
  addFreqlistOptions(*command, options);
  parseArguments(app, arguments);
  return freqlistInvocationOf(options);
}

}  // namespace velmora::cli
