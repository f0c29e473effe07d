/*
 * Writes partial results to files and reads them back so that they can be combined. A file is a
 * magic line, a header and a payload, built from two elements: 8-byte numbers and texts preceded
 * by their length. Nothing in the payload names its fields, so the reader must ask for them in the
 * order they were written. PartialReader checks the header as it is constructed and throws
 * PartialError on bad input; checkPartialsMatch then compares the headers of several readers.
 */
#include "velmora/commands/partial_result.h"

#include <utility>

#include "velmora/sha256.h"

namespace velmora {
namespace {

// The first line of every partial; the number is the format's version, raised
// whenever a payload changes its layout.
constexpr std::string_view kMagic = "velmora-partial 1\n";
// The magic without its number, which lets the reader tell another format from a file that is no
// partial at all.
constexpr std::string_view kMagicName = "velmora-partial ";

// Lowest byte first on every machine: 258 is written as 2, 1 and six zero bytes.
void putNumber(std::string& out, std::uint64_t value) {
  for (int byte = 0; byte < 8; ++byte) {
    out += static_cast<char>((value >> (8 * byte)) & 0xFF);
  }
}

void putText(std::string& out, std::string_view text) {
  putNumber(out, text.size());
  out += text;
}

}  // namespace

std::string PartialHeader::digestOf(const std::vector<std::string>& arguments) {
  std::string all;
  // The length before each argument keeps the boundaries in the digest: "ab", "c" and "a", "bc"
  // would otherwise hash alike.
  for (const std::string& argument : arguments) {
    putText(all, argument);
  }
  return sha256Hex(all);
}

// The field order must match the PartialReader constructor; a change here needs one there and a
// new number in kMagic.
std::string PartialWriter::headerBytes(const PartialHeader& header) {
  std::string bytes(kMagic);
  putText(bytes, header.command);
  putText(bytes, header.version);
  putNumber(bytes, header.arguments.size());
  for (const std::string& argument : header.arguments) {
    putText(bytes, argument);
  }
  putText(bytes, header.settingsDigest);
  return bytes;
}

PartialWriter::PartialWriter(const PartialHeader& header) : m_bytes(headerBytes(header)) {}

void PartialWriter::addNumber(std::uint64_t value) {
  putNumber(m_bytes, value);
}

void PartialWriter::addText(std::string_view text) {
  putText(m_bytes, text);
}

void PartialWriter::addHit(const HitView& hit) {
  appendHit(hit, m_bytes);
}

void PartialWriter::appendHit(const HitView& hit, std::string& out) {
  putText(out, hit.FileName);
  putText(out, hit.Left);
  putText(out, hit.Center);
  putText(out, hit.Right);
}

void PartialWriter::addDispersionRow(const FileDispersion& row) {
  putText(m_bytes, row.name);
  putNumber(m_bytes, row.tokens);
  putNumber(m_bytes, row.firstHit);
  putNumber(m_bytes, row.offsets.size());
  for (const std::uint64_t offset : row.offsets) {
    putNumber(m_bytes, offset);
  }
}

Status PartialWriter::writeTo(const std::string& path) const {
  return writeFileAtomically(path, m_bytes, WriteTarget::kUserOutput);
}

Status writePartialFile(const std::string& path, const PartialHeader& header,
                        const std::function<void(const PieceSink& sink)>& payload) {
  return writeFileAtomically(
      path,
      [&](const PieceSink& sink) {
        // The header goes out first, then the payload piece by piece, so the whole result need not
        // be in memory as it is with PartialWriter.
        sink(PartialWriter::headerBytes(header));
        payload(sink);
      },
      WriteTarget::kUserOutput);
}

PartialReader::PartialReader(std::string path, std::string bytes)
    : m_path(std::move(path)), m_bytes(std::move(bytes)) {
  if (m_bytes.compare(0, kMagicName.size(), kMagicName) != 0) {
    fail("is not a Velmora partial result");
  }
  if (m_bytes.compare(0, kMagic.size(), kMagic) != 0) {
    const std::size_t end = m_bytes.find('\n');
    // For "velmora-partial 2" the line ends at 17 and the name takes 16, which leaves "2". The cap
    // of 40 keeps the message short when no line end follows.
    fail("is a partial of format " +
         m_bytes.substr(kMagicName.size(), std::min<std::size_t>(end, 40) - kMagicName.size()) +
         "; this program reads format 1 only");
  }
  m_at = kMagic.size();
  m_header.command = text();
  m_header.version = text();
  const std::uint64_t count = number();
  // No room is reserved for count, which may be damaged: text() throws as soon as the bytes run
  // out.
  for (std::uint64_t i = 0; i < count; ++i) {
    m_header.arguments.emplace_back(text());
  }
  m_header.settingsDigest = text();
  if (m_header.settingsDigest != PartialHeader::digestOf(m_header.arguments)) {
    fail("is damaged: its settings do not match their digest");
  }
}

void PartialReader::fail(const std::string& what) const {
  throw PartialError(m_path + " " + what);
}

std::uint64_t PartialReader::number() {
  // m_at never passes the size, so this subtraction can't wrap, whereas adding a huge length to
  // m_at could.
  if (m_bytes.size() - m_at < 8) {
    fail("is cut short");
  }
  std::uint64_t value = 0;
  for (int byte = 0; byte < 8; ++byte) {
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and spill into the
    // higher bytes.
    value |= std::uint64_t{static_cast<unsigned char>(m_bytes[m_at + byte])} << (8 * byte);
  }
  m_at += 8;
  return value;
}

// The view points into m_bytes and is copied by callers that keep it; the same goes for the four
// parts that hit() returns.
std::string_view PartialReader::text() {
  const std::uint64_t size = number();
  if (m_bytes.size() - m_at < size) {
    fail("is cut short");
  }
  const std::string_view text = std::string_view(m_bytes).substr(m_at, size);
  m_at += size;
  return text;
}

HitView PartialReader::hit() {
  HitView hit;
  hit.FileName = text();
  hit.Left = text();
  hit.Center = text();
  hit.Right = text();
  return hit;
}

FileDispersion PartialReader::dispersionRow() {
  FileDispersion row;
  row.name = std::string(text());
  row.tokens = number();
  row.firstHit = number();
  const std::uint64_t count = number();
  // Tested before reserve, so a damaged count can't ask for huge memory. Dividing avoids the
  // overflow of count * 8: with 80 bytes left, at most 10 offsets pass.
  if (count > (m_bytes.size() - m_at) / 8) {
    fail("is cut short");
  }
  row.offsets.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    row.offsets.push_back(number());
  }
  return row;
}

