// The partial result of a command over one shard of an ordered file list,
// as `velmora-cli COMMAND ... --partial FILE` writes it and `velmora-cli
// merge` reads it back. A partial holds the records the command's writer
// takes (the hits, the per-file dispersion rows), never rendered text, so
// that the merge hands the joined records to the command's own writer.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/dispersion.h"
#include "velmora/hit_list.h"
#include "velmora/status.h"
#include "velmora/text_file.h"

namespace velmora {

// Raised for a file that is no partial, is cut short, or was written by
// another format version; the message names the file.
class PartialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What names a partial: a merge joins only partials whose command, program
// version and settings digest are all the same.
struct PartialHeader {
  std::string command;                 // "query", "dispersion"
  std::string version;                 // the program's version that wrote it
  std::vector<std::string> arguments;  // the settings as command-line arguments
  std::string settingsDigest;          // SHA-256 of the arguments

  // The digest of arguments, each length-prefixed so that no two lists share one.
  static std::string digestOf(const std::vector<std::string>& arguments);
};

// A partial being built: the header, then the payload in the order added.
class PartialWriter {
 public:
  explicit PartialWriter(const PartialHeader& header);

  void addNumber(std::uint64_t value);
  void addText(std::string_view text);
  // A hit as its four texts: file name, left, centre, right.
  void addHit(const HitView& hit);
  void addDispersionRow(const FileDispersion& row);
  // Appends hits encoded by appendHit, as a receiver's runs give them.
  void addEncoded(std::string_view encoded) { m_bytes += encoded; }

  // Encodes hit as addHit does, into out: the formatter of a receiver that
  // encodes hits on the threads that find them.
  static void appendHit(const HitView& hit, std::string& out);
  // The bytes a partial with header starts with.
  static std::string headerBytes(const PartialHeader& header);

  const std::string& bytes() const { return m_bytes; }
  // Writes the partial atomically: a reader sees the whole file or none.
  Status writeTo(const std::string& path) const;

 private:
  std::string m_bytes;
};

// A partial read back whole. Every read past the end, or of a malformed
// field, throws PartialError naming the file.
class PartialReader {
 public:
  // Reads the header of bytes, the content of the file at path.
  PartialReader(std::string path, std::string bytes);

  const PartialHeader& header() const { return m_header; }
  const std::string& path() const { return m_path; }
  bool atEnd() const { return m_at == m_bytes.size(); }

  std::uint64_t number();
  std::string_view text();
  // The next hit, its texts valid while the reader lives.
  HitView hit();
  FileDispersion dispersionRow();
  // Lets the payload go once it is read: views from hit() end with it, the
  // header stays. A merge that copies each partial's records frees it so.
  void releasePayload();

 private:
  [[noreturn]] void fail(const std::string& what) const;

  std::string m_path;
  std::string m_bytes;
  std::size_t m_at = 0;
  PartialHeader m_header;
};

// Writes the partial at path atomically, header first, then what payload
// gives the sink (hits encoded by appendHit, as a search finds them), so
// that a shard's partial is never held whole. An exception thrown by payload
// leaves no file and goes on to the caller.
Status writePartialFile(const std::string& path, const PartialHeader& header,
                        const std::function<void(const PieceSink& sink)>& payload);

// Reads the partial at path. Throws PartialError for a file that cannot be
// read or is no partial of this format.
PartialReader readPartial(const std::string& path);

// Checks that every partial names the same command, this program's version
// and the same settings as the first. Throws PartialError saying which differs.
void checkPartialsMatch(const std::vector<PartialReader>& partials,
                        std::string_view programVersion);

}  // namespace velmora
