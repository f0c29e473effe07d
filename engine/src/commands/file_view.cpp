/*
 * Leads from a hit back to the line of the file it was found in, and prepares that line for
 * display. ResultFiles records the path and stamp of each file up front; findHitInFile later
 * compares the stamp, has FileLines read the line and checks that the node still stands at its
 * token. The node range it reports is in the form showFileLine takes to mark the node's bytes.
 * Both walk the line with forEachToken, so their token numbers agree. FileHits separately orders
 * the hits by file and place.
 */
#include "velmora/commands/file_view.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "display/token_projector.h"
#include "threads/parallel.h"
#include "velmora/query.h"
#include "velmora/text.h"
#include "velmora/worker_budget.h"

namespace velmora {

// Writes stamp only on success. stat follows symbolic links, so the stamp is that of the file a
// link leads to.
Status stampFile(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return Status::ioError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Status::ioError("Cannot open file \"" + path + "\". It is not a regular file.");
  }
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return Status::ok();
}

ResultFiles::ResultFiles(const HitList& hits, const std::vector<std::string>& paths,
                         std::string sepClass, CodePage cp)
    : m_sepClass(std::move(sepClass)), m_codePage(cp) {
  std::unordered_map<std::string, std::size_t> pathOf;
  for (std::size_t n = 0; n < paths.size(); ++n) {
    // emplace keeps the first entry: of two paths with the same base name, the earlier one in
    // paths is used.
    pathOf.emplace(baseName(paths[n]), n);
  }
  // The hits of one file come together: a name is looked up when it changes.
  std::string_view last;
  bool any = false;
  for (const HitView hit : hits) {
    // any marks that a name was seen: without it a first hit with an empty name would equal the
    // empty last and be skipped.
    if (any && hit.FileName == last) {
      continue;
    }
    any = true;
    last = hit.FileName;
    const std::string name(hit.FileName);
    if (m_byName.contains(name)) {
      continue;
    }
    ResultFile file{.name = name};
    // A name without a path is kept with path empty and gets no stamp; findHitInFile then reports
    // it as not among the files read.
    if (const auto it = pathOf.find(name); it != pathOf.end()) {
      file.path = paths[it->second];
    }
    m_byName.emplace(name, m_files.size());
    m_files.push_back(std::move(file));
  }
  // A result over 100,000 small files stats each: side by side.
  parallelFor(m_files.size(), [this](std::size_t begin, std::size_t end) {
    // Each step writes only its own element and m_files no longer grows, so no lock is needed.
    for (std::size_t f = begin; f < end; ++f) {
      FileStamp stamp;
      if (!m_files[f].path.empty() && stampFile(m_files[f].path, stamp).isOk()) {
        m_files[f].stamp = stamp;
      }
    }
  });
}

// The pointer leads into m_files and is valid only while this object keeps that vector unchanged.
const ResultFile* ResultFiles::find(std::string_view name) const {
  const auto it = m_byName.find(std::string(name));
  return it == m_byName.end() ? nullptr : &m_files[it->second];
}

// Groups the hits by file with a counting sort, then orders each file's share by place. Hits of
// files A, B, A give perFile {2, 1}, so A owns positions 0 to 2 and B 2 to 3 (ends excluded), and
// m_order starts as {0, 2, 1}.
FileHits::FileHits(const HitList& hits) {
  const std::size_t count = hits.size();
  m_fileOf.resize(count);
  std::vector<std::size_t> perFile;
  std::string_view last;
  std::size_t lastFile = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = hits[i].FileName;
    if (i == 0 || name != last) {
      const auto [it, added] = m_byName.emplace(std::string(name), m_files.size());
      if (added) {
        m_files.push_back({.name = std::string(name)});
        perFile.push_back(0);
      }
      last = name;
      lastFile = it->second;
    }
    m_fileOf[i] = static_cast<std::uint32_t>(lastFile);
    ++perFile[lastFile];
  }
  std::size_t at = 0;
  for (std::size_t f = 0; f < m_files.size(); ++f) {
    m_files[f].begin = at;
    // end starts at begin and serves as the write cursor below; once all hits are placed it stands
    // one past the file's last.
    m_files[f].end = at;
    at += perFile[f];
  }
  m_order.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    m_order[m_files[m_fileOf[i]].end++] = static_cast<std::uint32_t>(i);
  }
  // Hits without a place come first in their file, in their list order.
  const auto key = [&hits](std::uint32_t i) {
    const std::optional<HitPlace> place = hits.placeOf(i);
    return place ? std::make_tuple(place->line + 1, place->nodeToken, i)
                 : std::make_tuple(std::size_t{0}, std::size_t{0}, i);
  };
  m_positionOf.resize(count);
  for (const File& file : m_files) {
    const auto begin = m_order.begin() + static_cast<std::ptrdiff_t>(file.begin);
    const auto end = m_order.begin() + static_cast<std::ptrdiff_t>(file.end);
    // Hits often need no sorting here; the check costs one pass, where the sort would build keys
    // many more times.
    if (!std::is_sorted(begin, end, [&](auto a, auto b) { return key(a) < key(b); })) {
      std::sort(begin, end, [&](auto a, auto b) { return key(a) < key(b); });
    }
    for (std::size_t k = file.begin; k < file.end; ++k) {
      // The inverse of m_order: whereIs reads a hit's position from it without searching.
      m_positionOf[m_order[k]] = static_cast<std::uint32_t>(k);
    }
  }
}

