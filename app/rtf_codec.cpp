#include "rtf_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

namespace velmora {

namespace {

constexpr std::size_t kMaxDepth = 512;      // deeper groups are read as flat text
constexpr std::size_t kMaxWordLength = 32;  // longer control words are cut
constexpr int kMaxUnicodeSkip = 16;

enum class Destination { kText, kSkip, kColorTable };

// What a group saves at "{" and gets back at "}". Since the destination is part of it, skipping or
// reading a colour table ends by itself with the group that began it.
struct ReaderState {
  RichTextFormat format;
  int colorIndex = 0;
  int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
  Destination destination = Destination::kText;
};

// Words whose group holds something other than body text; without them font names or document
// properties would show up as lines. The match is case-sensitive. "colortbl" is missing because
// controlWord handles it before asking here.
bool isDestinationWord(std::string_view word) {
  static const std::unordered_set<std::string_view> kWords = {
      "fonttbl",    "stylesheet",    "info",
      "pict",       "object",        "header",
      "headerl",    "headerr",       "headerf",
      "footer",     "footerl",       "footerr",
      "footerf",    "listtable",     "listoverridetable",
      "rsidtbl",    "themedata",     "colorschememapping",
      "datastore",  "latentstyles",  "xmlnstbl",
      "fldinst",    "filetbl",       "revtbl",
      "generator",  "author",        "operator",
      "title",      "subject",       "comment",
      "nonshppict", "footnote",      "annotation",
      "listtext",   "pntext",        "pntxta",
      "pntxtb",     "userprops",     "xe",
      "tc",         "bkmkstart",     "bkmkend",
      "mmathPr",    "wgrffmtfilter", "pgdsctbl",
      "sp",         "shpinst",       "keywords",
      "doccomm",    "company",       "category",
      "buptim",     "creatim",       "printim",
      "revtim",     "manager",       "hlinkbase",
  };
  return kWords.count(word) > 0;
}

char16_t symbolOf(std::string_view word) {
  static const std::array<std::pair<std::string_view, char16_t>, 10> kSymbols = {{
      {"emdash", 0x2014},
      {"endash", 0x2013},
      {"bullet", 0x2022},
      {"lquote", 0x2018},
      {"rquote", 0x2019},
      {"ldblquote", 0x201C},
      {"rdblquote", 0x201D},
      {"emspace", 0x2003},
      {"enspace", 0x2002},
      {"qmspace", 0x2005},
  }};
  for (const auto& [name, code] : kSymbols) {
    if (name == word) {
      return code;
    }
  }
  // Zero means the word is no symbol; controlWord relies on it to ignore unknown words.
  return 0;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A GBK trail byte can equal "\", "{" or "}" (0x5C, 0x7B, 0x7D), so a pair has to be recognised
// from its lead byte and taken whole.
bool isGbkPair(std::string_view in, std::size_t pos) {
  if (pos + 1 >= in.size()) {
    return false;
  }
  const auto lead = static_cast<unsigned char>(in[pos]);
  const auto trail = static_cast<unsigned char>(in[pos + 1]);
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE));
}

class RtfReader {
 public:
  RtfReader(std::string_view in, CodePage cp) : m_in(in), m_cp(cp) {
    // There is a paragraph from the start, so paragraphs.back() is valid throughout the reading.
    m_document.paragraphs.emplace_back();
  }

  // Can be called once, as it moves the document out. "a\par b\par" leaves the paragraphs "a", "b"
  // and an empty one, and the empty one is dropped; blank paragraphs before it stay.
  RichTextDocument read() {
    while (m_pos < m_in.size() && !m_done) {
      const char c = m_in[m_pos];
      if (c == '{') {
        ++m_pos;
        openGroup();
      } else if (c == '}') {
        ++m_pos;
        closeGroup();
      } else if (c == '\\') {
        ++m_pos;
        readControl();
      } else if (c == '\r' || c == '\n') {
        // Bare line breaks in RTF source are layout of the file and no text; paragraphs come from
        // control words.
        ++m_pos;
      } else if (m_cp == CodePage::Gbk && isGbkPair(m_in, m_pos)) {
        // Both bytes go in one call, so the trail byte is not looked at as a control character and
        // the pair counts as one fallback character.
        textBytes(m_in.substr(m_pos, 2));
        m_pos += 2;
      } else {
        textBytes(m_in.substr(m_pos, 1));
        ++m_pos;
      }
    }
    flush();
    if (m_document.paragraphs.back().empty()) {
      m_document.paragraphs.pop_back();  // the final paragraph mark
    }
    return std::move(m_document);
  }

