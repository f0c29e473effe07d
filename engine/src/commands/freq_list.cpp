#include "velmora/commands/freq_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "counting/cluster_scan.h"
#include "counting/clusters.h"
#include "counting/frequency_counting.h"
#include "counting/token_clusters.h"
#include "memory/release_memory.h"
#include "text/file_batches.h"
#include "threads/parallel.h"
#include "velmora/commands/settings_files.h"
#include "velmora/matcher.h"
#include "velmora/text.h"
#include "velmora/text_file.h"
#include "velmora/tokens.h"

namespace velmora {
namespace {

constexpr std::string_view kUnderscore = "_";
// The bytes of files read before their lines are tokenized together, when
// the lists are counted by token numbers: many small files then make a few
// large steps that every worker shares, and no more than this is held.
constexpr std::size_t kTokenGroupBytes = std::size_t{64} << 20;

Status compileStopExpression(std::string_view expression, Matcher& matcher) {
  Status status = matcher.compile(expression, {.caseInsensitive = true});
  if (!status.isOk()) {
    return Status::invalidPattern("The stop list \"" + std::string(expression) +
                                  "\" is not a valid expression: " + status.message());
  }
  return Status::ok();
}

// The lines of one list file, as WriteFrequencyList writes them.
class ListWriter {
 public:
  ListWriter(std::string_view stopExpression, const WriteListOptions& options)
      : m_options(options),
        m_stop(stopListApplies(options.useStopList, stopExpression)),
        m_expression(stopExpression) {}

  Status prepare() {
    return m_stop ? compileStopExpression(m_expression, m_matcher) : Status::ok();
  }

  Status add(std::string_view line) {
    long long count = 0;
    if (Status status = FrequencyOf(line, count); !status.isOk()) {
      return status;
    }
    if (count < m_options.minFrequency) {
      return Status::ok();
    }
    if (m_stop) {
      bool found = false;
      Status status = m_matcher.search(line, 0, found);
      if (!status.isOk()) {
        return Status::resourceLimit("The stop list " + status.message());
      }
      if (found) {
        return Status::ok();
      }
    }
    if (m_options.splitTags && line.find('_') != std::string_view::npos) {
      const std::size_t tab = line.find('\t');
      const std::string_view head = line.substr(0, tab);
      const std::string_view rest =
          tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
      projectTokensInto(head, kUnderscore, kModeWord, m_part);
      m_content += m_part;
      m_content += '\t';
      projectTokensInto(head, kUnderscore, kModePos, m_part);
      m_content += m_part;
      m_content += '\t';
      m_content += rest;
    } else {
      m_content += line;
    }
    m_content += "\r\n";
    ++m_written;
    return Status::ok();
  }

  long long written() const { return m_written; }

  // The lines added, let go as they are taken.
  std::string takeContent() { return std::move(m_content); }

 private:
  WriteListOptions m_options;
  bool m_stop;
  std::string_view m_expression;
  Matcher m_matcher;
  std::string m_content;
  std::string m_part;
  long long m_written = 0;
};

// The lines are filtered and rewritten in parts side by side (each with its
// own stop matcher), then joined in order.
template <typename List>
Status writeList(const std::string& baseName, std::string_view stopExpression, const List& lines,
                 const WriteListOptions& options, std::string* writtenPath) {
  const unsigned parts = workerCount(lines.size());
  std::vector<std::unique_ptr<ListWriter>> writers(parts);
  std::vector<Status> statuses(parts);
  parallelParts(lines.size(), parts, [&](unsigned part, std::size_t begin, std::size_t end) {
    writers[part] = std::make_unique<ListWriter>(stopExpression, options);
    Status status = writers[part]->prepare();
    for (std::size_t i = begin; status.isOk() && i < end; ++i) {
      status = writers[part]->add(lines[i]);
    }
    statuses[part] = status;
  });
  for (const Status& status : statuses) {
    if (!status.isOk()) {
      return status;
    }
  }
  // The parts' lines go to the file in order, each part let go once
  // written: a list of millions of lines is held once, not joined first.
  long long written = 0;
  for (const auto& writer : writers) {
    written += writer->written();
  }
  const std::string path =
      baseName + (options.minFrequency > 1 ? "(" + decimal(written) + ").xls" : ".xls");
  Status status = writeFileAtomically(path, [&](const PieceSink& sink) {
    for (auto& writer : writers) {
      const std::string content = writer->takeContent();
      writer.reset();
      sink(content);
    }
  });
  if (status.isOk() && writtenPath != nullptr) {
    *writtenPath = path;
  }
  return status;
}

// made (optional) tells whether the folder was made here, not found.
Status makeFolder(const std::string& path, bool* made = nullptr) {
  if (made != nullptr) {
    *made = false;
  }
  if (::mkdir(path.c_str(), 0777) == 0) {
    if (made != nullptr) {
      *made = true;
    }
    return Status::ok();
  }
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return Status::ok();
  }
  return Status::ioError("Cannot create folder \"" + path + "\". " + std::strerror(error));
}

// The lines of one corpus file as the clusters are cut from them (a blank
// before and after, TAB and form feed written as blanks), each a span of the
// arena of the list last cut from them. The file is read for the first
// cluster length only; the later lengths cut the lines held here.
struct HeldLines {
  struct Line {
    uint64_t offset;
    uint32_t size;
  };
  std::vector<Line> lines;  // one per line of the file, empty ones included

