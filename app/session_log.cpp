#include "session_log.h"

#include <sys/stat.h>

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
#include "velmora/sha256.h"

namespace velmora {

namespace {

std::string utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace

SessionLog::SessionLog(const QString& programFolder)
    : m_path(settingsFilePath(toPathBytes(programFolder), kSessionRecordFileName)),
      m_current{utf8(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                TDisplay::FolderTimeStamp(),
                {}},
      m_writer(m_path, m_current.id, m_current.started) {
  // One fewer than the bound, so that with this session the file keeps it.
  Status status = pruneSessionRecord(m_path, kKeptSessions - 1);
  if (status.isOk()) {
    status = readSessionRecord(m_path, m_previous);
  }
  if (!status.isOk()) {
    m_readError = fromBytes(status.message());
  }
}

void SessionLog::recordSave(WindowContext& context, const QString& page,
                            const CommandLineOffer& offer, const std::vector<std::string>& files,
                            const std::string& outFolder) {
  SavedResult result;
  result.time = TDisplay::FolderTimeStamp();
  result.page = utf8(page);
  if (offer.refusal.isEmpty() && !offer.arguments.empty()) {
    result.arguments = offer.arguments;
    result.commandText = shellCommandText(offer.arguments, activeCodePage() == CodePage::Utf8);
    result.outFolder = outFolder;
    result.corpus = corpusPrint(context);
  } else {
    result.refusal =
        offer.refusal.isEmpty()
            ? utf8(QCoreApplication::translate("Session", "No command line rebuilds this result."))
            : utf8(offer.refusal);
  }
  for (const std::string& path : files) {
    SavedFile saved{path, {}};
    struct stat info {};
    std::uint64_t size = 0;
    // A pipe or a device keeps no copy to hash.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        !sha256OfFile(path, saved.sha256, size).isOk()) {
      saved.sha256.clear();
    }
    result.files.push_back(std::move(saved));
  }
  m_current.results.push_back(result);
  const Status status = m_writer.append(result);
  if (!status.isOk() && !m_writeFailed) {
    m_writeFailed = true;
    reportError(context, status);
  }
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
  std::sort(files.begin(), files.end());
  recordSave(context, page, offer, files, folder);
}

std::vector<CorpusFilePrint> SessionLog::corpusPrint(const WindowContext& context) {
  const CorpusPanel* corpus = context.settings->corpus();
  // The files not hashed yet, or changed since, are hashed side by side.
  std::vector<std::string> paths;
  std::vector<std::string> unknown;
  for (const std::string& path : checkedPaths(toPathBytes(corpus->folder()), corpus->files())) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;  // the command reported it unreadable
    }
    const std::int64_t modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const auto known = m_known.find(path);
    if (known == m_known.end() || known->second.size != static_cast<std::uint64_t>(info.st_size) ||
        known->second.modified != modified) {
      m_known[path] = {static_cast<std::uint64_t>(info.st_size), modified, {}};
      unknown.push_back(path);
    }
    paths.push_back(path);
  }
  const std::vector<FileDigest> digests = sha256OfFiles(unknown);
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    if (digests[i].status.isOk()) {
      m_known[unknown[i]].sha256 = digests[i].hex;
      m_known[unknown[i]].size = digests[i].size;
    } else {
      m_known.erase(unknown[i]);
    }
  }
  std::vector<CorpusFilePrint> print;
  for (const std::string& path : paths) {
    if (const auto known = m_known.find(path); known != m_known.end()) {
      print.push_back({path, known->second.size, known->second.sha256});
    }
  }
  return print;
}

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
