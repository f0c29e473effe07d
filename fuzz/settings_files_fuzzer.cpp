// The settings-file readers on any bytes, in both code pages. The history
// read, written and read again gives the same entries, and writing those
// gives the same bytes; the stop list and the tag set read without fault.
// Input: one flag byte (bit 0: GBK), then the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "velmora/code_page.h"
#include "velmora/commands/settings_files.h"
#include "velmora/text_file.h"

using namespace velmora;

namespace {

// One folder per fuzzing process, removed at exit; in memory where the
// system offers it, since every write syncs. The name outlives every static
// destructor, since the exit handler runs after them.
const std::string& scratchFolder() {
  static const std::string* folder = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* name = new std::string(std::string(base) + "/velmora-fuzz-XXXXXX");
    FUZZ_CHECK(::mkdtemp(name->data()) != nullptr);
    std::atexit([] {
      for (std::string_view file : {kQueryHistoryFileName, kStopListFileName, kTagSetFileName}) {
        ::unlink(settingsFilePath(*folder, file).c_str());
      }
      ::rmdir(folder->c_str());
    });
    return name;
  }();
  return *folder;
}

std::string readBytes(const std::string& path) {
  std::string content;
  FUZZ_CHECK(readFile(path, content).isOk());
  return content;
}

void checkHistory(std::string_view bytes) {
  const std::string path = settingsFilePath(scratchFolder(), kQueryHistoryFileName);
  FUZZ_CHECK(writeFileAtomically(path, bytes).isOk());
  std::vector<std::string> first;
  FUZZ_CHECK(readQueryHistory(path, first).isOk());
  FUZZ_CHECK(writeQueryHistory(path, first).isOk());
  const std::string written = readBytes(path);
  std::vector<std::string> second;
  FUZZ_CHECK(readQueryHistory(path, second).isOk());
  FUZZ_CHECK(second == first);
  FUZZ_CHECK(writeQueryHistory(path, second).isOk());
  FUZZ_CHECK(readBytes(path) == written);

  // The history rule keeps an entry once, whatever its letter case.
  std::vector<std::string> grown = first;
  for (const std::string& entry : first) {
    const std::size_t before = grown.size();
    addToHistory(grown, entry);
    FUZZ_CHECK(grown.size() <= before + 1);
  }
  for (const std::string& entry : first) {
    FUZZ_CHECK(!addToHistory(grown, entry));
  }
}

void checkStopListAndTagSet(std::string_view bytes) {
  const std::string stopPath = settingsFilePath(scratchFolder(), kStopListFileName);
  FUZZ_CHECK(writeFileAtomically(stopPath, bytes).isOk());
  std::string expression;
  FUZZ_CHECK(readStopList(stopPath, expression).isOk());
  bool created = true;
  FUZZ_CHECK(ensureStopList(stopPath, &created).isOk() && !created);

  const std::string tagPath = settingsFilePath(scratchFolder(), kTagSetFileName);
  FUZZ_CHECK(writeFileAtomically(tagPath, bytes).isOk());
  THashedStringList tagSet = makeTagSetList();
  FUZZ_CHECK(loadTagSet(tagPath, tagSet).isOk());
  for (std::size_t i = 0; i < tagSet.size() && i < 64; ++i) {
    const std::string& line = tagSet[i];
    tagDescription(tagSet, line.substr(0, line.find('\t')));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  setActiveCodePage((data[0] & 1) != 0 ? CodePage::Gbk : CodePage::Utf8);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkHistory(bytes);
  checkStopListAndTagSet(bytes);
  return 0;
}
