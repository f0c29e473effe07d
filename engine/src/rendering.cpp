/*
 * Turns a list of concordance records into one string, either plain text or an RTF document.
 * RenderConcordance sorts the records in place, cuts them into contiguous ranges and lets a
 * separate LineRenderer build each range into its own string, then joins the strings in order
 * between the header and closing text. Sorting has to come first, because line numbers, line
 * colours and the reported layout all follow the sorted positions. Padding is computed on the
 * unescaped text, and escaping happens only as a segment is written. The TDisplay functions offer
 * the same RTF framing, line format and name masking to callers that hold their own lines.
 */
#include "velmora/rendering.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "display_parts.h"
#include "parallel.h"
#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
namespace {

// The first brace opened here stays open through all three header lines and is closed by
// kRtfClosing, so neither end can be used alone.
constexpr std::string_view kRtfHeader1 =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Courier New;}}";
// The empty entry before the first semicolon is colour 0, so \cf1 is the blue that follows it,
// \cf2 the pink, \cf3 black and \cf4 the lighter blue.
constexpr std::string_view kRtfHeader2 =
    "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green1\\blue186;\\red0\\green0\\blue0;"
    "\\red0\\green128\\blue255;\\red128\\green128\\blue255;}";
constexpr std::string_view kRtfHeader3 =
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\cf1\\lang2052\\b\\f0\\fs";
constexpr std::string_view kRtfClosing = "\\par \\cf2 \r\n\\par }\r\n ";
constexpr std::string_view kCrLf = "\r\n";

// \fs counts in half points, hence the doubling: a font size of 12 gives \fs24.
std::string rtfHeaderLine3(int fontSize) {
  return std::string(kRtfHeader3) + decimal(2 * fontSize);
}

// A zero or negative n adds nothing. Callers rely on this when a text is wider than its column;
// without the test the cast would turn a negative count into a huge one.
void appendSpaces(std::string& out, int n) {
  if (n > 0) {
    out.append(static_cast<std::size_t>(n), ' ');
  }
}

// The colour changes every five lines: lineNo 0 to 4 take \cf2, 5 to 9 take \cf4, 10 starts again.
// No delimiter is written after \b0, so leftPart and rightPart must begin with a space: it ends
// the control word and is swallowed by the reader, whereas a leading digit would be read as part
// of the number.
void appendRtfLineTo(std::string& out, std::string_view numberPart, std::string_view leftPart,
                     std::string_view centerPart, std::string_view rightPart,
                     std::string_view filePart, int lineNo, CodePage cp) {
  const char c = lineNo % 10 > 4 ? '4' : '2';
  out += "\\par \\cf";
  out += c;
  out += "\\b ";
  appendRtfText(out, numberPart, cp);
  out += "\\cf";
  out += c;
  out += "\\b0";
  appendRtfText(out, leftPart, cp);
  out += "\\cf3\\b ";
  appendRtfText(out, centerPart, cp);
  out += "\\cf";
  out += c;
  out += "\\b0";
  appendRtfText(out, rightPart, cp);
  out += "\\cf";
  out += c;
  out += ' ';
  appendRtfText(out, filePart, cp);
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// The segments of one line, padded on the display widths of the unescaped
// texts.
struct LineParts {
  std::string number;  // " " + padded number + ".\t"
  std::string left;    // the left segment
  std::string center;  // the centre segment
  std::string right;   // the right segment
};

}  // namespace

std::string outputtingLineText(int lineNo, int remaining) {
  return "Outputting Line " + decimal(lineNo) + "...   " + decimal(remaining) +
         " lines in queque... ";
}