  // The offsets after the list's entries and bytes were appended to a list
  // whose arena held base bytes before.
  void shift(std::size_t base) {
    for (Line& line : lines) {
      line.offset += base;
    }
  }
};

// Reads one corpus file and appends the clusters of its lines to a list.
// Each line is copied once into the list's arena; a cluster is a span of it
// whenever the blanks around its entry are the line's own.
class FileCollector {
 public:
  // progress may be null: then nothing is reported.
  FileCollector(const FreqListSettings& settings, int n, ListProgress* progress)
      : m_settings(settings), m_n(n), m_progress(progress) {}

  // The lines of a file held before (by collect, into the arena of source)
  // cut again at this collector's length, with the same progress as
  // collect gives; held then refers to the lines' copies in out.
  void cutAgain(std::size_t index, const EntryList& source, HeldLines& held, EntryList& out) {
    if (m_progress != nullptr) {
      m_progress->fileSelected(static_cast<int>(index));
    }
    const std::string loading = loadingFileText(static_cast<int>(index) + 1, m_n);
    if (m_progress != nullptr) {
      m_progress->range(static_cast<int>(held.lines.size()) - 1);
      m_progress->step(0, loading);
    }
    const std::string_view arena = source.arena();
    for (std::size_t j = 0; j < held.lines.size(); ++j) {
      if (m_progress != nullptr && m_progress->followsLines()) {
        m_progress->step(static_cast<int>(j), loading);
      }
      yield();
      HeldLines::Line& line = held.lines[j];
      m_text.assign(arena.substr(line.offset, line.size));
      line.offset = cutText(out);
    }
  }

  // held receives the file's lines (REQUIRES: empty).
  Status collect(std::size_t index, EntryList& out, HeldLines& held) {
    if (m_progress != nullptr) {
      m_progress->fileSelected(static_cast<int>(index));
    }
    std::string loading;
    return readPrepared(
        index,
        [&](std::size_t lineCount) {
          loading = loadingFileText(static_cast<int>(index) + 1, m_n);
          if (m_progress != nullptr) {
            m_progress->range(static_cast<int>(lineCount) - 1);
            m_progress->step(0, loading);
          }
        },
        [&](std::size_t j) {
          if (m_progress != nullptr && m_progress->followsLines()) {
            m_progress->step(static_cast<int>(j), loading);
          }
          yield();
        },
        [&](const std::string&) {
          held.lines.push_back({cutText(out), static_cast<uint32_t>(m_text.size())});
        });
  }

  // Reads file index and calls read(number of lines) once, then for every
  // line j before(j) and take(the line's prepared text): trimmed, its
  // separators unified where the file has no "_", TAB and form feed written
  // as blanks, a blank before and after.
  template <typename Read, typename Before, typename Take>
  Status readPrepared(std::size_t index, const Read& read, const Before& before, const Take& take) {
    TextLines lines;
    bool unify = false;
    Status status = readLines(index, lines, unify);
    if (!status.isOk()) {
      return status;
    }
    read(lines.size());
    return prepareLines(index, lines, unify, before, take);
  }

