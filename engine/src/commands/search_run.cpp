#include "velmora/commands/search_run.h"

#include <algorithm>
#include <memory>
#include <new>

#include "search/compiled_search.h"
#include "search/file_search.h"
#include "threads/ordered_blocks.h"
#include "threads/parallel.h"
#include "velmora/text.h"
#include "velmora/text_file.h"

namespace velmora {

std::string ExpandQuery(std::string_view expr, std::string_view sepClass, bool literal) {
  if (literal) {
    const std::string work = trim(expr) + " ";
    const std::string token = std::string(sepClass) + "\\S+ ";
    return trim(replaceAll(work, " ", token, activeCodePage())) + "\\b";
  }
  const std::string work = " " + trim(expr);
  const std::string token = " \\S+" + std::string(sepClass);
  return trim(replaceAll(work, " ", token, activeCodePage())) + "\\b";
}

std::string prepareExpression(std::string_view typed, const ExpressionSettings& settings,
                              std::string_view sepClass, int leftSpan, int rightSpan) {
  std::string expr = trim(typed);
  if (settings.literal) {
    expr = ExpandQuery(expr, sepClass, true);
  } else if (settings.pos) {
    expr = ExpandQuery(expr, sepClass, false);
  }
  if (settings.wordBoundary && (sepClass.empty() || (leftSpan == 0 && rightSpan == 0))) {
    expr = "\\b" + expr + "\\b";
  }
  return expr;
}

namespace {

// What each thread searching files or blocks holds for itself.
struct Worker {
  CompiledSearch compiled;
  std::string padded;  // the line being searched
  TextLines lines;     // the lines read, when no hook needs them afterwards
};

// A block read and searched by a worker: its lines (held only for the
// fileLoaded hook) and what the search found.
struct Piece {
  Status status;  // the read's error, if any
  TextLines lines;
  std::size_t lineCount = 0;
  FoundHits found;
  std::function<void()> take;  // what blockHits made of the found hits
};

// A file as a worker leaves it: the blocks of a file of a few blocks, read
// and searched in turn by that worker, or the note that it is large.
struct FileUnit {
  Status status;       // the open's error, if any
  bool large = false;  // more than kBlocksOfAFileUnit blocks: searched side by side in its turn
  std::size_t blocks = 0;
  std::vector<Piece> pieces;
};

// One run over the corpus. Alone, it reads each file block by block into the
// engine and lets the engine search it; with workers, files are read and
// searched side by side (and the blocks of a large file, once its turn
// comes), and the calling thread takes what they found in file and block
// order: the progress calls, the hook, the hits and the error that stops the
// run come as the lone run gives them.
class CorpusPass {
 public:
  CorpusPass(TQuery& engine, const std::vector<std::string>& paths, std::string_view expression,
             const SearchRunSettings& settings, Progress& progress, int& line,
             SearchRunResult& result)
      : m_engine(engine),
        m_paths(paths),
        m_expression(expression),
        m_settings(settings),
        m_progress(progress),
        m_line(line),
        m_result(result),
        m_raw(trimView(settings.sepClass).empty()),
        m_yields(progress.yields()) {}

  void run() {
    const unsigned workers = workerBudget();
    if (workers <= 1) {
      for (std::size_t n = 0; n < m_paths.size(); ++n) {
        if (!searchFileHere(n)) {
          break;
        }
      }
    } else {
      searchFilesSideBySide(workers);
    }
    m_engine.Lines.clear();
    m_engine.FirstLine = 0;
  }

 private:
  int fileCount() const { return static_cast<int>(m_paths.size()); }

  // False, and the run's error, when status is one.
  bool going(const Status& status) {
    if (status.isOk()) {
      return true;
    }
    m_result.status = status;
    m_line = 0;
    return false;
  }

  void startFile(std::size_t n) {
    m_engine.CurrentFile = baseName(m_paths[n]);
    m_engine.Separator = m_settings.sepClass;
    m_engine.FirstLine = 0;
  }

  void hear() {
    if (m_settings.fileLoaded) {
      m_settings.fileLoaded(m_engine);
    }
  }

  static std::size_t total(const std::vector<std::size_t>& counts) {
    std::size_t sum = 0;
    for (const std::size_t count : counts) {
      sum += count;
    }
    return sum;
  }