void appendRtfText(std::string& out, std::string_view text, CodePage cp) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t plain = pos;
    while (plain < text.size()) {
      const auto b = static_cast<unsigned char>(text[plain]);
      if (b >= 0x80 || b == '\\' || b == '{' || b == '}') {
        break;
      }
      ++plain;
    }
    out.append(text.data() + pos, plain - pos);
    pos = plain;
    if (pos == text.size()) {
      break;
    }
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (b == '\\' || b == '{' || b == '}') {
        out += '\\';
      }
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    // GBK characters are copied whole and raw, matching \ansicpg936 in the header. Their second
    // byte can equal a backslash or brace, so testing it on its own would insert an escape in the
    // middle of a character.
    if (cp == CodePage::Gbk) {
      const std::size_t len = charLength(cp, text, pos);
      out.append(text.data() + pos, len);
      pos += len;
      continue;
    }
    // The whole run of non-ASCII bytes is converted at once, so no multi-byte character is split.
    std::size_t end = pos;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
      ++end;
    }
    for (const char16_t unit : toUtf16(cp, text.substr(pos, end - pos))) {
      out += "\\u";
      out += decimal(static_cast<int16_t>(unit));
      out += '?';
    }
    pos = end;
  }
}

namespace {

// Builds the lines of records [begin, end) of one rendering.
class LineRenderer {
 public:
  // count is the total number of lines, not those of one range, so that each range pads its
  // numbers to the same width.
  LineRenderer(const TColumnWidths& widths, const RenderSettings& settings, bool rightFlush,
               int count)
      : m_widths(widths),
        m_settings(settings),
        m_rightFlush(rightFlush),
        m_cp(activeCodePage()),
        m_digits(decimal(count).size()) {}

  // Appends the lines, each followed by CR LF; before line k, before(k) runs.
  template <typename Before>
  void render(const TArrResultStr& records, int begin, int end, std::string& out,
              const Before& before) {
    for (int k = begin; k < end; ++k) {
      before(k);
      line(records[static_cast<std::size_t>(k)], k, out);
    }
  }

  // The plain lengths of line k of record.
  TLineLayout layoutOf(const TResultStr& record, int k) {
    // Run only for its side effects: it fills m_parts.number and m_fileName for this record, which
    // the lengths below read. The text it builds is thrown away.
    line(record, k, m_scratch);
    m_scratch.clear();
    const int wl = displayWidth(m_cp, record.Left);
    const int wc = displayWidth(m_cp, record.Center);
    const int wr = displayWidth(m_cp, record.Right);
    TLineLayout layout;
    layout.NumberLen = static_cast<int32_t>(m_parts.number.size());
    layout.LeftLen = std::max(m_widths.LeftWidth - wl + 3, 0) + wl + 2 + 2;
    layout.CenterLen = std::max(m_widths.CenterWidth - wc + 1, 0) + wc;
    layout.RightLen = 2 + wr + std::max(m_widths.RightWidth - wr + 3, 0) + 1;
    layout.FileLen = m_settings.showFileNames ? displayWidth(m_cp, m_fileName) + 1 : 0;
    return layout;
  }

 private:
  void line(const TResultStr& record, int k, std::string& out) {
    if (m_settings.showFileNames) {
      // The masked name is kept while consecutive records come from the same file, so the
      // conversion runs only when the name changes.
      if (!m_haveMasked || m_maskedFrom != record.FileName) {
        m_maskedFrom = record.FileName;
        m_fileName =
            isAscii(m_maskedFrom) ? m_maskedFrom : TDisplay::MaskWideChars(m_maskedFrom, '_');
        m_haveMasked = true;
      }
    } else {
      m_fileName.clear();
    }
    const std::string& l = record.Left;
    const std::string& c = record.Center;
    const std::string& r = record.Right;
    const int wl = displayWidth(m_cp, l);
    const int wc = displayWidth(m_cp, c);
    const int wr = displayWidth(m_cp, r);

    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, k + 1);
    const std::size_t numberSize = static_cast<std::size_t>(written.ptr - digits);
    LineParts& parts = m_parts;
    parts.number.assign(1, ' ');
    appendSpaces(parts.number, static_cast<int>(m_digits) - static_cast<int>(numberSize));
    parts.number.append(digits, numberSize);
    parts.number += ".\t";

