// The raw normaliser and the token projection on any bytes, in both code
// pages. Input: one flag byte, one span byte, then lines of text.
//   flags bit 0: GBK; bits 1-2: the separator class; bit 3: raw data.
//   spans: left span in the low four bits, right span in the high four.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/normalize.h"
#include "velmora/code_page.h"
#include "velmora/projection.h"
#include "velmora/query.h"
#include "velmora/string_list.h"
#include "velmora/text.h"
#include "velmora/tokens.h"

using namespace velmora;

namespace {

// A few fixed classes: the projection keeps one compiled pattern per class.
constexpr std::string_view kSepClasses[] = {"[_]", "[_/]", "[/]", "[_\\^]"};

void checkProjection(std::string_view text, std::string_view sepClass) {
  for (std::string_view mode : {kModeWord, kModePos, kModeBoth}) {
    const std::string projected = TDisplay::ProjectTokens(text, sepClass, mode);
    FUZZ_CHECK(projected == trim(projected));
  }
  TMyArray slots;
  SplitContext(text, slots, -1);
  for (int count = 0; count <= kSlotCount; ++count) {
    SplitContext(text, slots, count);
  }
  TStringList pieces;
  TDisplay::SplitOnSpace(text, pieces);
  FUZZ_CHECK(pieces.size() >= 1);
  TDisplay::LeftKey(text, false);
  TDisplay::CenterKey(text, false, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const uint8_t flags = data[0];
  const int leftSpan = data[1] & 15;
  const int rightSpan = data[1] >> 4;
  const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
  const CodePage cp = (flags & 1) != 0 ? CodePage::Gbk : CodePage::Utf8;
  const std::string_view sepClass = kSepClasses[(flags >> 1) & 3];
  const bool raw = (flags & 8) != 0;
  setActiveCodePage(cp);

  for (std::string_view line : splitLines(content)) {
    const std::string normalized = TDisplay::NormalizeRaw(line);
    if (cp == CodePage::Utf8 && isValidUtf8(line)) {
      // The rules replace whole characters, so well-formed text stays so.
      FUZZ_CHECK(isValidUtf8(normalized));
    }
    TDisplay::SpacePunctuation(line);

    std::string padded;
    if (prepareSearchLine(line, raw, leftSpan, rightSpan, padded)) {
      FUZZ_CHECK(!padded.empty());
      checkProjection(padded, sepClass);
    }
    checkProjection(normalized, sepClass);
  }
  return 0;
}
