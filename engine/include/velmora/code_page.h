// The two code pages of corpus files, expressions and output: UTF-8 (the
// default) and GBK. Every engine text is bytes in one of them; this header is
// the one place that knows where a character starts and how wide it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

enum class CodePage { Utf8, Gbk };

// The code page the program runs in, as a system code page is for a whole
// process: the front end sets it once from its setting (the window's
// "Encoding" selector, the CLI's --encoding) and the engine's routines read
// it. Default: UTF-8.
CodePage activeCodePage();
void setActiveCodePage(CodePage cp);

// "utf-8"/"UTF-8" or "gbk"/"GBK"; false for any other name.
bool parseCodePage(std::string_view name, CodePage& out);
std::string_view codePageName(CodePage cp);  // "UTF-8" or "GBK"

// Length in bytes of the character starting at text[pos] (REQUIRES pos <
// text.size()). A byte that starts no valid character stands alone (1).
// GBK: lead byte 81-FE with trail byte 40-7E or 80-FE is one character.
std::size_t charLength(CodePage cp, std::string_view text, std::size_t pos);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// Display columns of a text: bytes in GBK; in UTF-8 East Asian wide and
// full-width characters take 2, combining marks (Mn, Me) 0, others and
// invalid bytes 1.
int displayWidth(CodePage cp, std::string_view text);

// The byte form of one Unicode code point in the code page; empty when GBK
// has no such character.
std::string encodeCodePoint(CodePage cp, char32_t codePoint);

// Conversions to and from UTF-16 for display. An invalid byte becomes
// U+FFFD; a UTF-16 unit that the code page cannot hold becomes "?".
std::u16string toUtf16(CodePage cp, std::string_view text);
std::string fromUtf16(CodePage cp, std::u16string_view text);

}  // namespace velmora
