/*
 * Checks how memory sizes are read and printed, how the budget is set, and how a spill file stores
 * and returns bytes. The budget and the temporary folder outlive the calls that set them, so the
 * tests that change them set them again before ending.
 */
#include "velmora/memory_budget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "memory/spill_file.h"

namespace velmora {
namespace {

// The last two rows overflow at different steps: 18446744073709551616 is already 2^64, while
// 17179869184 fits until G multiplies it by 2^30.
TEST(MemoryBudgetTest, ParsesSizesWithBinarySuffixes) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"4096", 4096},
      {"64K", 64ull << 10},
      {"64k", 64ull << 10},
      {"300M", 300ull << 20},
      {"4G", 4ull << 30},
      {"", std::nullopt},
      {"G", std::nullopt},
      {"0", std::nullopt},
      {"0M", std::nullopt},
      {"-1", std::nullopt},
      {"1.5G", std::nullopt},
      {" 4G", std::nullopt},
      {"4GB", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"17179869184G", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseMemorySize(c.text), c.bytes) << c.text;
  }
}

TEST(MemoryBudgetTest, DefaultIsAtLeastOneGibibyteAndSetOverrides) {
  EXPECT_GE(defaultMemoryBudget(), kMinimumDefaultBudget);
  setMemoryBudget(12345);
  EXPECT_EQ(memoryBudget(), 12345u);
  // Zero must not leave a budget of nothing; the check accepts any nonzero result.
  setMemoryBudget(0);
  EXPECT_GE(memoryBudget(), 1u);
}

// 6227020800 / 2^30 is about 5.799 and reads as 5.8, while 64 and 256 carry no decimal.
TEST(MemoryBudgetTest, SizesReadAsTheirLargestUnit) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } kCases[] = {
      {100, "100 bytes"},      {1024, "1.0 KiB"},
      {65536, "64 KiB"},       {std::uint64_t{256} << 20, "256 MiB"},
      {6227020800, "5.8 GiB"}, {std::uint64_t{3} << 40, "3.0 TiB"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.text, memorySizeText(c.bytes));
  }
}

TEST(MemoryBudgetTest, SpillFileReadsBackWhatItWroteAndLeavesNothing) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velmora-spill-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  setTemporaryFolder(folder.string());
  {
    SpillFile file;
    const std::string first = "first run", second(100000, 'x');
    EXPECT_EQ(file.append(first.data(), first.size()), 0u);
    // append returns the offset where its block starts, here 9, the length of the first.
    EXPECT_EQ(file.append(second.data(), second.size()), first.size());
    std::string back(second.size(), '\0');
    file.readAt(first.size(), back.data(), back.size());
    EXPECT_EQ(back, second);
    // The file is still in use here, so it must have no entry in the folder even while open.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  // This subfolder is never created, so constructing a SpillFile has to throw.
  setTemporaryFolder((folder / "missing").string());
  EXPECT_THROW(SpillFile(), SpillError);
  setTemporaryFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmora
