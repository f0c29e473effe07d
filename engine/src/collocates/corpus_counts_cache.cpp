/*
 * Stores the form counts of a file list on disk and reads them back, with a stamp per corpus file
 * that tells whether it has changed. writeCountsCache builds the head and files parts in memory,
 * adds the trailer and writes everything at once; readCountsCache goes the other way, from trailer
 * to checksums to fields. Writer and Reader have to agree field by field, since the format carries
 * no field names. The key serves twice: hashed it gives the file name, and in full it stands in
 * the head to be compared on reading.
 */
#include "collocates/corpus_counts_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "threads/parallel.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

// A cache file is its head (the key, the stamps, the forms and their
// totals), then each file's own counts, then a trailer of fixed size with
// the lengths and checksums of both parts, so that a run on an unchanged
// corpus reads and checks the head alone. Integers are LEB128 varints, texts
// a varint length and their bytes.
constexpr std::string_view kHeadMagic = "VLMCOUNT";
constexpr std::string_view kTrailerMagic = "VLMCEND.";
// Four 8-byte numbers and the 8-byte magic, 40 bytes. The fixed size lets readParts find the
// trailer from the file's end.
constexpr std::size_t kTrailerBytes = 4 * 8 + kTrailerMagic.size();
// Read at each end of a corpus file for its stamp.
constexpr std::size_t kEdgeBytes = 4096;
// Stamps one thread looks up at a time.
constexpr std::size_t kStampsPerTurn = 256;
// Cache files kept in the folder; the least recently written go first.
constexpr std::size_t kCacheFilesKept = 32;
constexpr std::string_view kCacheExtension = ".counts";

// Mixes eight bytes at a time, then the rest padded with zeros. The length goes into the start
// value, so that a text and the same text with zero bytes added don't begin alike. Words are read
// in the machine's byte order. A change here alters cache names, checksums and stamps, so existing
// cache files no longer match.
uint64_t hashBytes(std::string_view bytes, uint64_t seed) {
  constexpr uint64_t k1 = 0x9E3779B97F4A7C15ULL;
  constexpr uint64_t k2 = 0xC2B2AE3D27D4EB4FULL;
  uint64_t h = seed ^ (bytes.size() * k2);
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = std::rotl(h ^ (word * k1), 29) * k2;
  }
  uint64_t word = 0;
  std::memcpy(&word, bytes.data() + i, bytes.size() - i);
  h = std::rotl(h ^ (word * k1), 29) * k2;
  h ^= h >> 33;
  h *= k1;
  h ^= h >> 29;
  return h;
}

// Separate seeds make the same bytes hash differently in each role, so a head can't pass for a
// files part.
constexpr uint64_t kHeadSeed = 0x68656164;   // "head"
constexpr uint64_t kFilesSeed = 0x66696c65;  // "file"
constexpr uint64_t kFirstSeed = 0x6669727374;
constexpr uint64_t kLastSeed = 0x6c617374;

FileStamp stampOpen(int fd, uint64_t size, int64_t modifiedNs) {
  FileStamp stamp;
  std::string edge(std::min<uint64_t>(size, kEdgeBytes), '\0');
  // pread leaves the descriptor's position alone, so a caller of stampOpenFile can go on reading
  // where it was. A short read counts as a failure.
  const auto readAt = [&](uint64_t offset) {
    return ::pread(fd, edge.data(), edge.size(), static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(edge.size());
  };
  if (readAt(0)) {
    uint64_t hash = hashBytes(edge, kFirstSeed);
    // Up to 4096 bytes the first block is the whole file and one read is enough; an empty file
    // gets a known stamp too. A file of 10000 bytes is hashed over bytes 0 to 4095 and 5904 to
    // 9999, so an edit in between shows only in its size or modification time.
    stamp.known = size <= kEdgeBytes;
    if (!stamp.known && readAt(size - kEdgeBytes)) {
      hash ^= std::rotl(hashBytes(edge, kLastSeed), 1);
      stamp.known = true;
    }
    stamp.size = size;
    stamp.modifiedNs = modifiedNs;
    stamp.edgesHash = hash;
  }
  return stamp;
}

// Looked up before it is opened, and opened without waiting, so that a
// named pipe or a device is never read (it gets no stamp).
FileStamp stampFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return {};
  }
  const FileStamp stamp =
      stampOpen(fd, static_cast<uint64_t>(info.st_size),
                int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec);
  ::close(fd);
  return stamp;
}

