// The three pages that run a command from an expression box, and a window
// where all three are usable.
#pragma once

#include "query_window.h"

namespace velmora::testing {

struct CommandPage {
  const char* page;    // the page's object name
  const char* box;     // its expression box
  const char* run;     // the button that runs its command
  const char* result;  // the label that sums up what the command found
};

inline constexpr CommandPage kCommandPages[] = {
    {"tsQuery", "cbxInputStr", "btnQuery", "lblInfo"},
    {"tsCount", "cbxInputStrN", "btnQueryN", "lblInfoN1"},
    {"tsColligate", "cbxNode", "btnCol", "lbColInfo"},
};

// The sample corpus opened, the Colligate page shown (by the user's opt-in
// on the Settings page) and given a span of one token each side.
void openCommandPages(QueryWindow& w);

// The page in front, its window active and its box focused as Tab would.
void showCommandPage(QueryWindow& w, const CommandPage& page);

}  // namespace velmora::testing
