#include "velmora/commands/search_run.h"

#include <algorithm>
#include <memory>
#include <new>

#include "search/compiled_search.h"
#include "search/file_search.h"
#include "text/file_batches.h"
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
using Workers = std::vector<std::unique_ptr<Worker>>;

// A block read and searched by a worker: its lines (held only for the
// fileLoaded hook) and what the search found.
struct Piece {
  Status status;  // the read's error, if any
  TextLines lines;
  std::size_t lineCount = 0;
  SearchedBlock found;  // no block of hits when the expression does not compile
};

// A file as a worker leaves it: the blocks of a file of a few blocks, read
// and searched in turn by that worker, or the note that it is large.
struct FileUnit {
  Status status;       // the open's error, if any
  bool large = false;  // more than kBlocksOfAFileUnit blocks: searched side by side in its turn
  std::unique_ptr<TextFileBlocks> opened;  // a large file, kept open for its turn
  std::size_t blocks = 0;
  std::vector<Piece> pieces;
};

// The files of a batch (file_batches.h) as the worker that read them leaves
// them, in file order: up to the first that stops the run, if any.
struct FileBatch {
  std::vector<FileUnit> files;
};

// Batches or blocks in flight per worker: enough to keep every worker busy
// while the calling thread takes them in order, few enough that the lines
// and hits held at once stay small.
constexpr std::size_t kUnitsPerWorker = 2;
// A file of up to this many blocks is read and searched by one worker,
// block after block, beside the other files; a larger one has all the
// workers for its blocks when its turn comes. So a corpus of many files of
// a few blocks each keeps every worker busy.
constexpr std::size_t kBlocksOfAFileUnit = 8;

Workers makeWorkers(unsigned workers) {
  Workers made;
  for (unsigned w = 0; w <= workers; ++w) {
    made.push_back(std::make_unique<Worker>());
  }
  return made;
}

std::size_t total(const std::vector<std::size_t>& counts) {
  std::size_t sum = 0;
  for (const std::size_t count : counts) {
    sum += count;
  }
  return sum;
}

// One run over the corpus, and the stages its pipelines share. Alone, it
// reads each file block by block into the engine and lets the engine search
// it; with workers, a FilePipeline reads and searches files side by side
// (and a BlockPipeline the blocks of a large file, once its turn comes), and
// the calling thread takes what they found in file and block order: the
// progress calls, the hook, the hits and the error that stops the run come
// as the lone run gives them.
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
        m_yields(progress.yields()),
        m_kept(engine.keeper(settings.search)),
        m_receiver(settings.receiver != nullptr ? *settings.receiver : m_kept) {}

  void run();

  const std::vector<std::string>& paths() const { return m_paths; }
  const SearchRunSettings& settings() const { return m_settings; }
  Progress& progress() { return m_progress; }

  // Compiles the expression on the calling thread, for the workers to
  // compile it again knowing it compiles.
  void compileBeforeWorkers(CompiledSearch& compiled);

  // True when status is ok; otherwise it becomes the run's error.
  bool continuesAfter(const Status& status);
  // The engine's CurrentFile, Separator and FirstLine set for file n.
  void setEngineToFile(std::size_t n);
  // A file searched to its end: the progress line goes back to 0.
  bool finishFile();
  // The progress's range for a file of several blocks, and the line each
  // block starts at when a gauge needs it (see the definition).
  bool rangeOfBlocks(const TextFileBlocks& file, unsigned workers,
                     std::vector<std::size_t>& firsts);

  // Reads block of file into the piece (or the worker's own lines when no
  // hook needs them) and searches it. Runs on any worker.
  void readAndSearch(Worker& worker, const TextFileBlocks& file, std::size_t block,
                     std::size_t firstLine, const std::string& fileName, Piece& piece) const;
  // A piece's lines given to the fileLoaded hook in their turn.
  void tellBlockLoaded(Piece& piece, std::size_t firstLine, bool first);
  // A piece's hits given to the receiver in their turn; the progress line
  // then stands at lineEnd.
  bool receiveBlock(Piece& piece, std::size_t lineEnd);
  // A piece searched before its first line was known, numbered in its turn.
  void renumberBlock(Piece& piece, std::size_t first, const TextFileBlocks& file, std::size_t block,
                     const std::string& fileName, Worker& here) const;

 private:
  int fileCount() const { return static_cast<int>(m_paths.size()); }
  void tellLinesLoaded();
  bool searchFileAlone(std::size_t n);
  bool searchEngineLines();
  void compileFor(Worker& worker) const;
  FileSearch fileSearchOf(const TextLines& lines, const std::string& fileName,
                          std::size_t firstLine) const;

  TQuery& m_engine;
  const std::vector<std::string>& m_paths;
  std::string_view m_expression;
  const SearchRunSettings& m_settings;
  Progress& m_progress;
  int& m_line;
  SearchRunResult& m_result;
  const bool m_raw;
  const bool m_yields;
  HitListReceiver m_kept;    // the engine's list, when the settings give no receiver
  HitReceiver& m_receiver;   // where every block of hits goes
  bool m_searchable = true;  // the expression compiled
  std::string m_patternError;
};

