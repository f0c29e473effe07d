/*
 * Pairs each saved result with digests computed in the background, then records it. A save is
 * split in two: a SavedResult goes to the end of m_waiting and a DigestJob goes to the queue. When
 * the queue reports, recordDigests takes the finished jobs, matches them with the front of
 * m_waiting, moves each result into m_current and appends it to the file. The lists are touched
 * only on the window's thread, so they need no lock.
 */
#include "session_log.h"

#include <QCoreApplication>
#include <QUuid>
#include <algorithm>
#include <filesystem>

#include "error_report.h"
#include "qt_text.h"
#include "settings_page.h"
#include "velmora/code_page.h"
#include "velmora/commands/freq_list.h"
#include "velmora/commands/session_script.h"
#include "velmora/commands/settings_files.h"

namespace velmora {

namespace {

// UTF-8 whatever the active code page is, so changing the encoding does not alter how these texts
// are stored.
std::string utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace

// m_writer is built from m_path and m_current, so both must stay declared before it in the class.
SessionLog::SessionLog(const QString& programFolder)
    : m_path(settingsFilePath(toPathBytes(programFolder), kSessionRecordFileName)),
      m_current{utf8(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                TDisplay::FolderTimeStamp(),
                {}},
      m_writer(m_path, m_current.id, m_current.started),
      m_receiver(std::make_unique<QObject>()) {
  // The queue's thread only posts; the digests are recorded on this one.
  QObject* receiver = m_receiver.get();
  m_digests = std::make_unique<DigestQueue>([this, receiver] {
    QMetaObject::invokeMethod(
        receiver, [this] { recordDigests(); }, Qt::QueuedConnection);
  });
  // One fewer than the bound, so that with this session the file keeps it.
  Status status = pruneSessionRecord(m_path, kKeptSessions - 1);
  // The file is read only after a successful prune; a failure of either step ends up in
  // m_readError.
  if (status.isOk()) {
    status = readSessionRecord(m_path, m_previous);
  }
  if (!status.isOk()) {
    m_readError = fromBytes(status.message());
  }
}

SessionLog::~SessionLog() {
  // The window is going: nothing is reported or shown any more.
  m_reportTo = nullptr;
  m_recorded = nullptr;
  // Queued calls to the receiver may not run any more, so the last digests are awaited and
  // recorded directly. The queue goes before the receiver because its callback holds a bare
  // pointer to it.
  m_digests->waitUntilIdle();
  recordDigests();
  m_digests.reset();
  m_receiver.reset();
}

void SessionLog::recordSave(WindowContext& context, const QString& page,
                            const CommandLineOffer& offer, const std::vector<std::string>& files,
                            const std::string& outFolder) {
  SavedResult result;
  result.time = TDisplay::FolderTimeStamp();
  result.page = utf8(page);
  DigestJob job;
  // Without a command line the corpus is not digested, but the saved files still are.
  if (offer.refusal.isEmpty() && !offer.arguments.empty()) {
    result.arguments = offer.arguments;
    result.commandText = shellCommandText(offer.arguments, activeCodePage() == CodePage::Utf8);
    result.outFolder = outFolder;
    const CorpusPanel* corpus = context.settings->corpus();
    job.corpusFiles = checkedPaths(toPathBytes(corpus->folder()), corpus->files());
  } else {
    result.refusal =
        offer.refusal.isEmpty()
            ? utf8(QCoreApplication::translate("Session", "No command line rebuilds this result."))
            : utf8(offer.refusal);
  }
  for (const std::string& path : files) {
    result.files.push_back({path, {}});
  }
  job.savedFiles = files;
  // Kept as a pointer until the next save, so the context must outlive the digests' reporting.
  m_reportTo = &context;
  // One result and one job per save, in the same order: recordDigests pairs them by position
  // alone.
  m_waiting.push_back(std::move(result));
  m_digests->add(job);
  if (m_recorded) {
    m_recorded();
  }
}

void SessionLog::recordFolderSave(WindowContext& context, const QString& page,
                                  const CommandLineOffer& offer, const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) {
      files.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified. Sorted by bytes, "list10.txt" comes before "list2.txt".
  std::sort(files.begin(), files.end());
  recordSave(context, page, offer, files, folder);
}

void SessionLog::recordDigests() {
  // The jobs come back in the order saved, as m_waiting holds them.
  Status failure;
  for (JobDigests& digests : m_digests->takeDone()) {
    if (m_waiting.empty()) {
      break;
    }
    SavedResult result = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    // job.savedFiles had the order of result.files, so index i is the same file in both; a file
    // without a digest keeps an empty one.
    for (std::size_t i = 0; i < result.files.size() && i < digests.savedSha256.size(); ++i) {
      result.files[i].sha256 = std::move(digests.savedSha256[i]);
    }
    if (!result.arguments.empty()) {
      result.corpus = std::move(digests.corpus);
    }
    m_current.results.push_back(std::move(result));
    // Written from the copy already in m_current, so a failed write loses nothing in memory.
    const Status status = m_writer.append(m_current.results.back());
    if (!status.isOk() && !m_writeFailed) {
      m_writeFailed = true;
      failure = status;
    }
  }
  // Reported once the record is whole: the report's own event loop may
  // record the next digests.
  if (!failure.isOk() && m_reportTo != nullptr) {
    reportError(*m_reportTo, failure);
  }
  if (m_recorded) {
    m_recorded();
  }
}

// Covers recorded results only; those in waiting() are left out, so a caller wanting them waits
// first.
std::string SessionLog::scriptOf(const RecordedSession& session) {
  SessionScriptInput input;
  input.results = session.results;
  input.print = sessionCorpusPrint(session.results);
  input.corpusFolder = sessionCorpusFolder(input.print);
  input.date = TDisplay::FolderTimeStamp();
  input.sessionStarted = session.started;
  return sessionScript(input);
}

}  // namespace velmora