  // Calls before(j) and take(the prepared text) for every line j of file
  // index, read by readLines.
  template <typename Before, typename Take>
  Status prepareLines(std::size_t index, const TextLines& lines, bool unify, const Before& before,
                      const Take& take) {
    for (std::size_t j = 0; j < lines.size(); ++j) {
      before(j);
      std::string_view line = countedLine(m_settings, lines[j]);
      if (unify && !line.empty()) {
        const Status status = m_unify.replaceAll(line, "_", m_unified);
        if (!status.isOk()) {
          return Status::resourceLimit("The separators " + status.message() + " in file \"" +
                                       m_settings.files[index].name + "\", line " + decimal(j + 1));
        }
        line = trimView(m_unified);
      }
      prepareText(line, m_text);
      take(m_text);
    }
    return Status::ok();
  }

  std::string pathOf(std::size_t index) const {
    const CorpusFile& file = m_settings.files[index];
    return m_settings.folder.empty() ? file.name : m_settings.folder + "/" + file.name;
  }

  // Reads the lines of file index; unify: whether their separators are to
  // be unified (the file has no "_"), the expression then compiled.
  // seenRegular: the batch planner has just found a regular file there.
  Status readLines(std::size_t index, TextLines& lines, bool& unify, bool seenRegular = false) {
    Status status = lines.read(pathOf(index), activeCodePage(), seenRegular);
    if (!status.isOk()) {
      return status;
    }
    bool hasUnderscore = false;
    for (std::size_t j = 0; j < lines.size() && !hasUnderscore; ++j) {
      hasUnderscore = lines[j].find('_') != std::string_view::npos;
    }
    unify = !hasUnderscore && !m_settings.sepClass.empty();
    if (unify && !m_unify.isCompiled()) {
      status = m_unify.compile(m_settings.sepClass, {.caseInsensitive = true});
      if (!status.isOk()) {
        return Status::invalidPattern("The separators \"" + m_settings.sepClass +
                                      "\" are not a valid expression: " + status.message());
      }
    }
    return Status::ok();
  }

  // The line trimmed, or nothing for a header line when those are skipped.
  static std::string_view countedLine(const FreqListSettings& settings, std::string_view line) {
    line = trimView(line);
    return settings.skipHeaderLines && !line.empty() && line.front() == '<' ? std::string_view()
                                                                            : line;
  }

  // A trimmed line as the clusters are cut from it. A TAB or form feed
  // between two tokens is written as a blank, so that no cluster carries
  // the TAB that separates the fields of a list file (and its count);
  // clusters keep their boundaries.
  static void prepareText(std::string_view line, std::string& text) {
    text.assign(1, ' ');
    text += line;
    text += ' ';
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\f'; }, ' ');
  }

 private:
  void yield() const {
    if (m_progress != nullptr && m_progress->yields()) {
      m_progress->yield();
    }
  }

  // Copies the prepared text into out's arena, adds its clusters and
  // returns the text's offset there.
  std::size_t cutText(EntryList& out) {
    const std::size_t base = out.addBytes(m_text);
    const std::string_view text = m_text;
    scanClusters(text, m_n, [&](std::size_t begin, std::size_t length) {
      yield();
      const std::string_view inner = trimView(text.substr(begin, length));
      const std::size_t start = static_cast<std::size_t>(inner.data() - text.data());
      const std::size_t end = start + inner.size();
      if (start > 0 && end < text.size() && text[start - 1] == ' ' && text[end] == ' ') {
        out.addSpan(base + start - 1, inner.size() + 2);
      } else {
        m_entry.assign(1, ' ');
        m_entry += inner;
        m_entry += ' ';
        out.add(m_entry);
      }
    });
    return base;
  }

  const FreqListSettings& m_settings;
  int m_n;
  ListProgress* m_progress;
  Matcher m_unify;
  std::string m_unified;
  std::string m_text;
  std::string m_entry;
};

// One run of the command: the scratch lists and the run's settings.
class ListRun {
 public:
  ListRun(const FreqListSettings& settings, const std::string& outputFolder, ListProgress& progress,
          std::vector<std::string>* written)
      : m_settings(settings), m_folder(outputFolder), m_progress(progress), m_written(written) {}

  // The lists are counted into counted instead of written.
  void countInto(EntryList& counted) { m_counted = &counted; }

