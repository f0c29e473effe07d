#include "velmora/rendering.h"

#include <algorithm>
#include <cstdint>

#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
namespace {

constexpr std::string_view kRtfHeader1 =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Courier New;}}";
constexpr std::string_view kRtfHeader2 =
    "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green1\\blue186;\\red0\\green0\\blue0;"
    "\\red0\\green128\\blue255;\\red128\\green128\\blue255;}";
constexpr std::string_view kRtfHeader3 =
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\cf1\\lang2052\\b\\f0\\fs";
constexpr std::string_view kRtfClosing = "\\par \\cf2 \r\n\\par }\r\n ";
constexpr std::string_view kCrLf = "\r\n";

std::string rtfHeaderLine3(int fontSize) {
  return std::string(kRtfHeader3) + decimal(2 * fontSize);
}

void appendSpaces(std::string& out, int n) {
  if (n > 0) {
    out.append(static_cast<std::size_t>(n), ' ');
  }
}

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
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (b == '\\' || b == '{' || b == '}') {
        out += '\\';
      }
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    if (cp == CodePage::Gbk) {
      const std::size_t len = charLength(cp, text, pos);
      out.append(text.data() + pos, len);
      pos += len;
      continue;
    }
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

std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              TArrResultStr& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, const RenderProgress& progress) {
  if (!Records.empty()) {
    const int last = static_cast<int>(Records.size()) - 1;
    if (SortName.find("CENTER") != std::string_view::npos) {
      TDisplay::SortByCenter(Records, 0, last, SortName, CaseSensitive);
    } else if (SortName.find("LEFT") != std::string_view::npos) {
      TDisplay::SortByLeft(Records, 0, last, CaseSensitive);
    } else if (SortName.find("RIGHT") != std::string_view::npos) {
      TDisplay::SortByRight(Records, 0, last, CaseSensitive);
    } else if (SortName.find("FILE") != std::string_view::npos) {
      TDisplay::SortByFile(Records, 0, last);
    }
  }

  const CodePage cp = activeCodePage();
  const int n = static_cast<int>(Records.size());
  const std::string total = decimal(n);
  const bool rightFlush = SortName == kSortCenterR;
  const bool color = settings.displayInColor;
  if (progress.started) {
    progress.started(n);
  }

  std::string out;
  if (color) {
    out.append(kRtfHeader1).append(kCrLf);
    out.append(kRtfHeader2).append(kCrLf);
    out.append(rtfHeaderLine3(settings.fontSize)).append(kCrLf);
  } else {
    out.append(kCrLf);
  }

  LineParts parts;
  std::string fileName;
  std::string maskedFrom;  // the file name that fileName masks
  bool haveMasked = false;
  std::string line;
  TLineLayout layout = Layout;
  for (int k = 0; k < n; ++k) {
    if (progress.yield) {
      progress.yield();
    }
    const std::string number = decimal(k + 1);
    if (progress.line) {
      progress.line(k + 1, outputtingLineText(k + 1, n - (k + 1)));
    }
    const TResultStr& record = Records[static_cast<std::size_t>(k)];
    const std::string& l = record.Left;
    const std::string& c = record.Center;
    const std::string& r = record.Right;
    if (settings.showFileNames) {
      if (!haveMasked || maskedFrom != record.FileName) {
        maskedFrom = record.FileName;
        fileName = isAscii(maskedFrom) ? maskedFrom : TDisplay::MaskWideChars(maskedFrom, '_');
        haveMasked = true;
      }
    } else {
      fileName.clear();
    }
    const int wl = displayWidth(cp, l);
    const int wc = displayWidth(cp, c);
    const int wr = displayWidth(cp, r);

    parts.number.assign(1, ' ');
    appendSpaces(parts.number, static_cast<int>(total.size() - number.size()));
    parts.number += number;
    parts.number += ".\t";

    parts.left.clear();
    appendSpaces(parts.left, Widths.LeftWidth - wl + 3);
    parts.left += ' ';
    parts.left += l;
    parts.left += ' ';

    parts.center.clear();
    if (rightFlush) {
      appendSpaces(parts.center, Widths.CenterWidth - wc + 1);
      parts.center += c;
    } else {
      parts.center += c;
      appendSpaces(parts.center, Widths.CenterWidth - wc + 1);
    }

    parts.right.assign(1, ' ');
    parts.right += r;
    parts.right += ' ';
    appendSpaces(parts.right, Widths.RightWidth - wr + 3);

    if (color) {
      parts.left += "\t ";
      parts.center += "\t ";
      parts.right += "\t ";
      fileName += ' ';
      appendRtfLineTo(out, parts.number, parts.left, parts.center, parts.right, fileName, k, cp);
      fileName.pop_back();
      parts.left.resize(parts.left.size() - 2);
      parts.center.resize(parts.center.size() - 2);
      parts.right.resize(parts.right.size() - 2);
    } else {
      out += parts.number;
      out += parts.left;
      out += "\t ";
      out += parts.center;
      out += "\t ";
      out += parts.right;
      out += '\t';
      out += fileName;
      out += ' ';
    }
    out.append(kCrLf);

    if (k == n - 1) {
      layout.NumberLen = static_cast<int32_t>(parts.number.size());
      layout.LeftLen = std::max(Widths.LeftWidth - wl + 3, 0) + wl + 2 + 2;
      layout.CenterLen = std::max(Widths.CenterWidth - wc + 1, 0) + wc;
      layout.RightLen = 2 + wr + std::max(Widths.RightWidth - wr + 3, 0) + 1;
      layout.FileLen = settings.showFileNames ? displayWidth(cp, fileName) + 1 : 0;
    }
  }
  if (color) {
    out.append(kRtfClosing).append(kCrLf);
  }
  if (progress.finished) {
    progress.finished();
  }
  Layout = layout;
  return out;
}

namespace TDisplay {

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
    if (unit > 0x80) {
      unit = static_cast<char16_t>(static_cast<unsigned char>(Replacement));
    }
  }
  return fromUtf16(cp, wide);
}

}  // namespace TDisplay
}  // namespace velmora
