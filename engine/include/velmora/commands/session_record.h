// The record of the window's sessions: every result saved, with the command
// line that rebuilds it, the files written and their SHA-256, kept in one
// file of the per-user data folder that several windows may append to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/status.h"

namespace velmora {

inline constexpr const char* kSessionRecordFileName = "sessions.tsv";
inline constexpr std::size_t kKeptSessions = 100;

struct SavedFile {
  std::string path;
  std::string sha256;  // empty when the target was not a regular file (a pipe)
};

// One file a command read, as it was when the result was saved.
struct CorpusFilePrint {
  std::string path;
  std::uint64_t size = 0;
  std::string sha256;
};

struct SavedResult {
  std::string time;  // "2026-12-21 14.03.27"
  std::string page;  // "Query", "Count", "Frequency lists"...
  // The arguments after "velmora-cli" that rebuild the files; empty when no
  // command does, and refusal says why.
  std::vector<std::string> arguments;
  std::string commandText;  // the line "Copy Command Line" gives
  std::string refusal;
  std::string outFolder;  // the folder --out names (the frequency lists); else empty
  std::vector<SavedFile> files;
  std::vector<CorpusFilePrint> corpus;  // the files the command read
};

struct RecordedSession {
  std::string id;       // unique among the sessions of the file
  std::string started;  // "2026-12-21 14.03.27"
  std::vector<SavedResult> results;
};

// Appends one result of session to the record file at path. The first
// result of a session writes the session's line with it; a corpus print is
// written again only when it differs from the session's last. Everything
// goes in one write() under O_APPEND, so that lines of windows appending at
// once never mix.
class SessionRecordWriter {
 public:
  SessionRecordWriter(std::string path, std::string sessionId, std::string started);
  Status append(const SavedResult& result);

 private:
  std::string m_path;
  std::string m_id;
  std::string m_started;
  bool m_sessionWritten = false;
  std::vector<CorpusFilePrint> m_lastCorpus;
  int m_corpusCount = 0;  // corpus prints written; the last is number m_corpusCount
};

// The sessions of the record file in the order they started; lines that are
// malformed or of an unknown kind are skipped. A missing file is no session.
Status readSessionRecord(const std::string& path, std::vector<RecordedSession>& sessions);

// Keeps the last keep sessions of the file (rewritten atomically when it
// holds more). Lines a window appends during the rewrite may be lost.
Status pruneSessionRecord(const std::string& path, std::size_t keep);

}  // namespace velmora