  Status run(const std::vector<int>& lengths) {
    Status status;
    if (countByTokens(lengths, status)) {
      return status;
    }
    for (const int n : lengths) {
      yield();
      Status status = n == lengths.front() ? collect(n) : cutAgain(n);
      if (status.isOk()) {
        status = writeLists(n);
      }
      if (!status.isOk()) {
        return status;
      }
    }
    return Status::ok();
  }

 private:
  void yield() const { m_progress.yield(); }

  // The clusters of length n of every checked file into m_raw. When the
  // progress does not follow lines, the files are read and cut side by side
  // (beside a yielding caller) and their entries joined in list order, which
  // gives the same list.
  Status collect(int n) {
    m_raw.clear();
    const auto& files = m_settings.files;
    m_checked.clear();
    for (std::size_t index = 0; index < files.size(); ++index) {
      if (files[index].checked) {
        m_checked.push_back(index);
      }
    }
    const std::vector<std::size_t>& checked = m_checked;
    m_held.assign(checked.size(), HeldLines());
    if (!sideBySide() || checked.size() < 2) {
      FileCollector collector(m_settings, n, &m_progress);
      for (std::size_t k = 0; k < checked.size(); ++k) {
        Status status = collector.collect(checked[k], m_raw, m_held[k]);
        if (!status.isOk()) {
          return status;
        }
      }
      return Status::ok();
    }
    announceFiles(checked, n);
    std::vector<EntryList> pieces(checked.size());
    std::vector<Status> statuses(checked.size());
    runYielding(kUnknownSize, [&] {
      takeInTurn(
          checked.size(), workerBudget(), [&] { return FileCollector(m_settings, n, nullptr); },
          [&](FileCollector& collector, std::size_t k) {
            statuses[k] = collector.collect(checked[k], pieces[k], m_held[k]);
          });
    });
    for (std::size_t k = 0; k < checked.size(); ++k) {
      if (!statuses[k].isOk()) {
        return statuses[k];
      }
    }
    joinPieces(pieces);
    return Status::ok();
  }

  // The clusters of length n of the lines held from the first length, into
  // a new m_raw, with the progress that collect gives; the files are cut
  // side by side where collect reads them side by side.
  Status cutAgain(int n) {
    EntryList source = std::move(m_raw);
    m_raw.clear();
    if (!sideBySide() || m_checked.size() < 2) {
      FileCollector collector(m_settings, n, &m_progress);
      for (std::size_t k = 0; k < m_checked.size(); ++k) {
        collector.cutAgain(m_checked[k], source, m_held[k], m_raw);
      }
      return Status::ok();
    }
    announceFiles(m_checked, n);
    std::vector<EntryList> pieces(m_checked.size());
    runYielding(source.size(), [&] {
      takeInTurn(
          m_checked.size(), workerBudget(), [&] { return FileCollector(m_settings, n, nullptr); },
          [&](FileCollector& collector, std::size_t k) {
            collector.cutAgain(m_checked[k], source, m_held[k], pieces[k]);
          });
    });
    source = EntryList();
    joinPieces(pieces);
    return Status::ok();
  }

  // Files read side by side are named in list order before they are read,
  // so that a window's file list ends on the last one as it does when they
  // are read in turn.
  void announceFiles(const std::vector<std::size_t>& indexes, int n) {
    for (const std::size_t index : indexes) {
      m_progress.fileSelected(static_cast<int>(index));
      m_progress.step(0, loadingFileText(static_cast<int>(index) + 1, n));
    }
  }

