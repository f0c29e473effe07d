// Our own small RTF reader and writer, for what the concordance renderer and
// the pane's writer produce: groups, \par, \cfN with a colour table, \b,
// \b0, \ul, \ulnone, \fsN, \'hh and \uN. Unknown control words are skipped
// and unknown destinations dropped whole; the reader never fails, whatever
// the bytes ("template.ini" is a file users edit).
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"

namespace velmora {

struct RichTextFormat {
  QColor color;            // invalid: the default colour
  bool bold = false;       // \b
  bool underline = false;  // \ul
  int halfPoints = 24;     // \fsN; RTF's own default is 12 points

  bool operator==(const RichTextFormat&) const = default;
};

struct RichTextRun {
  QString text;
  RichTextFormat format;

  bool operator==(const RichTextRun&) const = default;
};

using RichTextParagraph = std::vector<RichTextRun>;

struct RichTextDocument {
  std::vector<RichTextParagraph> paragraphs;
  int defaultHalfPoints = 22;  // written in the header (\fs22 = 11 points)

  // Appends text to the last paragraph, merging with its last run when the
  // format is the same.
  void append(const QString& text, const RichTextFormat& format);
  bool operator==(const RichTextDocument&) const = default;
};

// True when bytes begin with the rich-text header "{\rtf".
bool hasRtfHeader(std::string_view bytes);

// Each \par ends a paragraph; text after the last \par makes a last
// paragraph only when there is some (the final paragraph mark). Bytes of
// text, raw or \'hh, are characters of cp; in GBK a lead and trail byte are
// read as one character even when the trail byte is "\", "{" or "}".
RichTextDocument readRtf(std::string_view bytes, CodePage cp);

// Every paragraph is followed by \par, so that readRtf gives the same
// paragraphs back (a document without paragraphs has no \par at all).
// "\", "{" and "}" are escaped; in UTF-8 every non-ASCII character is
// \uN? per UTF-16 unit, in GBK a character GBK holds stays as its bytes.
std::string writeRtf(const RichTextDocument& document, CodePage cp);

}  // namespace velmora
