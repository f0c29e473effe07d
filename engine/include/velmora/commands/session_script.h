// The session script: one bash script that rebuilds every file a session
// saved, byte for byte, from the same corpus. Run as
//   bash SCRIPT OUTPUT-FOLDER [--force] [--corpus DIR]
// it checks the corpus against its print (size and SHA-256 of each file) and
// stops naming the files that differ unless --force is given; runs each
// saved command with velmora-cli ($VELMORA_CLI, else found on PATH) into
// OUTPUT-FOLDER under the saved file names; then compares each file's SHA-256
// with the recorded one and exits 1 naming those that differ. With --corpus,
// DIR stands for the recorded corpus folder in the print and the commands'
// PATHs: the same files under the same names relative to it.
#pragma once

#include <string>
#include <vector>

#include "velmora/commands/session_record.h"
#include "velmora/status.h"

namespace velmora {

struct SessionScriptInput {
  std::vector<SavedResult> results;    // in the order saved
  std::string corpusFolder;            // named in the script's head
  std::vector<CorpusFilePrint> print;  // every file the commands read
  std::string date;                    // when the script is written: "2026-12-21 14.03.27"
  std::string sessionStarted;          // Default: empty, not named
};

// The files the results read, each once: the last print of a path holds.
std::vector<CorpusFilePrint> sessionCorpusPrint(const std::vector<SavedResult>& results);

// The folder that holds every file of print ("/" at the least; empty for
// no file).
std::string sessionCorpusFolder(const std::vector<CorpusFilePrint>& print);

// The name each result's output takes in the output folder: the saved
// file's name (the folder's name for a result of several files), made
// unique by "N-" (N the result's number from 1) when an earlier result took it.
std::vector<std::string> sessionOutputNames(const std::vector<SavedResult>& results);

std::string sessionScript(const SessionScriptInput& input);

// Writes script to path atomically and makes it executable for those who
// may read it.
Status writeSessionScript(const std::string& path, const std::string& script);

// One word for bash that stands for word's very bytes and runs nothing: bare
// when it is plain, in single quotes when it is text, else in $'...' with
// escapes, so that the word never holds a control byte or invalid UTF-8.
std::string scriptWord(const std::string& word);

}  // namespace velmora
