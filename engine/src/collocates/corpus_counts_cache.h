// The corpus counts of a file list kept in a cache file between runs, so
// that a Colligate run on an unchanged corpus reads each form's count
// instead of every token, and a run after one file changed recounts that
// file alone. A cache file is named by its key (the reading's settings and
// the files' paths) and holds each file's stamp, the corpus's forms with
// their counts, and each file's own counts. It is never trusted: a file
// that is not whole, of another version or key, or whose checksum fails,
// reads as no cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/status.h"
#include "velmora/token_list.h"

namespace velmora {

// Bump whenever the tokens of a corpus file come out otherwise (trimming,
// headers, the normaliser, the clusters): older cache files then read as
// none.
inline constexpr uint32_t kCountsCacheVersion = 1;

// What a file looked like when it was counted: its size, its modification
// time and a hash of its first and last blocks.
struct FileStamp {
  bool known = false;  // false: the file could not be looked at; it matches no stamp
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t edgesHash = 0;

  bool matches(const FileStamp& other) const {
    return known && other.known && size == other.size && modifiedNs == other.modifiedNs &&
           edgesHash == other.edgesHash;
  }
};

// The stamp of each path, looked up by up to workers threads side by side.
std::vector<FileStamp> stampFiles(const std::vector<std::string>& paths, unsigned workers);
// The stamp of a regular file open as fd, of that size and modification
// time (as its fstat gave them when it was opened).
FileStamp stampOpenFile(int fd, uint64_t size, int64_t modifiedNs);

// Everything the counts of a file list depend on besides the files' bytes.
struct CountsCacheKey {
  std::string codePage;            // the code page's name
  bool raw = false;                // raw text: every line goes through the normaliser
  std::vector<std::string> paths;  // absolute, in list order
};

// The forms of one file in the order they first occur there, each as its
// number in the corpus's forms, with its occurrences in the file.
struct FileFormCounts {
  std::vector<uint32_t> ids;
  std::vector<uint64_t> counts;
};

// The contents of a cache file.
struct CorpusCounts {
  std::vector<FileStamp> stamps;        // per path of the key
  TokenList forms;                      // the corpus's forms in the order they first occur
  std::vector<int64_t> totals;          // per form
  std::vector<FileFormCounts> perFile;  // per path; read only when asked for
};

// The cache file of key in folder.
std::string countsCachePath(const std::string& folder, const CountsCacheKey& key);

// Reads the cache file at path into counts; the files' own counts too when
// withFiles is set. False (counts left unspecified) when there is no such
// file, or it is damaged, truncated, of another version or of another key.
bool readCountsCache(const std::string& path, const CountsCacheKey& key, bool withFiles,
                     CorpusCounts& counts);

// Writes the cache file at path atomically, its folder made when missing.
// REQUIRES: stamps and perFile have one entry per path of key, and every
// number in perFile is one of forms.
Status writeCountsCache(const std::string& path, const CountsCacheKey& key,
                        const std::vector<FileStamp>& stamps, const TokenList& forms,
                        const std::vector<int64_t>& totals,
                        const std::vector<FileFormCounts>& perFile);

}  // namespace velmora