  // Appends the files' pieces to m_raw in order; the held lines follow
  // their bytes.
  void joinPieces(std::vector<EntryList>& pieces) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      m_held[k].shift(m_raw.arena().size());
      m_raw.append(pieces[k]);
      pieces[k] = EntryList();
    }
  }

  // The lists counted by token numbers (token_clusters.h) when the progress
  // does not follow lines, the run lists no cross list, and the corpus is
  // tagged text of plain tokens; the progress gets the same calls as the
  // side-by-side cutting gives. False: nothing was reported or written, and
  // the lists are cut from the texts.
  bool countByTokens(const std::vector<int>& lengths, Status& status) {
    const FreqListTypes& types = m_settings.types;
    if (!sideBySide() || m_settings.sepClass.empty() || types.wordByPos || types.posByWord) {
      return false;
    }
    detail::TokenCorpus corpus(m_settings.sepClass);
    if (!corpus.usable()) {
      return false;
    }
    std::vector<std::size_t> checked;
    for (std::size_t index = 0; index < m_settings.files.size(); ++index) {
      if (m_settings.files[index].checked) {
        checked.push_back(index);
      }
    }
    // The files are read side by side in groups of up to kTokenGroupBytes,
    // and a group's lines tokenized at once, in file order; a file whose
    // separators are unified is prepared first, on its own.
    std::vector<std::size_t> lineCounts;
    const auto readAll = [&] {
      std::vector<std::string> paths;
      FileCollector reader(m_settings, lengths.front(), nullptr);
      for (const std::size_t index : checked) {
        paths.push_back(reader.pathOf(index));
      }
      FileLookups lookups;
      const std::vector<std::size_t> groups =
          fileBatchStarts(paths, workerBudget(), kTokenGroupBytes, 1, &lookups);
      for (std::size_t group = 0; group + 1 < groups.size(); ++group) {
        if (!addFileGroup(corpus, checked, lookups, groups[group], groups[group + 1], lineCounts)) {
          return false;
        }
      }
      return true;
    };
    bool read = false;
    runYielding(kUnknownSize, [&] { read = readAll(); });
    if (!read) {
      return false;
    }
    for (const int n : lengths) {
      yield();
      if (checked.size() == 1) {
        m_progress.range(static_cast<int>(lineCounts.front()) - 1);
      }
      announceFiles(checked, n);
      if (types.word) {
        status = tokenList(corpus, n, "WORD", detail::ClusterForm::Word);
      }
      if (status.isOk() && types.pos) {
        status = tokenList(corpus, n, "POS", detail::ClusterForm::Tag);
      }
      if (status.isOk() && types.wordAndPos) {
        status = tokenList(corpus, n, "WORD and POS", detail::ClusterForm::Whole);
      }
      if (!status.isOk()) {
        break;
      }
    }
    return true;
  }

  // Reads checked files [first, end) side by side and adds their lines to
  // corpus in order, their line counts to lineCounts; lookups: what the
  // planner of the groups found, per checked file. False when a file cannot
  // be read or its lines cannot be tokenized.
  bool addFileGroup(detail::TokenCorpus& corpus, const std::vector<std::size_t>& checked,
                    const FileLookups& lookups, std::size_t first, std::size_t end,
                    std::vector<std::size_t>& lineCounts) {
    struct Read {
      TextLines lines;
      bool unify = false;
      bool ok = false;
      std::string bytes;  // a unified file's prepared lines
      std::vector<std::size_t> ends;
    };
    std::vector<Read> reads(end - first);
    takeInTurn(
        reads.size(), workerBudget(), [&] { return FileCollector(m_settings, 1, nullptr); },
        [&](FileCollector& reader, std::size_t k) {
          Read& read = reads[k];
          const std::size_t index = checked[first + k];
          read.ok = reader.readLines(index, read.lines, read.unify, lookups.regular[first + k] != 0)
                        .isOk();
          if (read.ok && read.unify) {
            read.ok = reader
                          .prepareLines(
                              index, read.lines, true, [](std::size_t) {},
                              [&](const std::string& text) {
                                read.bytes += text;
                                read.ends.push_back(read.bytes.size());
                              })
                          .isOk();
          }
        });
    // The plain lines waiting to be tokenized together.
    std::vector<std::string_view> waiting;
    const auto addWaiting = [&] {
      const bool added =
          waiting.empty() || corpus.addLines(waiting.size(), [&](std::size_t j, std::string& text) {
            FileCollector::prepareText(FileCollector::countedLine(m_settings, waiting[j]), text);
          });
      waiting.clear();
      return added;
    };
    for (Read& read : reads) {
      if (!read.ok) {
        return false;
      }
      lineCounts.push_back(read.lines.size());
      if (!read.unify) {
        for (std::size_t j = 0; j < read.lines.size(); ++j) {
          waiting.push_back(read.lines[j]);
        }
        continue;
      }
      if (!addWaiting() || !corpus.addLines(read.bytes, read.ends)) {
        return false;
      }
    }
    return addWaiting();
  }

  Status tokenList(const detail::TokenCorpus& corpus, int n, std::string_view type,
                   detail::ClusterForm form) {
    beginList(type, n);
    EntryList lines = newLines();
    runYielding(kUnknownSize, [&] { corpus.count(n, form, lines, m_settings.order); });
    return endList(type, n, lines);
  }

  // The files are read, and the lists counted, on workers beside the caller
  // when no gauge shows their lines.
  bool sideBySide() const { return !m_progress.followsLines(); }

  Status writeLists(int n) {
    const FreqListTypes& types = m_settings.types;
    Status status;
    if (types.word) {
      status = projectedList(n, "WORD", kModeWord);
    }
    if (status.isOk() && types.pos) {
      status = projectedList(n, "POS", kModePos);
    }
    if (status.isOk() && types.wordAndPos) {
      status = countedList(n, "WORD and POS");
    }
    if (status.isOk() && types.wordByPos) {
      status = crossList(n, "WORD by POS", true);
    }
    if (status.isOk() && types.posByWord) {
      status = crossList(n, "POS by WORD", false);
    }
    return status;
  }

  void beginList(std::string_view type, int n) {
    yield();
    m_progress.activity(true);
    m_progress.step(0, outputtingListText(type, n));
  }

  Status endList(std::string_view type, int n, EntryList& lines) {
    if (m_counted != nullptr) {
      *m_counted = std::move(lines);
      m_progress.activity(false);
      return Status::ok();
    }
    const std::string baseName = m_folder + "/" + std::string(type) + "[" + decimal(n) + "](" +
                                 decimal(static_cast<long long>(lines.size())) + ")";
    std::string path;
    // Millions of lines, each tried against the stop list, take seconds.
    Status status;
    runYielding(lines.size(), [&] {
      status = WriteFrequencyList(baseName, m_settings.stopExpression, lines,
                                  {.minFrequency = m_settings.minFrequency,
                                   .useStopList = m_settings.useStopList,
                                   .splitTags = !m_settings.sepClass.empty()},
                                  &path);
    });
    m_progress.activity(false);
    if (!status.isOk()) {
      return status;
    }
    if (m_written != nullptr) {
      m_written->push_back(path);
    }
    m_progress.listWritten(path);
    return Status::ok();
  }

  // The size of a step that reads files, unknown before they are read: such
  // a step always runs beside a yielding caller.
  static constexpr std::size_t kUnknownSize = std::numeric_limits<std::size_t>::max();

  // A step over all entries runs on a worker while the caller yields: the
  // projections and sorts of millions of entries cannot yield themselves,
  // and the step must not yield from the worker.
  template <typename Step>
  void runYielding(std::size_t entries, Step&& step) {
    runWhileYielding(entries, m_progress.yieldFn(), step);
  }

  EntryList newLines() const {
    EntryList lines;
    lines.nameValueSeparator = '\t';
    return lines;
  }

  std::vector<std::string_view> rawViews() const {
    std::vector<std::string_view> views(m_raw.size());
    parallelFor(views.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        views[i] = m_raw[i];
      }
    });
    return views;
  }

  // "WORD" and "POS": every entry projected to the mode, then counted. Raw
  // data has no tags: its WORD list counts the tokens whole and its POS list
  // has no lines. Each count sorts views of its own, so the collected list
  // stays as collected for the next type.
  Status projectedList(int n, std::string_view type, std::string_view mode) {
    beginList(type, n);
    EntryList lines = newLines();
    if (m_settings.sepClass.empty()) {
      if (mode == kModeWord) {
        runYielding(m_raw.size(), [&] {
          const std::vector<std::string_view> views = rawViews();
          countEntryViews(views, lines, m_settings.order, true, {});
        });
      }
      return endList(type, n, lines);
    }
    // Parts of the list are projected side by side into arenas of their own.
    struct Piece {
      std::string bytes;
      std::vector<uint32_t> ends;
    };
    const unsigned parts = workerCount(m_raw.size());
    std::vector<Piece> pieces(parts);
    const auto project = [&](unsigned part, std::size_t begin, std::size_t end) {
      Piece& piece = pieces[part];
      piece.ends.reserve(end - begin);
      // A projection is never longer than its entry; the pages of the
      // reserve that stay unused are never touched.
      std::size_t bound = 0;
      for (std::size_t i = begin; i < end; ++i) {
        bound += m_raw[i].size();
      }
      piece.bytes.reserve(bound);
      std::string out;
      for (std::size_t i = begin; i < end; ++i) {
        projectTokensInto(m_raw[i], m_settings.sepClass, mode, out);
        piece.bytes += out;
        piece.ends.push_back(static_cast<uint32_t>(piece.bytes.size()));
      }
    };
    // The views are made, counted and freed beside the caller too: tens of
    // millions of them.
    runYielding(m_raw.size(), [&] {
      parallelParts(m_raw.size(), parts, project);
      std::vector<std::string_view> views;
      views.reserve(m_raw.size());
      for (Piece& piece : pieces) {
        std::size_t start = 0;
        for (const std::size_t end : piece.ends) {
          views.push_back(std::string_view(piece.bytes).substr(start, end - start));
          start = end;
        }
        releaseMemory(piece.ends);
      }
      countEntryViews(views, lines, m_settings.order, true, {});
      releaseMemory(views);
      releaseMemory(pieces);
    });
    return endList(type, n, lines);
  }

  Status countedList(int n, std::string_view type) {
    beginList(type, n);
    EntryList lines = newLines();
    runYielding(m_raw.size(), [&] {
      const std::vector<std::string_view> views = rawViews();
      countEntryViews(views, lines, m_settings.order, true, {});
    });
    return endList(type, n, lines);
  }

  Status crossList(int n, std::string_view type, bool wordFirst) {
    beginList(type, n);
    EntryList lines = newLines();
    if (!m_settings.sepClass.empty()) {
      runYielding(m_raw.size(), [&] {
        const std::vector<std::string_view> views = rawViews();
        countPartEntryViews(views, lines, wordFirst, m_settings.order, m_settings.groupOrder, true,
                            {});
      });
    }
    return endList(type, n, lines);
  }

  const FreqListSettings& m_settings;
  EntryList* m_counted = nullptr;
  const std::string& m_folder;
  ListProgress& m_progress;
  std::vector<std::string>* m_written;
  EntryList m_raw;
  std::vector<std::size_t> m_checked;  // the checked files' indexes, in list order
  std::vector<HeldLines> m_held;       // the lines of each checked file, in m_raw's arena
};

}  // namespace