class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as
  // 0xAC 0x02.
  void number(uint64_t value) {
    while (value >= 0x80) {
      m_bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
      value >>= 7;
    }
    m_bytes.push_back(static_cast<char>(value));
  }
  void text(std::string_view text) {
    number(text.size());
    m_bytes.append(text);
  }
  // Always eight bytes, in the machine's byte order, unlike number(), whose length depends on the
  // value.
  void fixed(uint64_t value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    m_bytes.append(bytes, 8);
  }
  void raw(std::string_view bytes) { m_bytes.append(bytes); }
  std::string& bytes() { return m_bytes; }

 private:
  std::string m_bytes;
};

// Reads what Writer wrote; any read past the end or any number out of its
// range fails the reader for good.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

  bool ok() const { return m_ok; }
  bool atEnd() const { return m_ok && m_pos == m_bytes.size(); }

  // Takes at most ten bytes, enough for 64 bits. Running out of bytes or a tenth byte that still
  // has its top bit set is a failure. m_ok is never set back to true, so callers may read several
  // fields and check once at the end, but values read after a failure mean nothing.
  uint64_t number() {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      if (m_pos >= m_bytes.size()) {
        break;
      }
      const auto byte = static_cast<unsigned char>(m_bytes[m_pos++]);
      value |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) {
        return value;
      }
    }
    m_ok = false;
    return 0;
  }
  // A number below limit, or a failure.
  uint64_t below(uint64_t limit) {
    const uint64_t value = number();
    if (value >= limit) {
      m_ok = false;
      return 0;
    }
    return value;
  }
  // The length may be at most the size of the whole input; take() then checks it against what is
  // left. The view points into the reader's input, which has to outlive it.
  std::string_view text() { return take(below(m_bytes.size() + 1)); }
  uint64_t fixed() {
    uint64_t value = 0;
    const std::string_view bytes = take(8);
    if (m_ok) {
      std::memcpy(&value, bytes.data(), 8);
    }
    return value;
  }
  std::string_view take(std::size_t count) {
    // Compared with what is left rather than as m_pos + count, which could wrap for a huge count.
    // m_pos never passes the end, so the subtraction can't wrap either.
    if (!m_ok || count > m_bytes.size() - m_pos) {
      m_ok = false;
      return {};
    }
    const std::string_view bytes = m_bytes.substr(m_pos, count);
    m_pos += count;
    return bytes;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// Each path is preceded by its length, so the lists "ab", "c" and "a", "bc" give different bytes.
// The order of the paths matters as well. readKeyMatches has to read the fields in this same
// order.
void writeKey(Writer& out, const CountsCacheKey& key) {
  out.text(key.codePage);
  out.number(key.raw ? 1 : 0);
  out.number(key.paths.size());
  for (const std::string& path : key.paths) {
    out.text(path);
  }
}

bool readKeyMatches(Reader& in, const CountsCacheKey& key) {
  if (in.text() != key.codePage || in.number() != (key.raw ? 1u : 0u) ||
      in.number() != key.paths.size()) {
    return false;
  }
  for (const std::string& path : key.paths) {
    if (in.text() != path) {
      return false;
    }
  }
  // A failed read returns an empty text or 0, which could equal an empty or zero field of the key,
  // so equal values alone are not enough.
  return in.ok();
}

// Bytes [offset, offset + count) of the open file, or false.
bool readAt(int fd, uint64_t offset, std::size_t count, std::string& bytes) {
  bytes.resize(count);
  std::size_t done = 0;
  // pread may return fewer bytes than asked for, so it is repeated until all are there. An error
  // or the end of the file gives false.
  while (done < count) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (got <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Reads the trailer first, since it alone tells where the parts end. A head of 300 bytes and a
// files part of 700 make a file of 1040, with the files part at offset 300. The files part is read
// and checked only when withFiles is set.
bool readParts(const std::string& path, bool withFiles, std::string& head, std::string& files) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bool ok = false;
  struct stat info {};
  std::string trailer;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<uint64_t>(info.st_size) >= kTrailerBytes &&
      readAt(fd, static_cast<uint64_t>(info.st_size) - kTrailerBytes, kTrailerBytes, trailer)) {
    Reader in(trailer);
    const uint64_t headBytes = in.fixed();
    const uint64_t filesBytes = in.fixed();
    const uint64_t headSum = in.fixed();
    const uint64_t filesSum = in.fixed();
    const auto fileBytes = static_cast<uint64_t>(info.st_size);
    // Each length is held against the file's size before the two are added, so that the sum can't
    // wrap and no buffer is made larger than the file.
    ok = in.take(kTrailerMagic.size()) == kTrailerMagic && headBytes <= fileBytes &&
         filesBytes <= fileBytes && headBytes + filesBytes + kTrailerBytes == fileBytes &&
         readAt(fd, 0, headBytes, head) && hashBytes(head, kHeadSeed) == headSum;
    if (ok && withFiles) {
      ok = readAt(fd, headBytes, filesBytes, files) && hashBytes(files, kFilesSeed) == filesSum;
    }
  }
  ::close(fd);
  return ok;
}

// Fills from the right and keeps leading zeros, so cache names have a fixed length: 255 gives
// "00000000000000ff".
std::string hex(uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

// Removes the least recently written cache files beyond kCacheFilesKept.
void pruneCacheFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  // The error_code forms are used so that a folder that can't be read ends the loop instead of
  // throwing. Files with other extensions are left alone.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == kCacheExtension) {
      std::error_code timeError;
      const auto written = it->last_write_time(timeError);
      if (!timeError) {
        files.emplace_back(written, it->path());
      }
    }
  }
  if (files.size() <= kCacheFilesKept) {
    return;
  }
  // Newest first, so those from index 32 on are the oldest: of 35 files the last three go. Reading
  // a cache file doesn't renew its time, and a failed removal is ignored.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = kCacheFilesKept; i < files.size(); ++i) {
    fs::remove(files[i].second, error);
  }
}

}  // namespace

