// The keyword-in-context view of display records: numbered, aligned lines
// as plain text or as a coloured rich-text document, and the segment
// lengths of a line that the highlight uses to restrict a search to a column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "velmora/code_page.h"
#include "velmora/display_records.h"
#include "velmora/progress.h"
#include "velmora/projection.h"
#include "velmora/string_list.h"
#include "velmora/tokens.h"

namespace velmora {

// Segment lengths of the last rendered line, in display columns of the
// active code page (bytes in GBK), always of the plain form of the line.
struct TLineLayout {
  int32_t NumberLen = 0;  // a space, the padded number, "." and a tab
  int32_t LeftLen = 0;    // the left segment and the tab and space after it
  int32_t CenterLen = 0;  // the centre segment alone
  int32_t RightLen = 0;   // the right segment and the tab after it
  int32_t FileLen = 0;    // the file name and the space after it; 0 without file names

  bool operator==(const TLineLayout&) const = default;
};

struct RenderSettings {
  bool showFileNames = true;    // Default: on ("Show File Names")
  bool displayInColor = false;  // Default: off ("Display In Color")
  int fontSize = 11;            // Default: 11 (the slider, 9 to 18)
  // Default: on. Off: the records are sorted and the layout set, but no
  // document is written (the window draws its lines from the records).
  bool documentText = true;
  // Default: none, the document is returned whole. Given, the document goes
  // to the sink piece by piece, in order, as blocks of lines are written on
  // every core, and the text returned stays empty: only the blocks in
  // flight are held, not the document (the command line's output).
  std::function<void(std::string_view piece)> textSink;
};

// "Outputting Line 3...   9 lines in queque... "
std::string outputtingLineText(int lineNo, int remaining);

// Sorts Records by SortName (CaseSensitive for the text sorts) and returns
// the pane's text: every line followed by CR LF, plain with an empty first
// line, or with colour the rich-text document. Records end in displayed
// order (record k on pane line k + 2) and Layout describes the last line;
// Layout is left alone when there are no records. progress: range with the
// number of records, a yield and the step "Outputting Line ..." per line,
// then the step to the maximum with no text.
std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              TArrResultStr& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress = noProgress());
std::string RenderConcordance(std::string_view SortName, const TColumnWidths& Widths,
                              DisplayRecords& Records, TLineLayout& Layout, bool CaseSensitive,
                              const RenderSettings& settings, Progress& progress = noProgress());

namespace TDisplay {

// Puts the three header lines of the coloured document in front of Lines and
// the closing entry after them.
void WrapRtf(TStringList& Lines, int FontSize);

// One coloured line; LineNo is 0-based (lines 0-4 colour 2, 5-9 colour 4...).
// The parts are plain text: RTF control characters and non-ASCII characters
// are escaped here (see appendRtfText).
std::string RtfLine(std::string_view NumberPart, std::string_view LeftPart,
                    std::string_view CenterPart, std::string_view RightPart,
                    std::string_view FilePart, int LineNo);

// Text with every UTF-16 code unit above U+0080, and every byte that forms
// no character, replaced by one Replacement.
std::string MaskWideChars(std::string_view Text, char Replacement);

}  // namespace TDisplay

// Appends text to an RTF document so that it reads as text: "\", "{" and "}"
// are escaped; in UTF-8 every non-ASCII character becomes \uN? per UTF-16
// code unit (N signed), an invalid byte U+FFFD; in GBK a double-byte
// character stays as its two bytes.
void appendRtfText(std::string& out, std::string_view text, CodePage cp);

}  // namespace velmora
