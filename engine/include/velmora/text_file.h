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

namespace detail {
class MappedFile;
}  // namespace detail

// A whole text file held in one buffer; lines are views into it, so a large
// file costs its size plus one offset per line.
class TextLines {
 public:
  TextLines() = default;
  // The lines are views into the buffer: a move keeps them valid.
  TextLines(TextLines&& other) noexcept;
  TextLines& operator=(TextLines&& other) noexcept;

  std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
  bool empty() const { return size() == 0; }
  // The line without its line end. Valid until the next assign/clear.
  std::string_view operator[](std::size_t i) const;
  void clear();
  // Takes content as the file's bytes: CR LF, LF and CR end lines, and in the
  // UTF-8 code page a leading byte-order mark is skipped.
  void assign(std::string content, CodePage cp);
  // Reads the file at path into a fresh buffer, several parts at once when
  // it is large. The error names the file, as readFile's does. seenRegular:
  // the caller has just looked up a regular file there, so only the opened
  // descriptor is checked.
  Status read(const std::string& path, CodePage cp, bool seenRegular = false);
  std::vector<std::string> toStrings() const;
  // The bytes as read and where line i starts in them (line ends included;
  // offset(size()) is the end), for scans over many lines at once.
  std::string_view bytes() const { return m_bytes; }
  std::size_t offset(std::size_t i) const { return m_starts[i]; }
  // The line that holds byte pos. REQUIRES: offset(0) <= pos < offset(size()).
  std::size_t lineAt(std::size_t pos) const;

 private:
  friend class TextFileBlocks;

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
  // Makes the lines those of m_buffer[begin, end), which starts at a line
  // start and ends at a line start or the file's end; keeps the capacity of
  // the buffers for the next block.
  void indexBlock(std::size_t begin, std::size_t end);
  void indexLinesInParts(const char* data, std::size_t from, std::size_t n);

  // Makes the lines those of bytes, which held keeps alive (a mapped range
  // of the file) and which start at a line start and end at one or at the
  // file's end.
  void indexHeld(std::shared_ptr<const void> held, std::string_view bytes);

  std::string m_buffer;
  std::unique_ptr<LargeBuffer> m_large;
  std::shared_ptr<const void> m_held;  // what m_bytes views when neither buffer holds them
  std::string_view m_bytes;            // the file's bytes: in m_buffer, m_large or m_held
  // The start of every line, then the end of the buffer; a line runs up to
  // the next start less its line end.
  std::vector<std::size_t> m_starts;
};

// A text file read block by block of whole lines, so that a large file is
// searched without being held: block k holds the lines that start in bytes
// [k * blockBytes, (k + 1) * blockBytes) of the file, the last block those up
// to the file's end, each line whole however long (a line longer than a block
// leaves the blocks after its start empty). Lines end as TextLines says, so
// the blocks in order hold exactly the lines of the whole file; a cut is only
// ever made after CR or LF, which no GBK or UTF-8 character holds. Blocks may
// be read and counted on several threads at once. A large file is read
// through a memory map (mapped_file.h), its lines then views of the map
// whose pages leave the resident set as the lines go; see text_file.cpp for
// where that is faster than pread and what a file that shrinks meanwhile gives.
class TextFileBlocks {
 public:
  TextFileBlocks() = default;
  ~TextFileBlocks();
  TextFileBlocks(const TextFileBlocks&) = delete;
  TextFileBlocks& operator=(const TextFileBlocks&) = delete;

  // Opens path, which must be a regular file. The error names the file, as
  // readFile's does. Blocks are 4 bytes at least, so that the first block
  // holds the file's first line, if any. seenRegular: the caller has just
  // found a regular file at path, and the look-up before the open is spared
  // (the open, which never blocks, and its fstat still refuse any other).
  Status open(const std::string& path, CodePage cp, std::size_t blockBytes,
              bool seenRegular = false);
  // The blocks of the file as it was opened: none when it was empty.
  std::size_t blockCount() const { return m_blocks; }
  // The file as it was opened: its size, its modification time, and the
  // open descriptor, for a caller that reads it otherwise (a stamp of it).
  std::size_t size() const { return m_size; }
  int64_t modifiedNs() const { return m_modifiedNs; }
  int descriptor() const { return m_fd; }
  // The lines of each block (perBlock[k] for block k), counted by up to
  // workers threads side by side without holding the bytes; the calling
  // thread yields (when given) while the others finish.
  Status countLines(unsigned workers, std::vector<std::size_t>& perBlock,
                    const std::function<void()>& yield = {}) const;
  // Replaces lines by those of block k; reuses their buffers.
  Status read(std::size_t block, TextLines& lines) const;

 private:
  std::size_t blockEnd(std::size_t block) const;
  Status countBlock(std::size_t block, std::string& piece, std::size_t& count) const;
  // Block k from the map; false when it must be read with pread (the last
  // block, a line running far past the block, the file found shorter than
  // when it was opened).
  bool readMapped(std::size_t block, TextLines& lines) const;

  std::string m_path;
  int m_fd = -1;
  std::size_t m_size = 0;
  int64_t m_modifiedNs = 0;
  std::size_t m_from = 0;       // where the first line starts: after a UTF-8 byte-order mark
  bool m_markInBlock0 = false;  // a mark, if any, is found as block 0 is read
  std::size_t m_blockBytes = 1;
  std::size_t m_blocks = 0;
  // A large file's bytes as opened, when they are read through a map.
  std::shared_ptr<const detail::MappedFile> m_map;
};

// Reads a whole file. The error message names the file: Cannot open file
// "PATH". REASON
Status readFile(const std::string& path, std::string& content);
Status readTextLines(const std::string& path, CodePage cp, TextLines& lines);

// Who named the target of a write. A path the user typed or picked for an
// output may name a pipe or a device (--svg /dev/stdout), which is then
// written into as it stands; a file the program keeps for itself must be a
// regular file or none.
enum class WriteTarget {
  kProgramFile,  // settings, lists in the program's folders
  kUserOutput,   // a path given on the command line or chosen in a save dialog
  // A file the program can always make again and whose reader checks it
  // (the counts cache): as kProgramFile, but not flushed to the disk before
  // the rename, so that writing it costs no wait for the disk.
  kCacheFile,
};

// Writes content to a temporary file beside path and renames it over path
// once complete; on failure path is untouched and no temporary file is left,
// and SIGINT, SIGTERM or SIGHUP during the write removes the temporary file
// before the process ends. What stands at path decides the rest:
// - a symbolic link is followed, and its final target replaced in that
//   target's own folder (a dangling link's target is created);
// - an existing regular file keeps its mode and, where the process may
//   give it, its owner; one the process may not write is refused as
//   read-only;
// - a pipe, a device or a socket, and whatever a link of /proc names
//   (/dev/stdout: what the process has open there), is written into
//   directly, without truncation, for kUserOutput, and refused for
//   kProgramFile;
// - a folder is refused.
Status writeFileAtomically(const std::string& path, std::string_view content,
                           WriteTarget target = WriteTarget::kProgramFile);

// Takes the pieces of a file in order.
using PieceSink = std::function<void(std::string_view piece)>;

// The same for a file given in pieces: produce gives each piece to the sink
// as it is made, so a file of millions of lines is never held whole. After
// a write error the later pieces are passed over and the error is returned.
Status writeFileAtomically(const std::string& path,
                           const std::function<void(const PieceSink& sink)>& produce,
                           WriteTarget target = WriteTarget::kProgramFile);

// The file name after the last "/".
std::string baseName(std::string_view path);

}  // namespace velmora