std::vector<FileStamp> stampFiles(const std::vector<std::string>& paths, unsigned workers) {
  std::vector<FileStamp> stamps(paths.size());
  // Rounded up so that the last, shorter turn isn't lost: 600 paths make 3 turns, the third
  // covering 512 to 599. Each turn writes only its own elements of the presized vector, so no lock
  // is needed.
  const std::size_t turns = (paths.size() + kStampsPerTurn - 1) / kStampsPerTurn;
  takeInTurn(turns, std::max(workers, 1u), [&](std::size_t turn) {
    const std::size_t end = std::min(paths.size(), (turn + 1) * kStampsPerTurn);
    for (std::size_t n = turn * kStampsPerTurn; n < end; ++n) {
      stamps[n] = stampFile(paths[n]);
    }
  });
  return stamps;
}

FileStamp stampOpenFile(int fd, uint64_t size, int64_t modifiedNs) {
  return stampOpen(fd, size, modifiedNs);
}

// The version is part of the hashed name, so a new version looks for other files; the old ones
// stay until pruning removes them.
std::string countsCachePath(const std::string& folder, const CountsCacheKey& key) {
  Writer name;
  name.number(kCountsCacheVersion);
  writeKey(name, key);
  return folder + "/" + hex(hashBytes(name.bytes(), kHeadSeed)) + std::string(kCacheExtension);
}

