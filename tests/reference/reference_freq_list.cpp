/*
 * Builds the frequency lists for each chosen cluster length and writes each to a file of its own.
 * For every length the checked files are read again, their separators unified where needed and
 * their lines cut into clusters. Each chosen list type then counts a fresh copy of those clusters
 * and hands the result to writeList, which filters the lines, splits them into columns and names
 * the file. The first failure sets error and ends the run, and the paths written up to then are
 * returned.
 */
#include "reference_freq_list.h"

#include <cstdio>
#include <fstream>

#include "counting/clusters.h"
#include "reference_clusters.h"
#include "velmora/matcher.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora::reference {
namespace {

// Takes the second TAB field, or the whole line if it has no TAB: "the_AT\t12\t3" gives 12. Text
// that does not begin with a number gives 0.
long long frequencyOf(const std::string& line) {
  std::string rest = line;
  const std::size_t tab = rest.find('\t');
  if (tab != std::string::npos) {
    rest.erase(0, tab + 1);
  }
  const std::size_t next = rest.find('\t');
  if (next != std::string::npos) {
    rest.erase(next);
  }
  return std::atoll(trim(rest).c_str());
}

bool writeList(const std::string& baseName, const std::string& stop, const TStringList& lines,
               const FreqListSettings& settings, std::string& path, std::string& error) {
  // Written under the bare base name first, as the final name may need the number of lines kept,
  // known only at the end. Binary mode keeps the CR LF below as written.
  std::ofstream file(baseName, std::ios::binary | std::ios::trunc);
  const bool useStop = settings.useStopList && !stop.empty() && stop != "[]";
  Matcher matcher;
  if (useStop && !matcher.compile(stop, {.caseInsensitive = true}).isOk()) {
    error = "stop list does not compile";
    return false;
  }
  long long written = 0;
  for (std::string line : lines.entries) {
    if (frequencyOf(line) < settings.minFrequency) {
      continue;
    }
    bool stopped = false;
    // The search sees the counted line before its split, so an expression is matched against the
    // joined tokens and the count after them.
    if (useStop && !matcher.search(line, 0, stopped).isOk()) {
      error = "the stop list reached a limit";
      return false;
    }
    if (stopped) {
      continue;
    }
    // Words and tags get columns of their own: "the_AT big_JJ\t12" becomes "the big\tAT JJ\t12". A
    // line without "_" is written as it is.
    if (!settings.sepClass.empty() && line.find('_') != std::string::npos) {
      const std::size_t tab = line.find('\t');
      const std::string head = line.substr(0, tab);
      const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
      line = TDisplay::ProjectTokens(head, "_", "WORD") + "\t" +
             TDisplay::ProjectTokens(head, "_", "POS") + "\t" + rest;
    }
    file << line << "\r\n";
    ++written;
  }
  file.close();
  // The base name already holds the size before filtering: 40 lines of which 12 are kept end as
  // "WORD[2](40)(12).xls" with a minimum above 1, else as "WORD[2](40).xls".
  path = baseName + (settings.minFrequency > 1 ? "(" + std::to_string(written) + ").xls"
                                               : std::string(".xls"));
  std::rename(baseName.c_str(), path.c_str());
  return true;
}

}  // namespace

std::vector<std::string> referenceFrequencyLists(const FreqListSettings& settings,
                                                 const std::string& outputFolder,
                                                 std::string& error) {
  std::vector<std::string> written;
  const std::string& sep = settings.sepClass;
  // Walking 1 to 10 gives ascending lengths whatever order they were chosen in, takes a repeated
  // length once and passes over any outside that range.
  for (int n = 1; n <= 10; ++n) {
    bool checked = false;
    for (const int length : settings.clusterLengths) {
      checked = checked || length == n;
    }
    if (!checked) {
      continue;
    }
    TStringList raw;
    for (const auto& file : settings.files) {
      if (!file.checked) {
        continue;
      }
      TextLines text;
      if (!readTextLines(settings.folder + "/" + file.name, activeCodePage(), text).isOk()) {
        error = "cannot read " + file.name;
        return written;
      }
      const std::vector<std::string> lines = text.toStrings();
      // Decided for the file as a whole: a single "_" anywhere leaves all its lines as they are.
      const bool underscore = joinCrLf(lines).find('_') != std::string::npos;
      for (std::string line : lines) {
        line = trim(line);
        if (!underscore && !sep.empty()) {
          std::string unified;
          TDisplay::UnifySeparators(line, sep, "_", true, unified);
          line = unified;
        }
        for (char& c : line) {  // a TAB between tokens is written as a blank
          if (c == '\t' || c == '\f') {
            c = ' ';
          }
        }
        // One list gathers the clusters of all checked files, so they are counted together;
        // passing one line at a time keeps a cluster from crossing a line end.
        collectClusters(line, n, raw);
      }
    }
    // Projection rewrites the entries in place, so each list type has to start again from this
    // copy.
    const TStringList backup = raw;
    auto emit = [&](const std::string& type, TStringList& lines) {
      std::string path;
      const std::string base = outputFolder + "/" + type + "[" + std::to_string(n) + "](" +
                               std::to_string(lines.size()) + ")";
      if (!writeList(base, settings.stopExpression, lines, settings, path, error)) {
        return false;
      }
      written.push_back(path);
      return true;
    };
    struct Projected {
      bool chosen;
      const char* type;
      const char* mode;
    };
    const Projected projected[] = {{settings.types.word, "WORD", "WORD"},
                                   {settings.types.pos, "POS", "POS"},
                                   {settings.types.wordAndPos, "WORD and POS", nullptr}};
    for (const auto& list : projected) {
      if (!list.chosen) {
        continue;
      }
      raw = backup;
      TStringList lines;
      lines.nameValueSeparator = '\t';
      // Without separators there are no tags to count. The list stays empty but is still written,
      // as "POS[1](0).xls" for length 1 and a minimum of 1.
      const bool posOfRaw = sep.empty() && list.mode != nullptr && std::string(list.mode) == "POS";
      if (!posOfRaw) {
        if (list.mode != nullptr && !sep.empty()) {
          for (auto& entry : raw.entries) {
            entry = TDisplay::ProjectTokens(entry, sep, list.mode);
          }
        }
        countFrequencies(raw, lines, settings.order, true);
      }
      if (!emit(list.type, lines)) {
        return written;
      }
    }
    const Projected cross[] = {{settings.types.wordByPos, "WORD by POS", nullptr},
                               {settings.types.posByWord, "POS by WORD", nullptr}};
    for (const auto& list : cross) {
      if (!list.chosen) {
        continue;
      }
      raw = backup;
      TStringList lines;
      lines.nameValueSeparator = '\t';
      // The cross lists follow the same rule: without separators nothing is counted, yet the file
      // is written.
      if (!sep.empty()) {
        countByPart(raw, lines, std::string(list.type) == "WORD by POS", settings.order,
                    settings.groupOrder, true);
      }
      if (!emit(list.type, lines)) {
        return written;
      }
    }
  }
  return written;
}

}  // namespace velmora::reference
