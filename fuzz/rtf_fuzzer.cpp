// The RTF reader on any bytes, in both code pages: it never fails, and
// writing what it read then reading that again keeps the paragraph texts.
// Input: one flag byte (bit 0: GBK), then the document's bytes.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "rtf_codec.h"
#include "velmora/code_page.h"

using namespace velmora;

namespace {

std::vector<QString> paragraphTexts(const RichTextDocument& document) {
  std::vector<QString> texts;
  for (const RichTextParagraph& paragraph : document.paragraphs) {
    QString text;
    for (const RichTextRun& run : paragraph) {
      text += run.text;
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const CodePage cp = (data[0] & 1) != 0 ? CodePage::Gbk : CodePage::Utf8;
  setActiveCodePage(cp);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const RichTextDocument document = readRtf(bytes, cp);
  const std::string written = writeRtf(document, cp);
  FUZZ_CHECK(hasRtfHeader(written));
  const RichTextDocument reread = readRtf(written, cp);
  FUZZ_CHECK(paragraphTexts(reread) == paragraphTexts(document));
  return 0;
}
