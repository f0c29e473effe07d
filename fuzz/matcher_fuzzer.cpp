// The matcher wrapper on random patterns and subjects, in both code pages.
// Input: one flag byte, the pattern up to the first LF, then the subject.
//   flags bit 0: GBK; bit 1: case-insensitive; bit 2: anchored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "velmora/code_page.h"
#include "velmora/matcher.h"

using namespace velmora;

namespace {

// Every group of the last match lies inside the subject and reads as its bytes.
// resetsStart: the pattern may hold \K, which reports a later start than
// where the match began.
void checkGroups(const Matcher& matcher, std::string_view subject, std::size_t start, bool anchored,
                 bool resetsStart, CodePage codePage) {
  FUZZ_CHECK(matcher.lastGroup() >= 0 && matcher.lastGroup() <= matcher.groupCount());
  FUZZ_CHECK(matcher.groupPosition(0) != Matcher::npos);
  if (anchored && !resetsStart) {
    // A start inside a UTF-8 character moves on to the next character.
    for (std::size_t pos = start; pos < matcher.groupPosition(0); ++pos) {
      FUZZ_CHECK(codePage == CodePage::Utf8 &&
                 (static_cast<unsigned char>(subject[pos]) & 0xC0) == 0x80);
    }
  }
  for (int n = 0; n <= matcher.groupCount() + 1; ++n) {
    const std::size_t position = matcher.groupPosition(n);
    const std::size_t length = matcher.groupLength(n);
    const std::string_view text = matcher.group(n);
    if (position == Matcher::npos) {
      FUZZ_CHECK(length == 0 && text.empty());
      continue;
    }
    FUZZ_CHECK(position <= subject.size() && length <= subject.size() - position);
    FUZZ_CHECK(text == subject.substr(position, length));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t lineEnd = rest.find('\n');
  const std::string_view pattern = rest.substr(0, lineEnd);
  const std::string_view subject =
      lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
  const Matcher::Options options{.caseInsensitive = (flags & 2) != 0,
                                 .codePage = (flags & 1) != 0 ? CodePage::Gbk : CodePage::Utf8,
                                 .anchored = (flags & 4) != 0};
  setActiveCodePage(options.codePage);

  Matcher matcher;
  if (!matcher.compile(pattern, options).isOk()) {
    FUZZ_CHECK(!matcher.isCompiled());
    return 0;
  }
  FUZZ_CHECK(matcher.isCompiled());
  FUZZ_CHECK(matcher.groupCount() <= Matcher::kMaxGroups);
  const bool resetsStart = pattern.find("\\K") != std::string_view::npos;

  // Every start a caller may give, from the first byte to one past the last,
  // in steps that also land inside multi-byte characters.
  const std::size_t step = subject.size() < 64 ? 1 : subject.size() / 16;
  for (std::size_t start = 0; start <= subject.size(); start += step) {
    bool found = false;
    const Status status = matcher.search(subject, start, found);
    if (!status.isOk()) {
      FUZZ_CHECK(status.code() == Status::Code::kResourceLimit && !found);
      break;
    }
    if (found) {
      FUZZ_CHECK(matcher.groupPosition(0) >= start);
      checkGroups(matcher, subject, start, options.anchored, resetsStart, options.codePage);
    }
  }

  // Replacing every match by nothing and joining the pieces between the
  // matches are the same walk over the subject.
  std::string replaced;
  std::vector<std::string> pieces;
  const Status replaceStatus = matcher.replaceAll(subject, "", replaced);
  const Status splitStatus = matcher.split(subject, pieces);
  FUZZ_CHECK(replaceStatus.isOk() == splitStatus.isOk());
  if (replaceStatus.isOk()) {
    std::string joined;
    for (const std::string& piece : pieces) {
      joined += piece;
    }
    FUZZ_CHECK(joined == replaced);
    FUZZ_CHECK(replaced.size() <= subject.size());
    std::string marked;
    if (matcher.replaceAll(subject, "<>", marked).isOk()) {
      FUZZ_CHECK(marked.size() >= replaced.size());
    }
  }
  return 0;
}