bool readCountsCache(const std::string& path, const CountsCacheKey& key, bool withFiles,
                     CorpusCounts& counts) {
  std::string headBytes;
  std::string filesBytes;
  if (!readParts(path, withFiles, headBytes, filesBytes)) {
    return false;
  }
  Reader head(headBytes);
  // The name is only a 64-bit hash, which two keys could share, so version and key are compared in
  // full here.
  if (head.take(kHeadMagic.size()) != kHeadMagic || head.number() != kCountsCacheVersion ||
      !readKeyMatches(head, key)) {
    return false;
  }
  const std::size_t fileCount = key.paths.size();
  counts.stamps.assign(fileCount, {});
  for (FileStamp& stamp : counts.stamps) {
    stamp.known = true;
    stamp.size = head.number();
    // Undoes the cast made on writing; a time before 1970 comes back negative as it was.
    stamp.modifiedNs = static_cast<int64_t>(head.number());
    stamp.edgesHash = head.fixed();
  }
  const uint64_t formCount = head.below(uint64_t{TokenList::kNoForm});
  counts.forms.clear();
  counts.totals.clear();
  // Stops at the first failed read, so a form count larger than the data can't keep the loop
  // running.
  for (uint64_t id = 0; id < formCount && head.ok(); ++id) {
    // Two equal forms would number the totals wrongly.
    if (counts.forms.addForm(head.text()) != id) {
      return false;
    }
    // The limit of 2^62 keeps the value within int64_t, so the cast can't turn it negative.
    counts.totals.push_back(static_cast<int64_t>(head.below(uint64_t{1} << 62)));
  }
  // Bytes left over mean that the layout isn't the expected one, even if the checksum fits.
  if (!head.atEnd()) {
    return false;
  }
  // counts.perFile is not touched on this path and keeps whatever it held before.
  if (!withFiles) {
    return true;
  }
  Reader files(filesBytes);
  counts.perFile.assign(fileCount, {});
  for (FileFormCounts& file : counts.perFile) {
    // A file lists a form at most once, so it has no more entries than there are forms. The bound
    // also limits the reserve calls: with 5 forms, 0 to 5 entries pass, with ids 0 to 4.
    const uint64_t entries = files.below(formCount + 1);
    file.ids.reserve(entries);
    file.counts.reserve(entries);
    for (uint64_t k = 0; k < entries && files.ok(); ++k) {
      file.ids.push_back(static_cast<uint32_t>(files.below(formCount)));
      file.counts.push_back(files.below(uint64_t{1} << 62));
    }
  }
  return files.atEnd();
}

Status writeCountsCache(const std::string& path, const CountsCacheKey& key,
                        const std::vector<FileStamp>& stamps, const TokenList& forms,
                        const std::vector<int64_t>& totals,
                        const std::vector<FileFormCounts>& perFile) {
  Writer head;
  head.raw(kHeadMagic);
  head.number(kCountsCacheVersion);
  writeKey(head, key);
  for (const FileStamp& stamp : stamps) {
    head.number(stamp.size);
    head.number(static_cast<uint64_t>(stamp.modifiedNs));
    head.fixed(stamp.edgesHash);
  }
  head.number(forms.formCount());
  for (uint32_t id = 0; id < forms.formCount(); ++id) {
    head.text(forms.form(id));
    // A form without an entry in totals is written with a count of 0.
    head.number(id < totals.size() ? static_cast<uint64_t>(totals[id]) : 0);
  }
  Writer files;
  for (const FileFormCounts& file : perFile) {
    files.number(file.ids.size());
    for (std::size_t k = 0; k < file.ids.size(); ++k) {
      files.number(file.ids[k]);
      files.number(file.counts[k]);
    }
  }
  Writer trailer;
  // Lengths and checksums must be taken before the parts are joined: content below is the head's
  // own buffer, and appending to it changes both.
  trailer.fixed(head.bytes().size());
  trailer.fixed(files.bytes().size());
  trailer.fixed(hashBytes(head.bytes(), kHeadSeed));
  trailer.fixed(hashBytes(files.bytes(), kFilesSeed));
  trailer.raw(kTrailerMagic);
  std::string& content = head.bytes();
  content += files.bytes();
  files.bytes() = {};
  content += trailer.bytes();

  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  // The error is not looked at here; what the caller gets is the Status of the write.
  std::filesystem::create_directories(folder, error);
  Status written = writeFileAtomically(path, content, WriteTarget::kCacheFile);
  // Pruned only after a successful write, so a failed one doesn't cost any older cache file.
  if (written.isOk()) {
    pruneCacheFolder(folder);
  }
  return written;
}

}  // namespace velmora