  // The lone run: each block into the engine, searched by the engine.
  bool searchFileHere(std::size_t n) {
    m_progress.fileStarted(static_cast<int>(n) + 1, fileCount());
    TextFileBlocks file;
    if (!going(file.open(m_paths[n], activeCodePage(), m_settings.blockBytes))) {
      return false;
    }
    startFile(n);
    if (file.blockCount() <= 1) {
      if (!going(file.read(0, m_engine.Lines))) {
        return false;
      }
      hear();
      m_progress.range(static_cast<int>(m_engine.Lines.size()));
      return searchHeldLines() && endFile();
    }
    std::vector<std::size_t> firsts;
    if (!rangeOfBlocks(file, 1, firsts)) {
      return false;
    }
    std::size_t first = 0;
    for (std::size_t block = 0; block < file.blockCount(); ++block) {
      if (!going(file.read(block, m_engine.Lines))) {
        return false;
      }
      m_engine.FirstLine = first;
      if (block == 0 || !m_engine.Lines.empty()) {
        hear();
      }
      if (!searchHeldLines()) {
        return false;
      }
      first += m_engine.Lines.size();
    }
    return endFile();
  }

  bool searchHeldLines() {
    Status searched = m_engine.Search(m_expression, m_settings.search, m_line, m_progress);
    if (m_settings.blockHits) {
      // The hits found before a limit, too, are handed on before it stops the run.
      const std::function<void()> take = m_settings.blockHits(m_engine.Hits);
      m_engine.Hits.clear();
      if (take) {
        take();
      }
    }
    if (searched.code() == Status::Code::kInvalidPattern) {
      m_result.patternInvalid = true;
      m_result.patternError = searched.message();
      return true;
    }
    return going(searched);
  }

  bool endFile() {
    m_line = 0;
    return true;
  }

  // The compiled pattern of a worker, made on its first file or block.
  void prepare(Worker& worker) const {
    const SearchOptions& options = m_settings.search;
    if (!worker.compiled
             .prepare(m_expression, options.caseSensitive, options.leftSpan, options.rightSpan)
             .isOk()) {
      // The pattern compiled on the calling thread: here only memory can lack.
      throw std::bad_alloc();
    }
  }

  static std::vector<std::unique_ptr<Worker>> makeWorkers(unsigned workers) {
    std::vector<std::unique_ptr<Worker>> made;
    for (unsigned w = 0; w <= workers; ++w) {
      made.push_back(std::make_unique<Worker>());
    }
    return made;
  }

  // Reads block of file into the piece (or the worker's own lines when no
  // hook needs them) and searches it.
  void readAndSearch(Worker& worker, const TextFileBlocks& file, std::size_t block,
                     std::size_t firstLine, const std::string& fileName, Piece& piece) const {
    TextLines& lines = m_settings.fileLoaded ? piece.lines : worker.lines;
    piece.status = file.read(block, lines);
    if (!piece.status.isOk()) {
      return;
    }
    piece.lineCount = lines.size();
    if (m_searchable) {
      prepare(worker);
      searchLinesApart(worker.compiled, lines, firstLine, fileName, m_raw, m_settings.search,
                       worker.padded, piece.found);
      handOn(piece);
    }
  }

  // The found hits given to blockHits, on the thread that found them.
  void handOn(Piece& piece) const {
    if (m_settings.blockHits) {
      piece.take = m_settings.blockHits(piece.found.hits);
      piece.found.hits.clear();
    }
  }

  // The lines a worker read, heard in their turn: a file's first block, and
  // every later one that holds lines (so a block the hook hears after the
  // first starts past line 0).
  void hearPiece(Piece& piece, std::size_t firstLine, bool first) {
    m_engine.FirstLine = firstLine;
    if (m_settings.fileLoaded && (first || piece.lineCount > 0)) {
      m_engine.Lines = std::move(piece.lines);
      hear();
    }
  }