// The span views m_order and ends with this object; file must be a valid index, not the "not
// found" value of fileNamed.
std::span<const std::uint32_t> FileHits::hitsOf(std::size_t file) const {
  const File& f = m_files[file];
  return std::span<const std::uint32_t>(m_order).subspan(f.begin, f.end - f.begin);
}

// With the files A, B, A, hit 1 has position 2 and B begins at 2, so its rank within B is 0.
FileHits::Where FileHits::whereIs(std::size_t hit) const {
  const std::size_t file = m_fileOf[hit];
  return {.file = file, .rank = m_positionOf[hit] - m_files[file].begin};
}

// An unknown name gives the number of files, one past the last valid index.
std::size_t FileHits::fileNamed(std::string_view name) const {
  const auto it = m_byName.find(std::string(name));
  return it == m_byName.end() ? m_files.size() : it->second;
}

Status FileLines::open(const std::string& path, CodePage cp, const std::function<void()>& yield,
                       std::size_t blockBytes) {
  m_file = std::make_unique<TextFileBlocks>();
  m_firsts.clear();
  // Held blocks are known by number alone, so those of the previous file would otherwise pass for
  // blocks of this one.
  forgetBlocks();
  if (Status opened = m_file->open(path, cp, blockBytes); !opened.isOk()) {
    m_file.reset();
    return opened;
  }
  std::vector<std::size_t> perBlock;
  if (Status counted = m_file->countLines(workerBudget(), perBlock, yield); !counted.isOk()) {
    m_file.reset();
    return counted;
  }
  m_firsts.resize(perBlock.size() + 1, 0);
  // m_firsts[b] is the number of the first line of block b, with the total as its last entry:
  // blocks of 3 and 2 lines give {0, 3, 5}.
  std::partial_sum(perBlock.begin(), perBlock.end(), m_firsts.begin() + 1);
  return Status::ok();
}

void FileLines::forgetBlocks() {
  for (Held& held : m_held) {
    held.block = SIZE_MAX;
    held.lines.clear();
  }
}

// Needs a successful open() and i below the total line count. out refers to lines held in a slot,
// so a later call that loads another block, or forgetBlocks(), may end it.
Status FileLines::line(std::size_t i, std::string_view& out) {
  // The block that holds line i: the last whose first line is at most i.
  const auto after = std::upper_bound(m_firsts.begin(), m_firsts.end() - 1, i);
  const auto block = static_cast<std::size_t>(after - m_firsts.begin()) - 1;
  for (Held& held : m_held) {
    if (held.block == block) {
      out = held.lines[i - m_firsts[block]];
      return Status::ok();
    }
  }
  Held& held = m_held[m_next];
  m_next = 1 - m_next;
  // Marked empty before the read overwrites its lines: after a failure the slot must not be taken
  // for its old block.
  held.block = SIZE_MAX;
  if (Status read = m_file->read(block, held.lines); !read.isOk()) {
    return read;
  }
  // The counts date from open(); a block with other lines now would make the index below wrong or
  // out of range.
  if (held.lines.size() != m_firsts[block + 1] - m_firsts[block]) {
    return Status::ioError("The file changed while it was read.");
  }
  held.block = block;
  out = held.lines[i - m_firsts[block]];
  return Status::ok();
}

namespace {

// Calls each(begin, end) for the byte range of every token of text, in order.
template <typename Each>
void forEachToken(std::string_view text, Each&& each) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isTokenBlank(text[pos])) {
      ++pos;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && !isTokenBlank(text[pos])) {
      ++pos;
    }
    // Blanks at the end of the text leave an empty range, which is no token.
    if (pos > begin) {
      each(begin, pos);
    }
  }
}

// The line as the search reads it with no spans: trimmed, normalised for
// raw data; nothing for a line the search skips.
std::optional<std::string> searchedLine(std::string_view stored, bool raw) {
  std::string prepared;
  if (!prepareSearchLine(stored, raw, 0, 0, prepared)) {
    return std::nullopt;
  }
  return trim(prepared);
}

}  // namespace

