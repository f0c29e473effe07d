// The code-page routines on any bytes: character boundaries, display width,
// and the conversions to and from UTF-16. Well-formed UTF-8 round-trips
// exactly; GBK text is stable after one round trip (a pair GBK does not
// assign reads as U+FFFD, which GBK writes as "?").
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "velmora/code_page.h"

using namespace velmora;

namespace {

void checkBoundaries(CodePage cp, std::string_view text) {
  std::size_t pos = 0;
  std::size_t characters = 0;
  while (pos < text.size()) {
    const std::size_t length = charLength(cp, text, pos);
    FUZZ_CHECK(length >= 1 && length <= 4 && length <= text.size() - pos);
    if (cp == CodePage::Gbk) {
      FUZZ_CHECK(length <= 2);
    }
    pos += length;
    ++characters;
  }
  const int width = displayWidth(cp, text);
  FUZZ_CHECK(width >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(width) <= 2 * characters);
  if (cp == CodePage::Gbk) {
    FUZZ_CHECK(static_cast<std::size_t>(width) == text.size());
  }
}

bool hasLoneSurrogate(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        return true;
      }
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // UTF-8.
  checkBoundaries(CodePage::Utf8, bytes);
  const std::u16string units = toUtf16(CodePage::Utf8, bytes);
  const std::string back = fromUtf16(CodePage::Utf8, units);
  FUZZ_CHECK(isValidUtf8(back));
  if (isValidUtf8(bytes)) {
    FUZZ_CHECK(back == bytes);
  } else {
    FUZZ_CHECK(units.find(u'\xFFFD') != std::u16string::npos);
  }

  // GBK.
  checkBoundaries(CodePage::Gbk, bytes);
  const std::string gbk = fromUtf16(CodePage::Gbk, toUtf16(CodePage::Gbk, bytes));
  const std::u16string gbkUnits = toUtf16(CodePage::Gbk, gbk);
  FUZZ_CHECK(fromUtf16(CodePage::Gbk, gbkUnits) == gbk);

  // The bytes read as UTF-16 units: without lone surrogates they survive a
  // trip through UTF-8; every code point GBK holds decodes to itself.
  std::u16string fromBytes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    fromBytes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  if (!hasLoneSurrogate(fromBytes)) {
    FUZZ_CHECK(toUtf16(CodePage::Utf8, fromUtf16(CodePage::Utf8, fromBytes)) == fromBytes);
  }
  for (const char16_t unit : fromBytes) {
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      continue;
    }
    for (const CodePage cp : {CodePage::Utf8, CodePage::Gbk}) {
      const std::string encoded = encodeCodePoint(cp, unit);
      if (!encoded.empty()) {
        FUZZ_CHECK(charLength(cp, encoded, 0) == encoded.size());
        FUZZ_CHECK(toUtf16(cp, encoded) == std::u16string(1, unit));
      }
    }
  }
  return 0;
}