bool CorpusPass::continuesAfter(const Status& status) {
  if (status.isOk()) {
    return true;
  }
  m_result.status = status;
  m_line = 0;
  return false;
}

void CorpusPass::setEngineToFile(std::size_t n) {
  m_engine.CurrentFile = baseName(m_paths[n]);
  m_engine.Separator = m_settings.sepClass;
  m_engine.FirstLine = 0;
}

void CorpusPass::tellLinesLoaded() {
  if (m_settings.fileLoaded) {
    m_settings.fileLoaded(m_engine);
  }
}

bool CorpusPass::finishFile() {
  m_line = 0;
  return true;
}

// The lone run: each block into the engine, searched by the engine.
bool CorpusPass::searchFileAlone(std::size_t n) {
  m_progress.fileStarted(static_cast<int>(n) + 1, fileCount());
  TextFileBlocks file;
  if (!continuesAfter(file.open(m_paths[n], activeCodePage(), m_settings.blockBytes))) {
    return false;
  }
  setEngineToFile(n);
  if (file.blockCount() <= 1) {
    if (!continuesAfter(file.read(0, m_engine.Lines))) {
      return false;
    }
    tellLinesLoaded();
    m_progress.range(static_cast<int>(m_engine.Lines.size()));
    return searchEngineLines() && finishFile();
  }
  std::vector<std::size_t> firsts;
  if (!rangeOfBlocks(file, 1, firsts)) {
    return false;
  }
  std::size_t first = 0;
  for (std::size_t block = 0; block < file.blockCount(); ++block) {
    if (!continuesAfter(file.read(block, m_engine.Lines))) {
      return false;
    }
    m_engine.FirstLine = first;
    if (block == 0 || !m_engine.Lines.empty()) {
      tellLinesLoaded();
    }
    if (!searchEngineLines()) {
      return false;
    }
    first += m_engine.Lines.size();
  }
  return finishFile();
}

bool CorpusPass::searchEngineLines() {
  const Status searched =
      m_engine.Search(m_expression, m_settings.search, m_line, m_progress, &m_receiver);
  if (searched.code() == Status::Code::kInvalidPattern) {
    m_result.patternInvalid = true;
    m_result.patternError = searched.message();
    return true;
  }
  return continuesAfter(searched);
}

void CorpusPass::compileBeforeWorkers(CompiledSearch& compiled) {
  const SearchOptions& options = m_settings.search;
  const Status& status =
      compiled.prepare(m_expression, options.caseSensitive, options.leftSpan, options.rightSpan);
  m_searchable = status.isOk();
  m_patternError = status.message();
}

