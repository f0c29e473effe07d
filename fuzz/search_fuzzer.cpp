// The production search against the literal reference search: the same
// hits and the same token slots for any expression over any file.
// Input: one flag byte, one span byte, the expression up to the first LF,
// then the file's bytes.
//   flags bit 0: GBK; bit 1: raw data; bit 2: case-sensitive; bit 3: slots.
//   spans: left span in the low four bits, right span in the high four.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reference_search.h"
#include "velmora/code_page.h"
#include "velmora/query.h"

using namespace velmora;

namespace {

constexpr const char* kFileName = "fuzz.txt";

struct SearchCase {
  std::string sepClass;  // empty: raw data
  std::string expr;
  bool caseSensitive = false;
  int leftSpan = 0;
  int rightSpan = 0;
  bool buildMatrix = false;
};

// The one place that knows how the engine's search is called, so that a
// change of its signature changes only this function: the lone run's
// search of a block of lines, whose line search the workers run too.
Status runEngineSearch(TQuery& engine, std::string_view content, CodePage cp, const SearchCase& c) {
  engine.Clear();
  engine.CurrentFile = kFileName;
  engine.Separator = c.sepClass;
  engine.Lines.assign(std::string(content), cp);
  int progress = 0;
  return engine.Search(c.expr,
                       {.caseSensitive = c.caseSensitive,
                        .leftSpan = c.leftSpan,
                        .rightSpan = c.rightSpan,
                        .buildMatrix = c.buildMatrix},
                       progress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const uint8_t flags = data[0];
  const CodePage cp = (flags & 1) != 0 ? CodePage::Gbk : CodePage::Utf8;
  setActiveCodePage(cp);
  SearchCase c;
  c.sepClass = (flags & 2) != 0 ? "" : "[_]";
  c.caseSensitive = (flags & 4) != 0;
  c.buildMatrix = (flags & 8) != 0;
  c.leftSpan = data[1] & 15;
  c.rightSpan = data[1] >> 4;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t lineEnd = rest.find('\n');
  c.expr = std::string(rest.substr(0, lineEnd));
  const std::string_view content =
      lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);

  TQuery engine;
  const Status status = runEngineSearch(engine, content, cp, c);
  const reference::ReferenceResult expected =
      reference::referenceSearch(engine.Lines.toStrings(), kFileName, c.sepClass, c.expr,
                                 c.caseSensitive, c.leftSpan, c.rightSpan, c.buildMatrix);

  const bool engineLimited = status.code() == Status::Code::kResourceLimit;
  const bool referenceLimited = expected.status.code() == Status::Code::kResourceLimit;
  FUZZ_CHECK(engineLimited == referenceLimited);
  FUZZ_CHECK(engine.Hits.records() == expected.hits);
  FUZZ_CHECK(engine.WordMatrix == expected.matrix);
  return 0;
}