Status ReadStopList(const std::string& path, std::string& expression) {
  return readStopList(path, expression);
}

bool stopListApplies(bool useStopList, std::string_view expression) {
  return useStopList && !expression.empty() && expression != "[]";
}

Status checkStopExpression(bool useStopList, std::string_view expression) {
  if (!stopListApplies(useStopList, expression)) {
    return Status::ok();
  }
  Matcher matcher;
  return compileStopExpression(expression, matcher);
}

Status FrequencyOf(std::string_view line, long long& count) {
  count = 0;
  const std::size_t tab = line.find('\t');
  if (tab != std::string_view::npos) {
    line.remove_prefix(tab + 1);
  }
  line = trimView(line.substr(0, line.find('\t')));
  std::string_view digits = line;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return Status::ok();  // no number: 0
  }
  // The sign stays for from_chars, which takes "-" but not "+".
  const std::string_view number = line[0] == '+' ? digits : line;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), count);
  if (read.ec != std::errc()) {
    count = 0;
    return Status::invalidArgument("The count \"" + std::string(line) +
                                   "\" of a list line is out of range");
  }
  return Status::ok();
}

Status WriteFrequencyList(const std::string& baseName, std::string_view stopExpression,
                          const EntryList& lines, const WriteListOptions& options,
                          std::string* writtenPath) {
  return writeList(baseName, stopExpression, lines, options, writtenPath);
}

