// The category files on any bytes: the file of a result's categories is
// read onto a result of three hits, and either refused with the result's
// categories left as they were, or read with every category 0..9; the
// definitions file always gives nine definitions, and writing what it read
// reads back the same.
// Input: the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "velmora/commands/category_file.h"
#include "velmora/text_file.h"

using namespace velmora;

namespace {

// One file per fuzzing process, in memory where the system offers it.
const std::string& scratchFile() {
  static const std::string* path = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* name = new std::string(std::string(base) + "/velmora-fuzz-categories-XXXXXX");
    const int fd = ::mkstemp(name->data());
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    std::atexit([] { ::unlink(path->c_str()); });
    return name;
  }();
  return *path;
}

const HitList& threeHits() {
  static const HitList hits = [] {
    HitList list;
    for (const char* node : {"cat", "cats", "Cat"}) {
      list.push_back(
          TResultStr{.Left = "the", .Center = node, .Right = "sat", .FileName = "a.txt"});
    }
    return list;
  }();
  return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = scratchFile();
  FUZZ_CHECK(writeFileAtomically(path, bytes).isOk());

  const ResultIdentity identity = identifyResult("cat\\S*", threeHits());
  HitCategories categories(3);
  categories.set(1, 4);
  const HitCategories before = categories;
  if (readCategoryFile(path, identity, categories).isOk()) {
    FUZZ_CHECK(categories.hitCount() == 3);
    for (int32_t hit = 0; hit < 3; ++hit) {
      FUZZ_CHECK(categories.of(hit) <= kCategoryCount);
    }
  } else {
    FUZZ_CHECK(categories == before);
  }

  std::vector<CategoryDefinition> definitions;
  FUZZ_CHECK(readCategoryDefinitions(path, definitions).isOk());
  FUZZ_CHECK(definitions.size() == kCategoryCount);
  FUZZ_CHECK(writeCategoryDefinitions(path, definitions).isOk());
  std::vector<CategoryDefinition> again;
  FUZZ_CHECK(readCategoryDefinitions(path, again).isOk());
  FUZZ_CHECK(again == definitions);
  return 0;
}
