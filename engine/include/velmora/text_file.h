// Reading corpus and settings files into one buffer with line offsets, and
// writing files so that a failed write never leaves a truncated file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/status.h"

namespace velmora {

// A whole text file held in one buffer; lines are views into it, so a large
// file costs its size plus one offset per line.
class TextLines {
 public:
  std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
  bool empty() const { return size() == 0; }
  // The line without its line end. Valid until the next assign/clear.
  std::string_view operator[](std::size_t i) const;
  void clear();
  // Takes content as the file's bytes: CR LF, LF and CR end lines, and in the
  // UTF-8 code page a leading byte-order mark is skipped.
  void assign(std::string content, CodePage cp);
  std::vector<std::string> toStrings() const;

 private:
  std::string m_buffer;
  // The start of every line, then the end of the buffer; a line runs up to
  // the next start less its line end.
  std::vector<std::size_t> m_starts;
};

// Reads a whole file. The error message names the file: Cannot open file
// "PATH". REASON
Status readFile(const std::string& path, std::string& content);
Status readTextLines(const std::string& path, CodePage cp, TextLines& lines);

// Writes content to a temporary file beside path and renames it over path
// once complete; on failure path is untouched and no temporary file is left.
Status writeFileAtomically(const std::string& path, std::string_view content);

// The file name after the last "/".
std::string baseName(std::string_view path);

}  // namespace velmora