  // What a worker found, given to the engine in its turn; the line then
  // stands at lineEnd.
  bool keep(Piece& piece, std::size_t lineEnd) {
    if (!m_searchable) {
      m_result.patternInvalid = true;
      m_result.patternError = m_patternError;
    }
    keepFoundHits(piece.found, m_settings.search, m_engine.Hits, m_engine.WordMatrix);
    if (piece.take) {
      piece.take();
    }
    // What is left of the piece is let go by a worker, off the calling
    // thread, which a frequent node keeps busy.
    m_line = static_cast<int>(lineEnd);
    if (m_yields) {
      m_progress.yield();
    }
    return going(piece.found.status);
  }

  void searchFilesSideBySide(unsigned workers) {
    // No more file workers than files; a large file has the whole budget
    // for its blocks.
    const auto fileWorkers = static_cast<unsigned>(
        std::min<std::size_t>(workers, std::max<std::size_t>(m_paths.size(), 1)));
    m_fileWorkers = makeWorkers(fileWorkers);
    const SearchOptions& options = m_settings.search;
    const Status& compiled = m_fileWorkers.back()->compiled.prepare(
        m_expression, options.caseSensitive, options.leftSpan, options.rightSpan);
    m_searchable = compiled.isOk();
    m_patternError = compiled.message();
    const auto produce = [&](unsigned worker, std::size_t n, FileUnit& unit) {
      TextFileBlocks file;
      unit.status = file.open(m_paths[n], activeCodePage(), m_settings.blockBytes);
      if (!unit.status.isOk()) {
        return;
      }
      unit.blocks = file.blockCount();
      if (unit.blocks > kBlocksOfAFileUnit) {
        unit.large = true;
        return;
      }
      const std::string fileName = baseName(m_paths[n]);
      std::size_t first = 0;
      // An empty file too gives one piece: its lines, none, are heard.
      for (std::size_t block = 0; block < std::max<std::size_t>(file.blockCount(), 1); ++block) {
        Piece& piece = unit.pieces.emplace_back();
        readAndSearch(*m_fileWorkers[worker], file, block, first, fileName, piece);
        if (!piece.status.isOk() || !piece.found.status.isOk()) {
          break;
        }
        first += piece.lineCount;
      }
    };
    const auto consume = [&](std::size_t n, FileUnit& unit) {
      m_progress.fileStarted(static_cast<int>(n) + 1, fileCount());
      if (!going(unit.status)) {
        return false;
      }
      startFile(n);
      if (unit.large) {
        return searchBlocksSideBySide(n, workers);
      }
      // As in the lone run: a file of one block is heard before its range;
      // one of several has its range first, its line count only for a gauge.
      const bool oneBlock = unit.blocks <= 1;
      if (!oneBlock) {
        std::size_t lines = 0;
        for (const Piece& piece : unit.pieces) {
          lines += piece.lineCount;
        }
        m_progress.range(m_progress.followsLines() ? static_cast<int>(lines) : 0);
      }
      std::size_t first = 0;
      for (std::size_t k = 0; k < unit.pieces.size(); ++k) {
        Piece& piece = unit.pieces[k];
        if (!going(piece.status)) {
          return false;
        }
        hearPiece(piece, first, k == 0);
        if (oneBlock) {
          m_progress.range(static_cast<int>(piece.lineCount));
        }
        if (!keep(piece, first + piece.lineCount)) {
          return false;
        }
        first += piece.lineCount;
      }
      return endFile();
    };
    produceInOrder<FileUnit>(m_paths.size(), fileWorkers, kUnitsPerWorker * fileWorkers, produce,
                             consume, m_progress.yieldFn());
  }

  // The line each block of a large file starts at, when the progress has a
  // gauge: its range comes before the search, so the lines are counted
  // first, in a pass that holds none of them. Otherwise none (firsts stays
  // empty, the range is 0), and the blocks learn where they start in their
  // turn, which spares a pass over the file.
  bool rangeOfBlocks(const TextFileBlocks& file, unsigned workers,
                     std::vector<std::size_t>& firsts) {
    if (!m_progress.followsLines()) {
      m_progress.range(0);
      return true;
    }
    std::vector<std::size_t> counts;
    if (!going(file.countLines(workers, counts, m_progress.yieldFn()))) {
      return false;
    }
    m_progress.range(static_cast<int>(total(counts)));
    firsts.assign(counts.size(), 0);
    for (std::size_t block = 1; block < counts.size(); ++block) {
      firsts[block] = firsts[block - 1] + counts[block - 1];
    }
    return true;
  }