 private:
  void openGroup() {
    flush();
    m_unicodeSkipLeft = 0;
    if (m_stack.size() >= kMaxDepth) {
      // Groups past the limit are counted but not saved, so a format change inside one lasts after
      // it closes. The count keeps their closing braces from popping the states of outer groups.
      ++m_overflow;
      return;
    }
    m_stack.push_back(m_state);
  }

  void closeGroup() {
    // The gathered bytes belong to the inner group, so they are decoded before its format is given
    // up below.
    flush();
    m_unicodeSkipLeft = 0;
    if (m_overflow > 0) {
      --m_overflow;
      return;
    }
    if (m_stack.empty()) {
      return;  // a stray "}" before any group
    }
    if (m_state.destination == Destination::kColorTable &&
        m_stack.back().destination != Destination::kColorTable && m_colorHasParts) {
      finishColor();  // a last entry without its ";"
    }
    m_state = m_stack.back();
    m_stack.pop_back();
    if (m_stack.empty()) {
      m_done = true;  // the document's own group has closed; what follows is not text
    }
  }

  void readControl() {
    if (m_pos >= m_in.size()) {
      return;
    }
    const char c = m_in[m_pos];
    if (isLetter(c)) {
      const std::size_t start = m_pos;
      while (m_pos < m_in.size() && isLetter(m_in[m_pos])) {
        ++m_pos;
      }
      // Only the word is cut: m_pos already stands behind all its letters, so the rest does not
      // turn into text.
      std::string_view word = m_in.substr(start, std::min(m_pos - start, kMaxWordLength));
      bool hasParam = false;
      bool negative = false;
      long long param = 0;
      // A minus sign belongs to the word only when a digit follows; otherwise it stays in the
      // input as text.
      if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() &&
          isDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
      }
      while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
        hasParam = true;
        // Digits stop counting once the value has nine of them, so the largest is 999999999, which
        // fits an int; further digits are still passed over.
        if (param < 100000000) {
          param = param * 10 + (m_in[m_pos] - '0');
        }
        ++m_pos;
      }
      if (m_pos < m_in.size() && m_in[m_pos] == ' ') {
        ++m_pos;  // the delimiter belongs to the control word
      }
      controlWord(word, hasParam, static_cast<int>(negative ? -param : param));
      return;
    }
    ++m_pos;
    switch (c) {
      case '\'': {
        const int high = m_pos < m_in.size() ? hexValue(m_in[m_pos]) : -1;
        const int low = m_pos + 1 < m_in.size() ? hexValue(m_in[m_pos + 1]) : -1;
        // \'d6 gives 13 * 16 + 6 = 214, the byte 0xD6. Without two hex digits nothing more is
        // consumed, and the characters after the quote are read as usual.
        if (high >= 0 && low >= 0) {
          m_pos += 2;
          const char byte = static_cast<char>(high * 16 + low);
          textBytes(std::string_view(&byte, 1));
        }
        break;
      }
      case '\\':
      case '{':
      case '}':
        // m_pos is already past the escaped character, so it lies one place back.
        textBytes(std::string_view(&m_in[m_pos - 1], 1));
        break;
      case '*':
        flush();
        m_state.destination = Destination::kSkip;  // no optional destination is ours
        break;
      case '~':
        textUnits(QString(QChar(0x00A0)));
        break;
      case '_':
        textUnits(QStringLiteral("-"));
        break;
      case '\r':
      case '\n':
        // A backslash before a line end means \par. With CR LF the CR makes the paragraph and the
        // main loop drops the LF, so the pair counts once.
        controlWord("par", false, 0);
        break;
      default:
        break;  // "\-" and unknown control symbols
    }
  }

  void controlWord(std::string_view word, bool hasParam, int param) {
    flush();
    m_unicodeSkipLeft = 0;
    if (word == "bin") {
      // Binary data may hold braces and backslashes, so it is jumped over before the test for a
      // skipped destination; inside a skipped picture it would otherwise upset the group count.
      // The jump stops at the end of the input.
      const auto count = static_cast<std::size_t>(std::max(param, 0));
      m_pos += std::min(count, m_in.size() - m_pos);
      return;
    }
    if (m_state.destination == Destination::kSkip) {
      return;
    }
    if (word == "colortbl") {
      m_state.destination = Destination::kColorTable;
      m_colors.clear();
      resetColorParts();
      return;
    }
    if (isDestinationWord(word)) {
      m_state.destination = Destination::kSkip;
      return;
    }
    if (m_state.destination == Destination::kColorTable) {
      const int value = std::clamp(param, 0, 255);
      if (word == "red") {
        m_red = value;
        m_colorHasParts = true;
      } else if (word == "green") {
        m_green = value;
        m_colorHasParts = true;
      } else if (word == "blue") {
        m_blue = value;
        m_colorHasParts = true;
      }
      return;
    }
    RichTextFormat& format = m_state.format;
    // A switch without a parameter turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
      m_document.paragraphs.emplace_back();
    } else if (word == "tab") {
      textUnits(QStringLiteral("\t"));
    } else if (word == "b") {
      format.bold = on;
    } else if (word == "ulnone") {
      // "ulnone" also begins with "ul", so it has to be tested before the prefix below.
      format.underline = false;
    } else if (word.substr(0, 2) == "ul" && word != "ulc") {
      format.underline = on;
    } else if (word == "cf") {
      m_state.colorIndex = param;
    } else if (word == "fs") {
      // The size is in half points: \fs22 is 11 points, and a missing or non-positive size becomes
      // 24, or 12 points.
      format.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : 24;
    } else if (word == "plain") {
      format = RichTextFormat();
      // The colour number is kept outside the format, so it needs its own reset.
      m_state.colorIndex = 0;
    } else if (word == "uc") {
      m_state.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
    } else if (word == "u") {
      const int unit = param < 0 ? param + 65536 : param;
      textUnits(QString(
          QChar(unit >= 0 && unit <= 0xFFFF ? static_cast<char16_t>(unit) : char16_t{0xFFFD})));
      // Set last, because the start of this method clears the count for each control word.
      m_unicodeSkipLeft = m_state.unicodeSkip;
    } else if (const char16_t symbol = symbolOf(word); symbol != 0) {
      textUnits(QString(QChar(symbol)));
    }
  }

  // Raw and \'hh bytes gather until the next control, so that the bytes of
  // one multi-byte character are decoded together.
  void textBytes(std::string_view bytes) {
    // One call counts as one fallback character: a raw GBK pair is one, while two \'hh escapes are
    // two.
    if (m_unicodeSkipLeft > 0) {
      --m_unicodeSkipLeft;  // the fallback of the \uN before
      return;
    }
    if (m_state.destination == Destination::kColorTable) {
      for (const char b : bytes) {
        if (b == ';') {
          finishColor();
        }
      }
      return;
    }
    if (m_state.destination == Destination::kText) {
      m_pending.append(bytes);
    }
  }

  void textUnits(const QString& text) {
    if (m_state.destination != Destination::kText) {
      return;
    }
    // Bytes gathered earlier stand before this text and must be added first.
    flush();
    m_document.append(text, currentFormat());
  }

  // Uses the format as it is now, so callers flush before they change m_state. Bytes gather only
  // in the text destination, so no test for it is needed here.
  void flush() {
    if (m_pending.empty()) {
      return;
    }
    const std::u16string units = toUtf16(m_cp, m_pending);
    m_pending.clear();
    m_document.append(
        QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size())),
        currentFormat());
  }

  RichTextFormat currentFormat() const {
    RichTextFormat format = m_state.format;
    const int index = m_state.colorIndex;
    // Index 0, a negative index and one past the table all give an invalid QColor, which stands
    // for the automatic colour.
    format.color = index > 0 && index < static_cast<int>(m_colors.size())
                       ? m_colors[static_cast<std::size_t>(index)]
                       : QColor();
    return format;
  }

  void finishColor() {
    // An entry without parts is stored too, so later colours keep their numbers: after ";\red255;"
    // entry 0 is automatic and \cf1 is red.
    m_colors.push_back(m_colorHasParts ? QColor(m_red, m_green, m_blue) : QColor());
    resetColorParts();
  }

  void resetColorParts() {
    m_red = m_green = m_blue = 0;
    m_colorHasParts = false;
  }

  std::string_view m_in;
  CodePage m_cp;
  std::size_t m_pos = 0;
  bool m_done = false;
  ReaderState m_state;
  std::vector<ReaderState> m_stack;
  std::size_t m_overflow = 0;
  int m_unicodeSkipLeft = 0;
  // Undecoded text bytes that share one format; split between two flushes, a multi-byte character
  // would be decoded in halves.
  std::string m_pending;
  std::vector<QColor> m_colors;
  int m_red = 0;
  int m_green = 0;
  int m_blue = 0;
  bool m_colorHasParts = false;
  RichTextDocument m_document;
};