Status WriteFrequencyList(const std::string& baseName, std::string_view stopExpression,
                          const TStringList& lines, const WriteListOptions& options,
                          std::string* writtenPath) {
  return writeList(baseName, stopExpression, lines, options, writtenPath);
}

namespace TDisplay {

Status StopListHit(std::string_view expression, std::string_view text, std::size_t& position) {
  position = 0;
  Matcher matcher;
  Status status = compileStopExpression(expression, matcher);
  if (!status.isOk()) {
    return status;
  }
  bool found = false;
  status = matcher.search(text, 0, found);
  if (!status.isOk()) {
    return status;
  }
  if (found) {
    position = matcher.groupPosition(0) + 1;
  }
  return Status::ok();
}

std::string FolderTimeStamp() {
  return FolderTimeStamp(std::time(nullptr));
}

std::string FolderTimeStamp(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char buffer[32];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H.%M.%S", &local);
  return std::string(buffer, length);
}

}  // namespace TDisplay

namespace {

// The lists' folder and its dated folder; madeLists and madeDated tell
// which of them this call made.
Status makeListFolders(const std::string& programFolder, const std::string& stamp,
                       std::string& folder, bool& madeLists, bool& madeDated) {
  madeDated = false;
  std::string lists = programFolder;
  if (!lists.empty() && lists.back() != '/') {
    lists += '/';
  }
  lists += kFrequencyListsFolderName;
  Status status = makeFolder(lists, &madeLists);
  if (!status.isOk()) {
    return status;
  }
  folder = lists + "/[Wordlist]" + stamp;
  status = makeFolder(folder, &madeDated);
  if (!status.isOk() && madeLists) {
    ::rmdir(lists.c_str());
  }
  return status;
}

}  // namespace