// The compiled pattern of a worker, made on its first file or block.
void CorpusPass::compileFor(Worker& worker) const {
  const SearchOptions& options = m_settings.search;
  if (!worker.compiled
           .prepare(m_expression, options.caseSensitive, options.leftSpan, options.rightSpan)
           .isOk()) {
    // The pattern compiled on the calling thread: here only memory can lack.
    throw std::bad_alloc();
  }
}

FileSearch CorpusPass::fileSearchOf(const TextLines& lines, const std::string& fileName,
                                    std::size_t firstLine) const {
  return {.lines = lines,
          .fileName = fileName,
          .firstLine = firstLine,
          .raw = m_raw,
          .utf8 = activeCodePage() == CodePage::Utf8,
          .leftSpan = m_settings.search.leftSpan,
          .rightSpan = m_settings.search.rightSpan,
          .places = m_receiver.wantsPlaces()};
}

void CorpusPass::readAndSearch(Worker& worker, const TextFileBlocks& file, std::size_t block,
                               std::size_t firstLine, const std::string& fileName,
                               Piece& piece) const {
  TextLines& lines = m_settings.fileLoaded ? piece.lines : worker.lines;
  piece.status = file.read(block, lines);
  if (!piece.status.isOk()) {
    return;
  }
  piece.lineCount = lines.size();
  if (m_searchable) {
    compileFor(worker);
    piece.found = searchLines(worker.compiled, fileSearchOf(lines, fileName, firstLine), m_receiver,
                              worker.padded);
  }
}

// The lines a worker read are heard in their turn: a file's first block, and
// every later one that holds lines (so a block the hook hears after the
// first starts past line 0).
void CorpusPass::tellBlockLoaded(Piece& piece, std::size_t firstLine, bool first) {
  m_engine.FirstLine = firstLine;
  if (m_settings.fileLoaded && (first || piece.lineCount > 0)) {
    m_engine.Lines = std::move(piece.lines);
    tellLinesLoaded();
  }
}

bool CorpusPass::receiveBlock(Piece& piece, std::size_t lineEnd) {
  if (!m_searchable) {
    m_result.patternInvalid = true;
    m_result.patternError = m_patternError;
  }
  if (piece.found.hits) {
    m_receiver.receive(*piece.found.hits, piece.found.places);
  }
  // What is left of the piece is let go by a worker, off the calling
  // thread, which a frequent node keeps busy.
  m_line = static_cast<int>(lineEnd);
  if (m_yields) {
    m_progress.yield();
  }
  return continuesAfter(piece.found.status);
}

// The line each block of a large file starts at, when the progress has a
// gauge: its range comes before the search, so the lines are counted first,
// in a pass that holds none of them. Otherwise none (firsts stays empty, the
// range is 0), and the blocks learn where they start in their turn, which
// spares a pass over the file.
bool CorpusPass::rangeOfBlocks(const TextFileBlocks& file, unsigned workers,
                               std::vector<std::size_t>& firsts) {
  if (!m_progress.followsLines()) {
    m_progress.range(0);
    return true;
  }
  std::vector<std::size_t> counts;
  if (!continuesAfter(file.countLines(workers, counts, m_progress.yieldFn()))) {
    return false;
  }
  m_progress.range(static_cast<int>(total(counts)));
  firsts.assign(counts.size(), 0);
  for (std::size_t block = 1; block < counts.size(); ++block) {
    firsts[block] = firsts[block - 1] + counts[block - 1];
  }
  return true;
}

// The places move on by first, and a limit's message, which names the line,
// comes from searching the block again on the calling thread.
void CorpusPass::renumberBlock(Piece& piece, std::size_t first, const TextFileBlocks& file,
                               std::size_t block, const std::string& fileName, Worker& here) const {
  for (HitPlace& place : piece.found.places) {
    place.line += first;
  }
  if (piece.found.status.isOk() || first == 0) {
    return;
  }
  TextLines lines;
  if (Status read = file.read(block, lines); !read.isOk()) {
    piece.found = {.status = read};
    return;
  }
  compileFor(here);
  piece.found =
      searchLines(here.compiled, fileSearchOf(lines, fileName, first), m_receiver, here.padded);
}

