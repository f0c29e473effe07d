#include "velmora/hit_record.h"

#include <algorithm>

#include "velmora/text.h"

namespace velmora {

void appendEscapedName(std::string_view name, std::string& out) {
  // Written for every hit: a plain test of each byte (find_first_of would
  // search the set once per byte).
  if (std::none_of(name.begin(), name.end(),
                   [](char c) { return c == '\t' || c == '\n' || c == '\\'; })) {
    out += name;
    return;
  }
  for (const char c : name) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
}

void appendHitRecord(const HitView& hit, std::string& out) {
  appendEscapedName(hit.FileName, out);
  out += '\t';
  appendTabsAsBlanks(hit.Left, out);
  out += '\t';
  appendTabsAsBlanks(hit.Center, out);
  out += '\t';
  appendTabsAsBlanks(hit.Right, out);
  out += '\n';
}

}  // namespace velmora
