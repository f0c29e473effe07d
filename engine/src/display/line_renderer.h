// The lines of a concordance built from display records: the one place that
// pads the segments, numbers the lines and writes them as plain text, as the
// coloured rich-text document, or as the texts and styled runs a window
// draws. The renderer of whole documents and the pane's lines both use it,
// so a saved file and the pane never differ.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/display_lines.h"
#include "velmora/rendering.h"
#include "velmora/text.h"

namespace velmora::detail {

inline constexpr std::string_view kRtfHeader1 =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Courier New;}}";
// The colour table without its closing brace: the marks' colours follow.
inline constexpr std::string_view kRtfColorTable =
    "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green1\\blue186;\\red0\\green0\\blue0;"
    "\\red0\\green128\\blue255;\\red128\\green128\\blue255;";
inline constexpr std::string_view kRtfHeader3 =
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\cf1\\lang2052\\b\\f0\\fs";
inline constexpr std::string_view kRtfClosing = "\\par \\cf2 \r\n\\par }\r\n ";
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr int kFixedColorCount = 5;  // entries 1..5 of the colour table

// The three header lines, each followed by CR LF; extraColors (0xRRGGBB)
// become entries 6, 7, ... of the colour table.
inline void appendRtfHeader(std::string& out, int fontSize,
                            const std::vector<uint32_t>& extraColors = {}) {
  out.append(kRtfHeader1).append(kCrLf);
  out.append(kRtfColorTable);
  for (const uint32_t rgb : extraColors) {
    out += "\\red" + decimal((rgb >> 16) & 0xFF) + "\\green" + decimal((rgb >> 8) & 0xFF) +
           "\\blue" + decimal(rgb & 0xFF) + ";";
  }
  out.append("}").append(kCrLf);
  out.append(kRtfHeader3).append(decimal(2 * fontSize)).append(kCrLf);
}

inline void appendRtfClosing(std::string& out) {
  out.append(kRtfClosing).append(kCrLf);
}

// What a streamed document writes before its first line and after its last:
// the empty first line of the plain text, the header and closing of the
// coloured one.
inline void appendDocumentOpening(std::string& out, const RenderSettings& settings) {
  if (settings.displayInColor) {
    appendRtfHeader(out, settings.fontSize);
  } else {
    out.append(kCrLf);
  }
}
inline void appendDocumentClosing(std::string& out, const RenderSettings& settings) {
  if (settings.displayInColor) {
    appendRtfClosing(out);
  }
}

inline void appendSpaces(std::string& out, int n) {
  if (n > 0) {
    out.append(static_cast<std::size_t>(n), ' ');
  }
}

// The colour of line lineNo (from 0): lines 0-4 colour 2, 5-9 colour 4...
inline char lineColorDigit(int lineNo) {
  return lineNo % 10 > 4 ? '4' : '2';
}

