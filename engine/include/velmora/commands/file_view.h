// The file view without its window: a hit found again in its file, the
// file's lines read anywhere without holding the file, and each line as the
// view shows it. A result remembers the size and modification time of each
// file its hits name, so that a file changed or gone since is said to be so
// instead of showing a wrong place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/code_page.h"
#include "velmora/hit_list.h"
#include "velmora/status.h"
#include "velmora/text_file.h"

namespace velmora {

// What tells that a file is the one a search read.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path now; an error naming the file when
// there is none.
Status stampFile(const std::string& path, FileStamp& stamp);

// A file a result's hits name, as it stood when the result was made.
struct ResultFile {
  std::string name;                // as the hits hold it
  std::string path;                // empty: no corpus path had the name
  std::optional<FileStamp> stamp;  // none: it could not be read then
};

// The files of a result and how its lines were read: the separator class
// (empty: raw data, normalised) and the code page.
class ResultFiles {
 public:
  ResultFiles() = default;
  // Each file the hits name, found among paths by its base name (the first
  // path of that name), stamped now. One pass over the hits, one stat per
  // file that has hits.
  ResultFiles(const HitList& hits, const std::vector<std::string>& paths, std::string sepClass,
              CodePage cp);

  const ResultFile* find(std::string_view name) const;
  const std::string& sepClass() const { return m_sepClass; }
  bool raw() const { return m_sepClass.empty(); }
  CodePage codePage() const { return m_codePage; }

 private:
  std::vector<ResultFile> m_files;
  std::unordered_map<std::string, std::size_t> m_byName;
  std::string m_sepClass;
  CodePage m_codePage = CodePage::Utf8;
};

// The hits of a list by file: the files in the order their first hit comes,
// each file's hits by line, then node, then their order in the list.
class FileHits {
 public:
  explicit FileHits(const HitList& hits);

  std::size_t fileCount() const { return m_files.size(); }
  std::string_view fileName(std::size_t file) const { return m_files[file].name; }
  // The hits of file, as positions in the list.
  std::span<const std::uint32_t> hitsOf(std::size_t file) const;

  struct Where {
    std::size_t file = 0;
    std::size_t rank = 0;  // hitsOf(file)[rank] is the hit
  };
  // Where hit stands. REQUIRES: hit < the list's size.
  Where whereIs(std::size_t hit) const;
  std::size_t fileNamed(std::string_view name) const;  // fileCount() when none

 private:
  struct File {
    std::string name;
    std::size_t begin = 0;  // its hits in m_order
    std::size_t end = 0;
  };
  std::vector<File> m_files;
  std::unordered_map<std::string, std::size_t> m_byName;
  std::vector<std::uint32_t> m_order;
  std::vector<std::uint32_t> m_fileOf;      // for each hit, its file
  std::vector<std::uint32_t> m_positionOf;  // for each hit, where it stands in m_order
};

// The lines of a file read anywhere without holding the file: the lines of
// each block of about blockBytes are counted once, on several threads, and
// a line is then read with its block (the last two blocks read are kept).
// Lines end as TextLines says, so line i is the line a search numbers i.
class FileLines {
 public:
  // The count yields (when given) while the workers count.
  Status open(const std::string& path, CodePage cp, const std::function<void()>& yield = {},
              std::size_t blockBytes = std::size_t{1} << 20);
  std::size_t lineCount() const { return m_firsts.empty() ? 0 : m_firsts.back(); }
  // Line i as stored, without its line end; valid until the next call.
  // REQUIRES: i < lineCount().
  Status line(std::size_t i, std::string_view& out);
  // Lets go of the blocks read, so that the next line is read from the file.
  void forgetBlocks();

 private:
  struct Held {
    std::size_t block = SIZE_MAX;
    TextLines lines;
  };
  std::unique_ptr<TextFileBlocks> m_file;
  std::vector<std::size_t> m_firsts;  // the first line of each block, then the line count
  Held m_held[2];
  std::size_t m_next = 0;  // which of m_held the next read replaces
};

// A line as the file view shows it: raw data as the search reads it
// (normalised), tagged data as stored; with tags hidden, each token reduced
// to its word by the projection. node: the byte range of the node's tokens
// in text, when the line holds the hit.
struct ShownFileLine {
  std::string text;
  std::size_t nodeBegin = 0;
  std::size_t nodeEnd = 0;  // nodeBegin == nodeEnd: no node marked
};
struct NodeTokens {
  std::size_t first = 0;  // the first of the node's tokens, as HitPlace counts them
  std::size_t count = 0;
};
ShownFileLine showFileLine(std::string_view stored, const ResultFiles& files, bool showTags,
                           std::optional<NodeTokens> node = std::nullopt);

// A hit found again in its file.
struct HitInFile {
  enum class State {
    kFound,    // line and node tell where it stands
    kChanged,  // the file is not the one searched (or its line no longer holds the node)
    kGone,     // the file cannot be read any more
    kUnknown,  // the hit has no place (it was given as a record) or its file no path
  };
  State state = State::kUnknown;
  std::string message;  // for every state but kFound: what the view says instead
  std::size_t line = 0;
  NodeTokens node;
};

// Opens hit's file into lines unless lines holds it already (openedPath
// names what lines holds; both are updated), checks it is the file the
// result's search read, and finds the hit's node in its line.
HitInFile findHitInFile(const ResultFiles& files, const HitView& hit, std::optional<HitPlace> place,
                        FileLines& lines, std::string& openedPath,
                        const std::function<void()>& yield = {});

}  // namespace velmora