void PartialReader::releasePayload() {
  // Swapping with an empty string gives the memory back, where clear() may keep it. Views returned
  // earlier by text() or hit() must not be used afterwards.
  std::string().swap(m_bytes);
  m_at = 0;
}

PartialReader readPartial(const std::string& path) {
  std::string bytes;
  if (Status read = readFile(path, bytes); !read.isOk()) {
    throw PartialError(read.message());
  }
  return PartialReader(path, std::move(bytes));
}

void checkPartialsMatch(const std::vector<PartialReader>& partials,
                        std::string_view programVersion) {
  // An empty list passes, and front() is only reached when there is an element. Matching
  // everything against the first partial makes all of them match each other.
  for (const PartialReader& partial : partials) {
    const PartialHeader& header = partial.header();
    if (header.version != programVersion) {
      throw PartialError(partial.path() + " was written by Velmora " + header.version +
                         ", this is " + std::string(programVersion));
    }
    const PartialHeader& first = partials.front().header();
    if (header.command != first.command) {
      throw PartialError(partial.path() + " is a partial of " + header.command + ", " +
                         partials.front().path() + " of " + first.command);
    }
    if (header.settingsDigest != first.settingsDigest) {
      throw PartialError(partial.path() + " was made with other settings than " +
                         partials.front().path());
    }
  }
}

}  // namespace velmora
