/*
 * Turns concordance records into a document, framed as RTF when displayInColor is set.
 * RenderConcordance sorts the records in place by the rule its sort name selects, then
 * renderSorted lays them out; records already in order enter through renderSortedConcordance and
 * skip the sort. The text is either returned as one string or handed in blocks to
 * settings.textSink, in which case the returned string is empty. In both cases Layout receives the
 * layout of the last line.
 */
#include "velmora/rendering.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "display/line_renderer.h"
#include "display/ordered_document.h"
#include "display/presorted.h"
#include "display/sort_keys.h"
#include "threads/parallel.h"
#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {
using detail::appendRtfLineTo;
using detail::kCrLf;
using detail::LineRenderer;

std::string outputtingLineText(int lineNo, int remaining) {
  return "Outputting Line " + decimal(lineNo) + "...   " + decimal(remaining) +
         " lines in queque... ";
}

// Text is consumed in runs: plain ASCII is copied unchanged, a backslash or brace gains a
// backslash, and bytes from 0x80 up depend on the code page.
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
    // GBK characters are copied whole, because the second byte of one can equal a backslash or
    // brace and must not be escaped on its own.
    if (cp == CodePage::Gbk) {
      const std::size_t len = charLength(cp, text, pos);
      out.append(text.data() + pos, len);
      pos += len;
      continue;
    }
    // The whole run of high bytes is converted at once, so a multibyte character made of such
    // bytes is not split between conversions.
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

// The document of the sorted records given to settings.textSink: header,
// blocks of lines written by the workers and handed on in order by the
// calling thread (with the gauge once per block), closing.
template <typename RecordList>
void streamLines(const TColumnWidths& widths, const RecordList& records, bool rightFlush,
                 const RenderSettings& settings, Progress& progress) {
  std::string frame;
  detail::appendDocumentOpening(frame, settings);
  settings.textSink(frame);
  const int n = static_cast<int>(records.size());
  const bool steps = progress.followsLines();
  detail::writeLinesInOrder(
      records.size(), progress.yieldFn(),
      [&](std::size_t begin, std::size_t end, std::string& out) {
        // Every block gets its own renderer, while n stays the count of the whole document and not
        // of the block.
        LineRenderer(widths, settings, rightFlush, n)
            .render(records, static_cast<int>(begin), static_cast<int>(end), out, [](int) {});
      },
      settings.textSink,
      [&](std::size_t written) {
        const int done = static_cast<int>(written);
        if (steps) {
          progress.step(done, outputtingLineText(done, n - done));
        }
        if (progress.yields()) {
          progress.yield();
        }
      });
  if (settings.displayInColor) {
    frame.clear();
    detail::appendDocumentClosing(frame, settings);
    settings.textSink(frame);
  }
}

template <typename RecordList>
std::string renderSorted(bool rightFlush, const TColumnWidths& Widths, RecordList& Records,
                         TLineLayout& Layout, const RenderSettings& settings, Progress& progress);

// The records' lines are independent once they are sorted: parts of them are
// built side by side and joined in order. The gauge and the yield run on the
// calling thread, in line order.
template <typename RecordList>
std::string renderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              RecordList& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress) {
  // An empty list has no last index to sort up to, but it still goes through renderSorted and gets
  // its document frame.
  if (!Records.empty()) {
    const int last = static_cast<int>(Records.size()) - 1;
    const detail::SortKeyRule rule = detail::sortKeyRuleOf(SortName, CaseSensitive);
    runWhileYielding(Records.size(), progress.yieldFn(), [&] {
      // A name without a sort rule leaves the records in their present order, and they are
      // rendered that way.
      if (!rule.sorts) {
        return;
      }
      switch (rule.field) {
        case detail::KeyField::Center:
          // Two sort names lead to this case, so the name is passed on to tell them apart.
          TDisplay::SortByCenter(Records, 0, last, SortName, CaseSensitive);
          break;
        case detail::KeyField::Left:
          TDisplay::SortByLeft(Records, 0, last, CaseSensitive);
          break;
        case detail::KeyField::Right:
          TDisplay::SortByRight(Records, 0, last, CaseSensitive);
          break;
        case detail::KeyField::File:
          TDisplay::SortByFile(Records, 0, last);
          break;
      }
    });
  }

  return renderSorted(SortName == kSortCenterR, Widths, Records, Layout, settings, progress);
}