// The blocks of one large file read and searched side by side, and taken in
// block order.
class BlockPipeline {
 public:
  // file: file n, opened by the worker that met it.
  BlockPipeline(CorpusPass& pass, std::size_t n, unsigned workers, Workers& blockWorkers,
                const TextFileBlocks& file)
      : m_pass(pass),
        m_workers(workers),
        m_blockWorkers(blockWorkers),
        m_fileName(baseName(pass.paths()[n])),
        m_file(file) {}

  bool run() {
    if (!m_pass.rangeOfBlocks(m_file, m_workers, m_firsts)) {
      return false;
    }
    if (m_blockWorkers.empty()) {
      m_blockWorkers = makeWorkers(m_workers);
    }
    const auto produce = [&](unsigned worker, std::size_t block, Piece& piece) {
      readAndSearchBlock(*m_blockWorkers[worker], block, piece);
    };
    const auto consume = [&](std::size_t block, Piece& piece) {
      return receiveBlockInTurn(block, piece);
    };
    produceInOrder<Piece>(m_file.blockCount(), m_workers, kUnitsPerWorker * m_workers, produce,
                          consume, m_pass.progress().yieldFn());
    return m_more && m_pass.finishFile();
  }

 private:
  void readAndSearchBlock(Worker& worker, std::size_t block, Piece& piece) const {
    m_pass.readAndSearch(worker, m_file, block, m_firsts.empty() ? 0 : m_firsts[block], m_fileName,
                         piece);
  }

  bool receiveBlockInTurn(std::size_t block, Piece& piece) {
    m_more = m_pass.continuesAfter(piece.status);
    if (m_more) {
      if (m_firsts.empty()) {
        m_pass.renumberBlock(piece, m_first, m_file, block, m_fileName, *m_blockWorkers.back());
      }
      m_pass.tellBlockLoaded(piece, m_first, block == 0);
      m_more = m_pass.receiveBlock(piece, m_first + piece.lineCount);
      m_first += piece.lineCount;
    }
    return m_more;
  }

  CorpusPass& m_pass;
  const unsigned m_workers;
  Workers& m_blockWorkers;
  const std::string m_fileName;
  const TextFileBlocks& m_file;
  std::vector<std::size_t> m_firsts;  // where each block starts, when counted first
  bool m_more = true;                 // no error stopped the run
  std::size_t m_first = 0;            // where the block in turn starts
};

// The files read and searched side by side in batches of about a MiB, one
// worker per batch, and taken in file order; a large file waits for its
// turn and goes to a BlockPipeline.
class FilePipeline {
 public:
  FilePipeline(CorpusPass& pass, unsigned workers)
      : m_pass(pass),
        m_workers(workers),
        m_starts(fileBatchStarts(pass.paths(), workers, kFileBatchBytes, 0, &m_lookups)),
        // No more file workers than batches; a large file has the whole
        // budget for its blocks.
        m_fileWorkerCount(static_cast<unsigned>(
            std::min<std::size_t>(workers, std::max<std::size_t>(m_starts.size() - 1, 1)))),
        m_fileWorkers(makeWorkers(m_fileWorkerCount)) {}

  void run() {
    m_pass.compileBeforeWorkers(m_fileWorkers.back()->compiled);
    const auto produce = [&](unsigned worker, std::size_t batch, FileBatch& files) {
      readAndSearchBatch(*m_fileWorkers[worker], batch, files);
    };
    const auto consume = [&](std::size_t batch, FileBatch& files) {
      for (std::size_t k = 0; k < files.files.size(); ++k) {
        if (!receiveFileInTurn(m_starts[batch] + k, files.files[k])) {
          return false;
        }
      }
      return true;
    };
    produceInOrder<FileBatch>(m_starts.size() - 1, m_fileWorkerCount,
                              kUnitsPerWorker * m_fileWorkerCount, produce, consume,
                              m_pass.progress().yieldFn());
  }