inline void appendRtfLineTo(std::string& out, std::string_view numberPart,
                            std::string_view leftPart, std::string_view centerPart,
                            std::string_view rightPart, std::string_view filePart, int lineNo,
                            CodePage cp) {
  const char c = lineColorDigit(lineNo);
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

inline bool isAscii(std::string_view text) {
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

// Builds the lines of records of one rendering; one renderer per thread.
class LineRenderer {
 public:
  LineRenderer(const TColumnWidths& widths, const RenderSettings& settings, bool rightFlush,
               int count)
      : m_widths(widths),
        m_settings(settings),
        m_rightFlush(rightFlush),
        m_cp(activeCodePage()),
        m_digits(decimal(count).size()) {}

  // Appends the lines, each followed by CR LF; before line k, before(k) runs.
  template <typename Records, typename Before>
  void render(const Records& records, int begin, int end, std::string& out, const Before& before) {
    // Sorted records lie scattered in memory: the texts of a record a few
    // lines ahead are fetched while this line is built.
    constexpr int kAhead = 8;
    for (int k = begin; k < end; ++k) {
      before(k);
      if (k + kAhead < end) {
        const auto& ahead = records[static_cast<std::size_t>(k + kAhead)];
        __builtin_prefetch(std::string_view(ahead.Left).data());
        __builtin_prefetch(std::string_view(ahead.Right).data());
      }
      line(records[static_cast<std::size_t>(k)], k, out);
    }
  }

  // Line k of record as the document of the settings writes it, with CR LF.
  template <typename Record>
  void line(const Record& record, int k, std::string& out) {
    if (m_settings.displayInColor) {
      makeParts(record, k);
      LineParts& parts = m_parts;
      parts.left += "\t ";
      parts.center += "\t ";
      parts.right += "\t ";
      m_fileName += ' ';
      appendRtfLineTo(out, parts.number, parts.left, parts.center, parts.right, m_fileName, k,
                      m_cp);
      m_fileName.pop_back();
    } else {
      plainLine(record, k, out);
    }
    out.append(kCrLf);
  }

  // Line k of record as a pane shows it: the plain line, or the text that
  // the coloured document reads as (the space after each "\b0" belongs to
  // the control word, so the left and right segments lose their first
  // space), with its runs when runs is given.
  template <typename Record>
  void shownLine(const Record& record, int k, std::string& text, std::vector<LineRun>* runs) {
    text.clear();
    if (runs != nullptr) {
      runs->clear();
    }
    if (!m_settings.displayInColor) {
      plainLine(record, k, text);
      if (runs != nullptr) {
        runs->push_back({0, text.size(), kBlackColor, false});
      }
      return;
    }
    makeParts(record, k);
    const auto color = static_cast<uint8_t>(lineColorDigit(k) - '0');
    const auto run = [&](std::string_view piece, uint8_t pieceColor, bool bold) {
      const std::size_t start = text.size();
      text += piece;
      if (runs != nullptr && text.size() > start) {
        runs->push_back({start, text.size() - start, pieceColor, bold});
      }
    };
    const LineParts& parts = m_parts;
    run(parts.number, color, true);
    run(std::string_view(parts.left).substr(1), color, false);
    run("\t ", color, false);
    run(parts.center, kBlackColor, true);
    run("\t ", kBlackColor, true);
    run(std::string_view(parts.right).substr(1), color, false);
    run("\t ", color, false);
    run(m_fileName, color, false);
    run(" ", color, false);
  }

  // The plain lengths of line k of record.
  template <typename Record>
  TLineLayout layoutOf(const Record& record, int k) {
    makeParts(record, k);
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
  static constexpr uint8_t kBlackColor = 3;  // entry 3 of the colour table

  // Line k of record as the plain document writes it, without its CR LF:
  // the segments padded as makeParts pads them. The line's size is known
  // beforehand, so it is grown once as spaces and its texts copied in place.
  template <typename Record>
  void plainLine(const Record& record, int k, std::string& out) {
    maskFileName(record);
    const std::string_view l = record.Left;
    const std::string_view c = record.Center;
    const std::string_view r = record.Right;
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, k + 1);
    const auto numberSize = static_cast<std::size_t>(written.ptr - digits);
    const auto pad = [](long n) { return static_cast<std::size_t>(std::max(n, 0L)); };
    const std::size_t numberPad = pad(static_cast<long>(m_digits) - static_cast<long>(numberSize));
    const std::size_t leftPad = pad(m_widths.LeftWidth - displayWidth(m_cp, l) + 3);
    const std::size_t centerPad = pad(m_widths.CenterWidth - displayWidth(m_cp, c) + 1);
    const std::size_t rightPad = pad(m_widths.RightWidth - displayWidth(m_cp, r) + 3);
    const std::size_t size = 1 + numberPad + numberSize + 2 + leftPad + 1 + l.size() + 1 + 2 +
                             c.size() + centerPad + 2 + 1 + r.size() + 1 + rightPad + 1 +
                             m_fileName.size() + 1;
    const std::size_t start = out.size();
    out.append(size, ' ');
    char* at = out.data() + start;
    const auto put = [&at](std::string_view text) {
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    at += 1 + numberPad;
    put({digits, numberSize});
    put(".\t");
    at += leftPad + 1;
    put(l);
    at += 1;
    put("\t ");
    at += m_rightFlush ? centerPad : 0;
    put(c);
    at += m_rightFlush ? 0 : centerPad;
    put("\t ");
    at += 1;
    put(r);
    at += 1 + rightPad;
    put("\t");
    put(m_fileName);
  }

  template <typename Record>
  void maskFileName(const Record& record) {
    if (m_settings.showFileNames) {
      if (!m_haveMasked || m_maskedFrom != record.FileName) {
        m_maskedFrom = record.FileName;
        m_fileName =
            isAscii(m_maskedFrom) ? m_maskedFrom : TDisplay::MaskWideChars(m_maskedFrom, '_');
        m_haveMasked = true;
      }
    } else {
      m_fileName.clear();
    }
  }

  template <typename Record>
  void makeParts(const Record& record, int k) {
    padSegments(record, k, [this](Segment segment) -> std::string& {
      std::string& part = segment == Segment::kNumber   ? m_parts.number
                          : segment == Segment::kLeft   ? m_parts.left
                          : segment == Segment::kCenter ? m_parts.center
                                                        : m_parts.right;
      part.clear();
      return part;
    });
  }

  enum class Segment { kNumber, kLeft, kCenter, kRight };

  // The line number and the three contexts of line k, each padded to its
  // column, appended in that order to the string that target(segment)
  // gives as the segment begins; the file name is masked for the line.
  template <typename Record, typename Target>
  void padSegments(const Record& record, int k, const Target& target) {
    maskFileName(record);
    const std::string_view l = record.Left;
    const std::string_view c = record.Center;
    const std::string_view r = record.Right;
    const int wl = displayWidth(m_cp, l);
    const int wc = displayWidth(m_cp, c);
    const int wr = displayWidth(m_cp, r);

    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, k + 1);
    const std::size_t numberSize = static_cast<std::size_t>(written.ptr - digits);
    std::string& number = target(Segment::kNumber);
    number += ' ';
    appendSpaces(number, static_cast<int>(m_digits) - static_cast<int>(numberSize));
    number.append(digits, numberSize);
    number += ".\t";

    std::string& left = target(Segment::kLeft);
    appendSpaces(left, m_widths.LeftWidth - wl + 3);
    left += ' ';
    left += l;
    left += ' ';

    std::string& center = target(Segment::kCenter);
    if (m_rightFlush) {
      appendSpaces(center, m_widths.CenterWidth - wc + 1);
      center += c;
    } else {
      center += c;
      appendSpaces(center, m_widths.CenterWidth - wc + 1);
    }

    std::string& right = target(Segment::kRight);
    right += ' ';
    right += r;
    right += ' ';
    appendSpaces(right, m_widths.RightWidth - wr + 3);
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
};

}  // namespace velmora::detail
