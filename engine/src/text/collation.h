// The user locale's text comparison and upper-casing, in one place. In the C
// locale (also C.UTF-8 and POSIX), which velmora-cli and the tests run in,
// they reduce to byte order with only the ASCII letters folded to upper case
// where case is ignored, so "_" sorts after every letter.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// True while the collation locale of the process is the C locale, so that
// localeCompare is a byte comparison of upper-cased ASCII letters.
bool localeIsByteOrder();

// Negative, zero or positive as a sorts before, with or after b under the
// process's collation locale; ignoreCase compares the upper-cased texts.
int localeCompare(std::string_view a, std::string_view b, bool ignoreCase);

// text upper-cased under the process's character locale; in the C locale only
// 'a'..'z' change.
std::string localeUpperCase(std::string_view text);

}  // namespace velmora