Status createFrequencyListFolder(const std::string& programFolder, const std::string& stamp,
                                 std::string& folder) {
  bool madeLists = false;
  bool madeDated = false;
  return makeListFolders(programFolder, stamp, folder, madeLists, madeDated);
}

Status runFrequencyListsInDatedFolder(const FreqListSettings& settings,
                                      const std::string& programFolder, const std::string& stamp,
                                      ListProgress& progress, std::string& folder) {
  bool madeLists = false;
  bool madeDated = false;
  Status status = makeListFolders(programFolder, stamp, folder, madeLists, madeDated);
  if (!status.isOk()) {
    return status;
  }
  status = runFrequencyLists(settings, folder, progress);
  // rmdir removes a folder only while it is empty: lists written before
  // the error stay, and so does their folder.
  if (!status.isOk() && madeDated && ::rmdir(folder.c_str()) == 0 && madeLists) {
    ::rmdir(folder.substr(0, folder.rfind('/')).c_str());
  }
  return status;
}

std::string loadingFileText(int fileNo, int clusterLength) {
  return "Loading file " + decimal(fileNo) + ", cluster length=" + decimal(clusterLength) + "     ";
}

std::string outputtingListText(std::string_view listType, int clusterLength) {
  // The WORD list's text ends in four blanks, every other in five.
  const std::string_view tail = listType == "WORD" ? "    " : "     ";
  return "Outputting " + std::string(listType) + " list, cluster length=" + decimal(clusterLength) +
         std::string(tail);
}

std::string secondsUsedText(long long milliseconds) {
  const long long whole = milliseconds / 1000;
  const long long rest = milliseconds % 1000;
  std::string fraction = decimal(rest);
  fraction.insert(0, 3 - fraction.size(), '0');
  return decimal(whole) + "." + fraction + " Seconds Used!";
}

Status countLengthOneList(const FreqListSettings& settings, std::string_view type, EntryList& lines,
                          ListProgress& progress) {
  FreqListSettings one = settings;
  one.types = {.word = type == "WORD", .pos = type == "POS", .wordAndPos = type == "WORD and POS"};
  if (!one.types.any()) {
    return Status::invalidArgument("no length-1 list of type \"" + std::string(type) + "\"");
  }
  const std::string noFolder;
  ListRun run(one, noFolder, progress, nullptr);
  lines = EntryList();
  run.countInto(lines);
  return run.run({1});
}

Status runFrequencyLists(const FreqListSettings& settings, const std::string& outputFolder,
                         ListProgress& progress, std::vector<std::string>* written) {
  if (!settings.types.any()) {
    return Status::invalidArgument(std::string(kSelectListTypeMessage));
  }
  std::vector<int> lengths;
  for (const int n : settings.clusterLengths) {
    if (n < 1 || n > kMaxClusterLength) {
      return Status::invalidArgument("cluster length " + decimal(n) + " is not 1 to 10");
    }
    lengths.push_back(n);
  }
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  if (lengths.empty()) {
    return Status::ok();
  }
  Status status = checkStopExpression(settings.useStopList, settings.stopExpression);
  if (!status.isOk()) {
    return status;
  }
  return ListRun(settings, outputFolder, progress, written).run(lengths);
}

}  // namespace velmora
