#include "counting/group_record.h"

#include <algorithm>

#include "velmora/grouping.h"
#include "velmora/text.h"

namespace velmora::detail {
namespace {

// Fills a group record from its trimmed group line:
// LEFT TAB CENTER TAB RIGHT TAB COUNT TAB PAYLOADS.
TResultStr groupRecord(std::string_view line) {
  std::string_view rest = trimView(line);
  std::string_view fields[4];
  for (auto& field : fields) {
    const std::size_t tab = rest.find('\t');
    field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  TResultStr group;
  group.Left = fields[0] == kGroupPlaceholder ? std::string() : std::string(fields[0]);
  group.Center = std::string(fields[1]);
  group.Right = fields[2] == kGroupPlaceholder ? std::string() : std::string(fields[2]);
  long long freq = 0;
  for (const char ch : fields[3]) {
    if (ch < '0' || ch > '9') {
      break;
    }
    freq = freq * 10 + (ch - '0');
  }
  group.Freq = static_cast<int32_t>(freq);
  group.HitList = std::string(rest);
  group.FileName.clear();
  group.HitIndex = -1;
  return group;
}

}  // namespace

void appendContext(std::string& key, std::string_view context) {
  appendTabsAsBlanks(context, key);
}

// KEY TAB COUNT TAB PAYLOADS
std::string groupLine(std::string_view key, std::size_t runLength, const std::string& payloads) {
  std::string line(key);
  line += '\t';
  line += decimal(static_cast<long long>(runLength));
  line += '\t';
  line += payloads;
  return line;
}

// When the key holds exactly its two TABs and starts, and the payload list
// (if any) ends, with a byte above 32 (so that trimming the line takes
// nothing away), the fields are the key's three parts and the record is
// filled directly; otherwise the line is made and read.
TResultStr groupRecordOf(std::string_view key, std::size_t runLength, const std::string& payloads) {
  const std::size_t tab1 = key.find('\t');
  const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : key.find('\t', tab1 + 1);
  const bool direct = !key.empty() && static_cast<unsigned char>(key.front()) > 32 &&
                      (payloads.empty() || static_cast<unsigned char>(payloads.back()) > 32) &&
                      tab2 != std::string_view::npos &&
                      key.find('\t', tab2 + 1) == std::string_view::npos;
  if (!direct) {
    return groupRecord(groupLine(key, runLength, payloads));
  }
  const std::string_view left = key.substr(0, tab1);
  const std::string_view right = key.substr(tab2 + 1);
  TResultStr group;
  group.Left = left == kGroupPlaceholder ? std::string() : std::string(left);
  group.Center = std::string(key.substr(tab1 + 1, tab2 - tab1 - 1));
  group.Right = right == kGroupPlaceholder ? std::string() : std::string(right);
  group.Freq = static_cast<int32_t>(runLength);
  group.HitList = payloads;
  group.HitIndex = -1;
  return group;
}

}  // namespace velmora::detail