void appendUnicodeEscape(std::string& out, char16_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<int16_t>(unit));
  out += '?';
}

void appendText(std::string& out, const QString& text, CodePage cp) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit == '\\' || unit == '{' || unit == '}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit == '\t') {
      // The space ends the control word and the reader consumes it, so it adds nothing to the
      // text.
      out += "\\tab ";
    } else if (unit < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\'";
      out += kHex[unit >> 4];
      out += kHex[unit & 15];
    } else if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (cp == CodePage::Gbk) {
      const bool pair =
          QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      const std::u16string character =
          pair ? std::u16string{unit, text[i + 1].unicode()} : std::u16string{unit};
      const std::string bytes = fromUtf16(cp, character);
      if (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0x81) {
        out += bytes;  // the reader takes lead and trail byte as one character
      } else {
        for (const char16_t u : character) {
          appendUnicodeEscape(out, u);
        }
      }
      if (pair) {
        ++i;
      }
    } else {
      appendUnicodeEscape(out, unit);
    }
  }
}

}  // namespace

void RichTextDocument::append(const QString& text, const RichTextFormat& format) {
  // Empty runs are not stored, so a paragraph without runs is one without text; the reader relies
  // on this when it drops the last one.
  if (text.isEmpty()) {
    return;
  }
  if (paragraphs.empty()) {
    paragraphs.emplace_back();
  }
  RichTextParagraph& paragraph = paragraphs.back();
  if (!paragraph.empty() && paragraph.back().format == format) {
    paragraph.back().text += text;
  } else {
    paragraph.push_back({text, format});
  }
}

