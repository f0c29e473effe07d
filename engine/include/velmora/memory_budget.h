// How much memory a command may hold and where what does not fit goes, for a
// front end to set (a memory option, a temporary-folder option) and for the
// engine's steps that spill to read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The default budget is never below this, however small the machine.
inline constexpr std::uint64_t kMinimumDefaultBudget = std::uint64_t{1} << 30;

// The bytes the process may hold: the last setMemoryBudget, else
// VELMORA_MEMORY when parseMemorySize reads it, else defaultMemoryBudget().
// The variable is read once per process; any other value set is named in one
// warning on standard error.
std::uint64_t memoryBudget();

// Sets the budget for the rest of the process (0: back to the default); call
// it before any work starts.
void setMemoryBudget(std::uint64_t bytes);

// A quarter of the machine's physical memory, at least kMinimumDefaultBudget.
std::uint64_t defaultMemoryBudget();

// A size written as decimal digits with an optional binary suffix: "4096",
// "64K", "300M", "4G" (k, m, g too). Empty text, a zero, any other character
// and a value past 2^64 give nothing.
std::optional<std::uint64_t> parseMemorySize(std::string_view text);

// Where spilled runs are written: the last setTemporaryFolder, else TMPDIR
// when it is set and not empty, else /tmp.
std::string temporaryFolder();

// Sets the folder for the rest of the process ("" : back to the default).
void setTemporaryFolder(std::string folder);

// bytes for a message: "5.8 GiB", "256 MiB", "64 KiB", "100 bytes" (one
// decimal below ten units, none from ten up).
std::string memorySizeText(std::uint64_t bytes);

}  // namespace velmora