// Builds the text piece by piece: blanks are copied as they stand, tokens are copied or reduced to
// their word form. Raw data and lines shown with tags are not projected.
ShownFileLine showFileLine(std::string_view stored, const ResultFiles& files, bool showTags,
                           std::optional<NodeTokens> node) {
  ShownFileLine shown;
  std::string base;
  if (files.raw()) {
    // A raw line the search would skip is shown as stored.
    base = searchedLine(stored, true).value_or(std::string(stored));
  } else {
    base = stored;
  }
  const bool project = !files.raw() && !showTags;
  if (!project && !node) {
    shown.text = std::move(base);
    return shown;
  }
  const detail::TokenProjector projector(files.sepClass());
  std::string word;
  std::size_t copied = 0;
  std::size_t token = 0;
  forEachToken(base, [&](std::size_t begin, std::size_t end) {
    shown.text.append(base, copied, begin - copied);  // the blanks before it, as they stand
    const bool inNode = node && token >= node->first && token < node->first + node->count;
    if (inNode && token == node->first) {
      // Measured in shown.text, not in base: projected words can differ in length from their
      // tokens.
      shown.nodeBegin = shown.text.size();
    }
    if (project) {
      projector.project(std::string_view(base).substr(begin, end - begin), kModeWord, word);
      shown.text += word;
    } else {
      shown.text.append(base, begin, end - begin);
    }
    if (inNode) {
      // Set again at each token of the node, so it ends after the last one and the range includes
      // the blanks between them.
      shown.nodeEnd = shown.text.size();
    }
    copied = end;
    ++token;
  });
  shown.text.append(base, copied);
  return shown;
}

// Runs the cheap checks first and opens the file only when its stamp still matches. The caller
// keeps lines and openedPath together between calls: openedPath names the file lines has open,
// which saves counting its lines again.
HitInFile findHitInFile(const ResultFiles& files, const HitView& hit, std::optional<HitPlace> place,
                        FileLines& lines, std::string& openedPath,
                        const std::function<void()>& yield) {
  HitInFile found;
  const std::string name(hit.FileName);
  const ResultFile* file = files.find(hit.FileName);
  if (!place) {
    found.message = "This line does not tell where it stands in \"" + name + "\".";
    return found;
  }
  if (file == nullptr || file->path.empty()) {
    found.message = "The file \"" + name + "\" is not among the files the result was read from.";
    return found;
  }
  FileStamp now;
  if (!file->stamp || !stampFile(file->path, now).isOk()) {
    found.state = HitInFile::State::kGone;
    found.message = "The file \"" + file->path + "\" is gone since the query.";
    return found;
  }
  const auto changed = [&] {
    found.state = HitInFile::State::kChanged;
    found.message = "The file \"" + file->path +
                    "\" has changed since the query: its hits no longer stand where they were "
                    "found. Run the query again.";
    return found;
  };
  if (now != *file->stamp) {
    return changed();
  }
  if (openedPath != file->path) {
    // Cleared before the attempt, so that after a failed open the next call does not take the old
    // file for still open.
    openedPath.clear();
    if (Status opened = lines.open(file->path, files.codePage(), yield); !opened.isOk()) {
      found.state = HitInFile::State::kGone;
      found.message = opened.message();
      return found;
    }
    openedPath = file->path;
  } else {
    lines.forgetBlocks();  // the check reads the line as the file holds it now
  }
  std::string_view stored;
  if (place->line >= lines.lineCount() || !lines.line(place->line, stored).isOk()) {
    return changed();
  }
  // The line must still hold the node where the search found it.
  const std::optional<std::string> searched = searchedLine(stored, files.raw());
  if (!searched) {
    return changed();
  }
  std::size_t token = 0;
  std::size_t nodeAt = std::string::npos;
  forEachToken(*searched, [&](std::size_t begin, std::size_t /*end*/) {
    if (token++ == place->nodeToken) {
      nodeAt = begin;
    }
  });
  const std::string_view rest =
      nodeAt == std::string::npos ? std::string_view() : std::string_view(*searched).substr(nodeAt);
  // For "a b c" with nodeToken 1, nodeAt is 2 and rest "b c", which a Center of "b" matches. A
  // line with too few tokens leaves rest empty, so a non-empty Center fails; an empty Center is
  // not compared.
  if (!hit.Center.empty() && !rest.starts_with(hit.Center)) {
    return changed();
  }
  found.state = HitInFile::State::kFound;
  found.line = place->line;
  found.node = {.first = place->nodeToken, .count = countTokens(hit.Center)};
  return found;
}

}  // namespace velmora