bool hasRtfHeader(std::string_view bytes) {
  // The header must start at the first byte: with a blank or a byte order mark before it the text
  // counts as plain.
  return bytes.substr(0, 5) == "{\\rtf";
}

RichTextDocument readRtf(std::string_view bytes, CodePage cp) {
  return RtfReader(bytes, cp).read();
}

std::string writeRtf(const RichTextDocument& document, CodePage cp) {
  std::vector<QColor> colors;
  // Gives a colour its place in the table, adding it when new. Numbers start at 1, since 0 is the
  // empty first entry written in the header.
  auto colorIndex = [&](const QColor& color) {
    if (!color.isValid()) {
      return 0;
    }
    const auto it = std::find(colors.begin(), colors.end(), color);
    if (it != colors.end()) {
      return static_cast<int>(it - colors.begin()) + 1;
    }
    colors.push_back(color);
    return static_cast<int>(colors.size());
  };
  std::string body;
  {
    // Follows the state a reader will be in, so that just the changes are written. It carries over
    // from one paragraph to the next, because \par resets no format.
    RichTextFormat current;
    int currentColor = 0;
    // The header sets this size with \fs, so runs of the default size need no word of their own.
    current.halfPoints = document.defaultHalfPoints;
    for (const auto& paragraph : document.paragraphs) {
      for (const auto& run : paragraph) {
        std::string words;
        const int color = colorIndex(run.format.color);
        if (color != currentColor) {
          words += "\\cf" + std::to_string(color);
          currentColor = color;
        }
        if (run.format.bold != current.bold) {
          words += run.format.bold ? "\\b" : "\\b0";
        }
        if (run.format.underline != current.underline) {
          words += run.format.underline ? "\\ul" : "\\ulnone";
        }
        if (run.format.halfPoints != current.halfPoints) {
          words += "\\fs" + std::to_string(run.format.halfPoints);
        }
        current = run.format;
        if (!words.empty()) {
          body += words;
          // Without this space a run starting with a letter or digit would merge into the control
          // word: \b0 before "5" would read as \b05.
          body += ' ';
        }
        appendText(body, run.text, cp);
      }
      body += "\\par\r\n";
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg";
  out += cp == CodePage::Gbk ? "936" : "1252";
  out += "\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset";
  out += cp == CodePage::Gbk ? "134" : "0";
  // The lone ";" is entry 0, the automatic colour, and makes the first gathered colour number 1.
  out += " Courier New;}}\r\n{\\colortbl ;";
  for (const QColor& color : colors) {
    out += "\\red" + std::to_string(color.red()) + "\\green" + std::to_string(color.green()) +
           "\\blue" + std::to_string(color.blue()) + ";";
  }
  out +=
      "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs" + std::to_string(document.defaultHalfPoints) + "\r\n";
  out += body;
  out += "}\r\n";
  return out;
}

}  // namespace velmora