  // A block searched before its first line was known, numbered in its turn:
  // the places move on by first, and a limit's message, which names the
  // line, comes from searching the block again here.
  void renumber(Piece& piece, std::size_t first, const TextFileBlocks& file, std::size_t block,
                const std::string& fileName) {
    for (HitPlace& place : piece.found.places) {
      place.line += first;
    }
    if (piece.found.status.isOk() || first == 0) {
      return;
    }
    Worker& here = *m_blockWorkers.back();
    TextLines lines;
    FoundHits again;
    again.status = file.read(block, lines);
    if (again.status.isOk()) {
      prepare(here);
      searchLinesApart(here.compiled, lines, first, fileName, m_raw, m_settings.search, here.padded,
                       again);
    }
    piece.found = std::move(again);
    handOn(piece);
  }

  // A large file, its blocks searched side by side.
  bool searchBlocksSideBySide(std::size_t n, unsigned workers) {
    TextFileBlocks file;
    if (!going(file.open(m_paths[n], activeCodePage(), m_settings.blockBytes))) {
      return false;
    }
    std::vector<std::size_t> firsts;
    if (!rangeOfBlocks(file, workers, firsts)) {
      return false;
    }
    if (m_blockWorkers.empty()) {
      m_blockWorkers = makeWorkers(workers);
    }
    const std::string fileName = baseName(m_paths[n]);
    const auto produce = [&](unsigned worker, std::size_t block, Piece& piece) {
      readAndSearch(*m_blockWorkers[worker], file, block, firsts.empty() ? 0 : firsts[block],
                    fileName, piece);
    };
    bool more = true;
    std::size_t first = 0;  // where the block in turn starts
    const auto consume = [&](std::size_t block, Piece& piece) {
      more = going(piece.status);
      if (more) {
        if (firsts.empty()) {
          renumber(piece, first, file, block, fileName);
        }
        hearPiece(piece, first, block == 0);
        more = keep(piece, first + piece.lineCount);
        first += piece.lineCount;
      }
      return more;
    };
    produceInOrder<Piece>(file.blockCount(), workers, kUnitsPerWorker * workers, produce, consume,
                          m_progress.yieldFn());
    return more && endFile();
  }

  // Files or blocks in flight per worker: enough to keep every worker busy
  // while the calling thread takes them in order, few enough that the lines
  // and hits held at once stay small.
  static constexpr std::size_t kUnitsPerWorker = 2;
  // A file of up to this many blocks is read and searched by one worker,
  // block after block, beside the other files; a larger one has all the
  // workers for its blocks when its turn comes. So a corpus of many files
  // of a few blocks each keeps every worker busy.
  static constexpr std::size_t kBlocksOfAFileUnit = 8;

  TQuery& m_engine;
  const std::vector<std::string>& m_paths;
  std::string_view m_expression;
  const SearchRunSettings& m_settings;
  Progress& m_progress;
  int& m_line;
  SearchRunResult& m_result;
  const bool m_raw;
  const bool m_yields;
  bool m_searchable = true;  // the expression compiled
  std::string m_patternError;
  // One per worker and one for the calling thread; the blocks of a large
  // file have their own, as the file workers may still be busy meanwhile.
  std::vector<std::unique_ptr<Worker>> m_fileWorkers;
  std::vector<std::unique_ptr<Worker>> m_blockWorkers;
};

}  // namespace

SearchRunResult runSearch(TQuery& engine, const std::vector<std::string>& paths,
                          std::string_view expression, const SearchRunSettings& settings,
                          Progress& progress) {
  SearchRunResult result;
  engine.Clear();
  int localLine = 0;
  int& line = settings.progressLine != nullptr ? *settings.progressLine : localLine;
  CorpusPass(engine, paths, expression, settings, progress, line, result).run();
  return result;
}

std::string analyzingFileText(int fileNo, int fileCount) {
  return "Analyzing file " + decimal(fileNo) + "...   " + decimal(fileCount) +
         " file(s) in queue...  ";
}

}  // namespace velmora
