/*
 * Compares and upper-cases text by the process locale. localeCompare asks localeIsByteOrder first:
 * in the C locale bytes are compared directly, otherwise both texts are upper-cased if asked and
 * handed to strcoll. The locale is queried on each call, so a change of it takes effect at the
 * next one.
 */
#include "text/collation.h"

#include <clocale>
#include <cstring>
#include <cwctype>

#include "text/folded_text.h"
#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
namespace {

bool isCLocaleName(const char* name) {
  // A missing name is treated as the C locale.
  if (name == nullptr) {
    return true;
  }
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

int byteCompare(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

bool localeIsByteOrder() {
  return isCLocaleName(std::setlocale(LC_COLLATE, nullptr));
}

std::string localeUpperCase(std::string_view text) {
  if (isCLocaleName(std::setlocale(LC_CTYPE, nullptr)) || activeCodePage() != CodePage::Utf8) {
    return asciiUpper(text);
  }
  // Each valid character through towupper; bytes that form no character stay.
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t len = charLength(CodePage::Utf8, text, pos);
    const std::string_view one = text.substr(pos, len);
    const auto lead = static_cast<unsigned char>(one[0]);
    if (lead < 0x80) {
      out += (lead >= 'a' && lead <= 'z') ? static_cast<char>(lead - 'a' + 'A') : one[0];
    } else if (len == 1) {
      out += one;  // an invalid byte stays as it is
    } else {
      const std::u16string units = toUtf16(CodePage::Utf8, one);
      char32_t cp = units[0];
      if (units.size() == 2) {
        // Two units are a surrogate pair, joined again because towupper is given a whole code
        // point.
        cp = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
      }
      // towupper maps one character to one, so a letter whose capital form is two letters cannot
      // expand, though the byte length may change.
      const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
      const std::string encoded = encodeCodePoint(CodePage::Utf8, upper);
      out += encoded.empty() ? std::string(one) : encoded;
    }
    pos += len;
  }
  return out;
}

int localeCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  if (localeIsByteOrder()) {
    return ignoreCase ? foldedCompare(a, b) : byteCompare(a, b);
  }
  // strcoll needs NUL-terminated strings, which a view does not promise, hence the copies even
  // when case counts.
  std::string left = ignoreCase ? localeUpperCase(a) : std::string(a);
  std::string right = ignoreCase ? localeUpperCase(b) : std::string(b);
  if (left.find('\0') != std::string::npos || right.find('\0') != std::string::npos) {
    return byteCompare(left, right);  // strcoll stops at the first NUL
  }
  const int c = std::strcoll(left.c_str(), right.c_str());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace velmora
