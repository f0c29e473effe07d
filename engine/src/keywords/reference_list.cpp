/*
 * Reads a text file in the active code page and adds its lines to the reference side of the count
 * table. Each line is split at its TABs, checked and added before the next is looked at. The first
 * bad line ends the reading with an error, and the lines before it have by then already been
 * added.
 */
#include "keywords/reference_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

bool readFrequency(std::string_view text, std::uint64_t& count) {
  // An empty text or one such as "12a" fails here; digits too large for 64 bits fail at the
  // conversion below.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto read = std::from_chars(text.data(), text.data() + text.size(), count);
  return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

}  // namespace

Status readReferenceList(const std::string& path, KeywordCountTable& table, const YieldFn& yield) {
  TextLines lines;
  if (Status status = readTextLines(path, activeCodePage(), lines); !status.isOk()) {
    return status;
  }
  std::uint64_t total = 0;
  std::string item;
  std::vector<std::string_view> fields;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (yield && j % 4096 == 0) {
      yield();
    }
    const std::string_view line = lines[j];
    if (trimView(line).empty()) {
      continue;
    }
    fields.clear();
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      // Without a further TAB the length is huge and substr cuts it at the line's end. A trailing
      // TAB still yields an empty last field, which readFrequency refuses.
      fields.push_back(trimView(line.substr(start, tab - start)));
      if (tab == std::string_view::npos) {
        break;
      }
      start = tab + 1;
    }
    std::uint64_t count = 0;
    const bool fieldsOk = (fields.size() == 2 || fields.size() == 3) &&
                          std::none_of(fields.begin(), fields.end() - 1,
                                       [](std::string_view f) { return f.empty(); });
    if (!fieldsOk || !readFrequency(fields.back(), count) ||
        count > std::numeric_limits<std::uint64_t>::max() - total) {
      return Status::invalidArgument("The list file \"" + path + "\", line " + decimal(j + 1) +
                                     ", is not ITEM TAB FREQUENCY: \"" + std::string(line) + "\"");
    }
    total += count;
    item.assign(fields[0]);
    // A line of run, VB and 7 becomes the item "run_VB" with count 7.
    if (fields.size() == 3) {
      item += '_';
      item += fields[1];
    }
    table.addListItem(item, count);
  }
  return Status::ok();
}

}  // namespace velmora