 private:
  // The files of the batch, each read and searched in turn, up to the first
  // whose error will stop the run when its turn comes.
  void readAndSearchBatch(Worker& worker, std::size_t batch, FileBatch& files) const {
    for (std::size_t n = m_starts[batch]; n < m_starts[batch + 1]; ++n) {
      FileUnit& unit = files.files.emplace_back();
      if (!readAndSearchFile(worker, n, unit)) {
        return;
      }
    }
  }

  // False when the file's open, a read or a search failed.
  bool readAndSearchFile(Worker& worker, std::size_t n, FileUnit& unit) const {
    auto opened = std::make_unique<TextFileBlocks>();
    TextFileBlocks& file = *opened;
    unit.status = file.open(m_pass.paths()[n], activeCodePage(), m_pass.settings().blockBytes,
                            m_lookups.regular[n] != 0);
    if (!unit.status.isOk()) {
      return false;
    }
    unit.blocks = file.blockCount();
    if (unit.blocks > kBlocksOfAFileUnit) {
      unit.large = true;
      unit.opened = std::move(opened);
      return true;
    }
    const std::string fileName = baseName(m_pass.paths()[n]);
    std::size_t first = 0;
    // An empty file too gives one piece: its lines, none, are heard.
    for (std::size_t block = 0; block < std::max<std::size_t>(file.blockCount(), 1); ++block) {
      Piece& piece = unit.pieces.emplace_back();
      m_pass.readAndSearch(worker, file, block, first, fileName, piece);
      if (!piece.status.isOk() || !piece.found.status.isOk()) {
        return false;
      }
      first += piece.lineCount;
    }
    return true;
  }

  bool receiveFileInTurn(std::size_t n, FileUnit& unit) {
    Progress& progress = m_pass.progress();
    progress.fileStarted(static_cast<int>(n) + 1, static_cast<int>(m_pass.paths().size()));
    if (!m_pass.continuesAfter(unit.status)) {
      return false;
    }
    m_pass.setEngineToFile(n);
    if (unit.large) {
      const bool more = BlockPipeline(m_pass, n, m_workers, m_blockWorkers, *unit.opened).run();
      unit.opened.reset();
      return more;
    }
    // As in the lone run: a file of one block is heard before its range;
    // one of several has its range first, its line count only for a gauge.
    const bool oneBlock = unit.blocks <= 1;
    if (!oneBlock) {
      std::size_t lines = 0;
      for (const Piece& piece : unit.pieces) {
        lines += piece.lineCount;
      }
      progress.range(progress.followsLines() ? static_cast<int>(lines) : 0);
    }
    std::size_t first = 0;
    for (std::size_t k = 0; k < unit.pieces.size(); ++k) {
      Piece& piece = unit.pieces[k];
      if (!m_pass.continuesAfter(piece.status)) {
        return false;
      }
      m_pass.tellBlockLoaded(piece, first, k == 0);
      if (oneBlock) {
        progress.range(static_cast<int>(piece.lineCount));
      }
      if (!m_pass.receiveBlock(piece, first + piece.lineCount)) {
        return false;
      }
      first += piece.lineCount;
    }
    return m_pass.finishFile();
  }

  CorpusPass& m_pass;
  const unsigned m_workers;
  FileLookups m_lookups;                    // what the batches' look-ups found
  const std::vector<std::size_t> m_starts;  // the first file of each batch, then the file count
  const unsigned m_fileWorkerCount;
  // One per worker and one for the calling thread; the blocks of a large
  // file have their own, as the file workers may still be busy meanwhile.
  Workers m_fileWorkers;
  Workers m_blockWorkers;
};

void CorpusPass::run() {
  const unsigned workers = workerBudget();
  if (workers <= 1) {
    for (std::size_t n = 0; n < m_paths.size(); ++n) {
      if (!searchFileAlone(n)) {
        break;
      }
    }
  } else {
    FilePipeline(*this, workers).run();
  }
  m_engine.Lines.clear();
  m_engine.FirstLine = 0;
}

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