// The document of records in displayed order.
template <typename RecordList>
std::string renderSorted(bool rightFlush, const TColumnWidths& Widths, RecordList& Records,
                         TLineLayout& Layout, const RenderSettings& settings, Progress& progress) {
  const int n = static_cast<int>(Records.size());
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

  std::string out;
  // Streaming needs both the wish for a document and a sink to take it.
  if (settings.documentText && settings.textSink) {
    streamLines(Widths, Records, rightFlush, settings, progress);
  } else {
    // Part 0 on the calling thread with the yield and the gauge once per line;
    // the calling thread then yields while the other parts finish, and the
    // gauge shows the last line once they have.
    // Without the document only the sort and the layout are wanted.
    const unsigned partCount = settings.documentText ? workerCount(Records.size()) : 0;
    std::vector<std::string> parts(partCount);
    if (partCount > 0) {
      // The product is formed in long long because n * part can exceed an int. Ten records in four
      // parts give the bounds 0, 2, 5, 7 and 10, so neighbouring parts meet without gap or
      // overlap.
      const auto bound = [&](unsigned part) {
        return static_cast<int>(static_cast<long long>(n) * part / partCount);
      };
      parallelParts(
          partCount, partCount,
          [&](unsigned part, std::size_t, std::size_t) {
            // A part writes only to its own string through its own renderer, so the workers share
            // no output.
            LineRenderer renderer(Widths, settings, rightFlush, n);
            if (part == 0) {
              renderer.render(Records, 0, bound(1), parts[0], before);
            } else {
              renderer.render(Records, bound(part), bound(part + 1), parts[part], [](int) {});
            }
          },
          progress.yieldFn());
    }
    if (partCount > 0 && static_cast<long long>(n) / partCount < n && steps) {
      progress.step(n, outputtingLineText(n, 0));
    }

    if (settings.documentText) {
      // The size is an estimate for the reservation alone; it spares out from growing repeatedly
      // while the parts are joined.
      std::size_t size = 3 * kCrLf.size() + detail::kRtfHeader1.size() +
                         detail::kRtfColorTable.size() + detail::kRtfHeader3.size() +
                         detail::kRtfClosing.size() + 16;
      for (const auto& part : parts) {
        size += part.size();
      }
      out.reserve(size);
      if (settings.displayInColor) {
        detail::appendRtfHeader(out, settings.fontSize);
      } else {
        out.append(kCrLf);
      }
      for (auto& part : parts) {
        out += part;
        // Swapping with an empty string releases the part's storage at once, which clear() need
        // not do, so the joined text and all the parts are not held together until the end.
        std::string().swap(part);
      }
      if (settings.displayInColor) {
        detail::appendRtfClosing(out);
      }
    }
  }
  progress.step(n, {});  // the gauge at its maximum, its text cleared
  // Without records there is no last line, and Layout keeps the value the caller gave it.
  if (n > 0) {
    Layout = LineRenderer(Widths, settings, rightFlush, n).layoutOf(Records.back(), n - 1);
  }
  return out;
}

}  // namespace

std::string detail::renderSortedConcordance(bool rightFlush, const TColumnWidths& widths,
                                            DisplayRecords& records, TLineLayout& layout,
                                            const RenderSettings& settings, Progress& progress) {
  return renderSorted(rightFlush, widths, records, layout, settings, progress);
}

std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              TArrResultStr& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress) {
  return renderConcordance(SortName, Widths, Records, Layout, CaseSensitive, settings, progress);
}

std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              DisplayRecords& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress) {
  return renderConcordance(SortName, Widths, Records, Layout, CaseSensitive, settings, progress);
}

namespace TDisplay {

// Replaces the entries with the header lines, the old entries in their order and the closing. The
// extra four places reserved are for the three header lines and the closing.
void WrapRtf(TStringList& Lines, int FontSize) {
  std::vector<std::string> wrapped;
  wrapped.reserve(Lines.size() + 4);
  std::string header;
  detail::appendRtfHeader(header, FontSize);
  // The three header lines without their line ends.
  for (std::string_view rest = header; !rest.empty();) {
    const std::size_t end = rest.find(kCrLf);
    wrapped.emplace_back(rest.substr(0, end));
    // Steps over the line end too, which relies on every header line, the last included, ending in
    // kCrLf.
    rest.remove_prefix(end + kCrLf.size());
  }
  for (auto& entry : Lines.entries) {
    wrapped.push_back(std::move(entry));
  }
  wrapped.emplace_back(detail::kRtfClosing);
  Lines.entries = std::move(wrapped);
}

// Builds a single line under the active code page, without the document's header or closing.
std::string RtfLine(std::string_view NumberPart, std::string_view LeftPart,
                    std::string_view CenterPart, std::string_view RightPart,
                    std::string_view FilePart, int LineNo) {
  std::string out;
  appendRtfLineTo(out, NumberPart, LeftPart, CenterPart, RightPart, FilePart, LineNo,
                  activeCodePage());
  return out;
}

// Masking works on UTF-16 units, not bytes: a two-byte GBK character becomes one Replacement, and
// a character stored as a surrogate pair becomes two.
std::string MaskWideChars(std::string_view Text, char Replacement) {
  const CodePage cp = activeCodePage();
  std::u16string wide = toUtf16(cp, Text);
  for (char16_t& unit : wide) {
    if (unit > 0x80) {
      // Going through unsigned char prevents sign extension: where char is signed, a Replacement
      // of 0xA1 would otherwise widen to 0xFFA1 instead of 0x00A1.
      unit = static_cast<char16_t>(static_cast<unsigned char>(Replacement));
    }
  }
  return fromUtf16(cp, wide);
}

}  // namespace TDisplay
}  // namespace velmora
