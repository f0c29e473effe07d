/*
 * Both progress callbacks write through show, which marks the line open until finish ends it with
 * a line feed.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>

#include "velmora/commands/search_run.h"

namespace velmora::cli {

TerminalProgress::TerminalProgress() : m_terminal(::isatty(STDERR_FILENO) == 1) {}

void TerminalProgress::finish() {
  if (m_shown) {
    std::fputc('\n', stderr);
    std::fflush(stderr);
    m_shown = false;
  }
}

void TerminalProgress::fileStarted(int fileNo, int fileCount) {
  show(analyzingFileText(fileNo, fileCount));
}

void TerminalProgress::step(int, std::string_view text) {
  if (!text.empty() && text != m_last) {
    show(text);
  }
}

void TerminalProgress::show(std::string_view text) {
  // Returning before m_shown is set keeps finish silent too.
  if (!m_terminal) {
    return;
  }
  m_last = text;
  // The precision bounds the read, as a string_view need not be null-terminated.
  std::fprintf(stderr, "\r%.*s", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  m_shown = true;
}

}  // namespace velmora::cli
