// Reading corpus and settings files into one buffer with line offsets, and
// writing files so that a failed write never leaves a truncated file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
  // Reads the file at path into a fresh buffer, several parts at once when
  // it is large. The error names the file, as readFile's does.
  Status read(const std::string& path, CodePage cp);
  std::vector<std::string> toStrings() const;
  // The bytes as read and where line i starts in them (line ends included;
  // offset(size()) is the end), for scans over many lines at once.
  std::string_view bytes() const { return m_bytes; }
  std::size_t offset(std::size_t i) const { return m_starts[i]; }
  // The line that holds byte pos. REQUIRES: offset(0) <= pos < offset(size()).
  std::size_t lineAt(std::size_t pos) const;

 private:
  // Pages mapped for a large file, given back to the system on clear.
  struct LargeBuffer {
    char* data = nullptr;
    std::size_t size = 0;
    LargeBuffer() = default;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;
    ~LargeBuffer();
  };

  void indexLines(CodePage cp);
  void indexLinesInParts(const char* data, std::size_t from, std::size_t n);

  std::string m_buffer;
  std::unique_ptr<LargeBuffer> m_large;
  std::string_view m_bytes;  // the file's bytes: in m_buffer or in m_large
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

// Takes the pieces of a file in order.
using PieceSink = std::function<void(std::string_view piece)>;

// The same for a file given in pieces: produce gives each piece to the sink
// as it is made, so a file of millions of lines is never held whole. After
// a write error the later pieces are passed over and the error is returned.
Status writeFileAtomically(const std::string& path,
                           const std::function<void(const PieceSink& sink)>& produce);

// The file name after the last "/".
std::string baseName(std::string_view path);

}  // namespace velmora