    parts.left.clear();
    // Padding in front makes the left texts end at the same column, next to the centre. With
    // LeftWidth 20 and a text 15 wide, 8 spaces are added; a text wider than LeftWidth + 3 gets
    // none and pushes the rest of its line along.
    appendSpaces(parts.left, m_widths.LeftWidth - wl + 3);
    parts.left += ' ';
    parts.left += l;
    parts.left += ' ';

    parts.center.clear();
    if (m_rightFlush) {
      appendSpaces(parts.center, m_widths.CenterWidth - wc + 1);
      parts.center += c;
    } else {
      parts.center += c;
      appendSpaces(parts.center, m_widths.CenterWidth - wc + 1);
    }

    parts.right.assign(1, ' ');
    parts.right += r;
    parts.right += ' ';
    appendSpaces(parts.right, m_widths.RightWidth - wr + 3);

    // In colour the separators go inside the segments, because appendRtfLineTo puts control words
    // between them.
    if (m_settings.displayInColor) {
      parts.left += "\t ";
      parts.center += "\t ";
      parts.right += "\t ";
      m_fileName += ' ';
      appendRtfLineTo(out, parts.number, parts.left, parts.center, parts.right, m_fileName, k,
                      m_cp);
      // Takes off the space added above; otherwise the cached name would grow by one space with
      // each further line of the same file.
      m_fileName.pop_back();
    } else {
      out += parts.number;
      out += parts.left;
      out += "\t ";
      out += parts.center;
      out += "\t ";
      out += parts.right;
      out += '\t';
      out += m_fileName;
      out += ' ';
    }
    out.append(kCrLf);
  }

  const TColumnWidths m_widths;
  const RenderSettings m_settings;
  const bool m_rightFlush;
  const CodePage m_cp;
  const std::size_t m_digits;
  LineParts m_parts;
  std::string m_fileName;
  std::string m_maskedFrom;  // the file name that m_fileName masks
  bool m_haveMasked = false;
  std::string m_scratch;
};

}  // namespace

// The lines are independent once the records are sorted: parts of them are
// built side by side and joined in order. The gauge and the yield run on the
// calling thread, in line order.
std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              TArrResultStr& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress) {
  if (!Records.empty()) {
    const int last = static_cast<int>(Records.size()) - 1;
    runWhileYielding(Records.size(), progress.yieldFn(), [&] {
      // The tests run in order on substrings, so a name containing both CENTER and LEFT sorts by
      // centre. A name that matches none leaves the records in their given order.
      if (SortName.find("CENTER") != std::string_view::npos) {
        TDisplay::SortByCenter(Records, 0, last, SortName, CaseSensitive);
      } else if (SortName.find("LEFT") != std::string_view::npos) {
        TDisplay::SortByLeft(Records, 0, last, CaseSensitive);
      } else if (SortName.find("RIGHT") != std::string_view::npos) {
        TDisplay::SortByRight(Records, 0, last, CaseSensitive);
      } else if (SortName.find("FILE") != std::string_view::npos) {
        TDisplay::SortByFile(Records, 0, last);
      }
    });
  }

  const int n = static_cast<int>(Records.size());
  const bool rightFlush = SortName == kSortCenterR;
  progress.range(n);
  const bool yields = progress.yields();
  const bool steps = progress.followsLines();
  const auto before = [&](int k) {
    if (yields) {
      progress.yield();
    }
    if (steps) {
      progress.step(k + 1, outputtingLineText(k + 1, n - (k + 1)));
    }
  };

  // Part 0 on the calling thread with the yield and the gauge once per line;
  // the calling thread then yields while the other parts finish, and the
  // gauge shows the last line once they have.
  const unsigned partCount = detail::displayPartCount(Records.size());
  std::vector<std::string> parts(partCount);
  const auto bound = [&](unsigned part) {
    // The product is formed in long long so that it cannot overflow int. The bounds leave no gap
    // or overlap: 10 lines in 3 parts give 0, 3, 6 and 10.
    return static_cast<int>(static_cast<long long>(n) * part / partCount);
  };
  parallelParts(
      partCount, partCount,
      [&](unsigned part, std::size_t, std::size_t) {
        // Each part has its own renderer, since line() reuses member buffers, and writes only to
        // its own element of parts, which is never resized meanwhile. No lock is needed for the
        // output.
        LineRenderer renderer(Widths, settings, rightFlush, n);
        if (part == 0) {
          renderer.render(Records, 0, bound(1), parts[0], before);
        } else {
          renderer.render(Records, bound(part), bound(part + 1), parts[part], [](int) {});
        }
      },
      progress.yieldFn());
  // Skipped when part 0 covered all the lines, as its last step has then already reported line n.
  if (bound(1) < n && steps) {
    progress.step(n, outputtingLineText(n, 0));
  }

  // An estimate to avoid regrowth; the last 8 bytes leave room for the font size digits and the
  // fourth line break.
  std::size_t size = 3 * kCrLf.size() + kRtfHeader1.size() + kRtfHeader2.size() +
                     kRtfHeader3.size() + kRtfClosing.size() + 8;
  for (const auto& part : parts) {
    size += part.size();
  }
  std::string out;
  out.reserve(size);
  if (settings.displayInColor) {
    out.append(kRtfHeader1).append(kCrLf);
    out.append(kRtfHeader2).append(kCrLf);
    out.append(rtfHeaderLine3(settings.fontSize)).append(kCrLf);
  } else {
    out.append(kCrLf);
  }
  for (auto& part : parts) {
    out += part;
    // Frees each part once it is copied, which keeps the peak memory down; clear() could keep the
    // buffer allocated.
    part = std::string();
  }
  if (settings.displayInColor) {
    out.append(kRtfClosing).append(kCrLf);
  }
  progress.step(n, {});  // the gauge at its maximum, its text cleared
  // Layout describes the last line in sorted order. With no records it keeps the value the caller
  // passed in.
  if (n > 0) {
    Layout = LineRenderer(Widths, settings, rightFlush, n).layoutOf(Records.back(), n - 1);
  }
  return out;
}

namespace TDisplay {

// The entries are moved in unchanged, so they must already be escaped RTF, such as RtfLine
// returns. An empty list still yields the three header lines and the closing.
void WrapRtf(TStringList& Lines, int FontSize) {
  std::vector<std::string> wrapped;
  wrapped.reserve(Lines.size() + 4);
  wrapped.emplace_back(kRtfHeader1);
  wrapped.emplace_back(kRtfHeader2);
  wrapped.push_back(rtfHeaderLine3(FontSize));
  for (auto& entry : Lines.entries) {
    wrapped.push_back(std::move(entry));
  }
  wrapped.emplace_back(kRtfClosing);
  Lines.entries = std::move(wrapped);
}

std::string RtfLine(std::string_view NumberPart, std::string_view LeftPart,
                    std::string_view CenterPart, std::string_view RightPart,
                    std::string_view FilePart, int LineNo) {
  std::string out;
  appendRtfLineTo(out, NumberPart, LeftPart, CenterPart, RightPart, FilePart, LineNo,
                  activeCodePage());
  return out;
}

std::string MaskWideChars(std::string_view Text, char Replacement) {
  const CodePage cp = activeCodePage();
  std::u16string wide = toUtf16(cp, Text);
  for (char16_t& unit : wide) {
    // Works on UTF-16 units, so a character outside the basic plane becomes two replacements, and
    // U+0080 itself is kept.
    if (unit > 0x80) {
      unit = static_cast<char16_t>(static_cast<unsigned char>(Replacement));
    }
  }
  return fromUtf16(cp, wide);
}

}  // namespace TDisplay
}  // namespace velmora
