// The session script run by bash against the built velmora-cli: awkward
// names of corpus files, folders and saved files rebuild byte for byte, and
// a changed corpus stops the script unless --force is given.
#include "velmora/commands/session_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "process.h"
#include "temp_dir.h"
#include "velmora/commands/command_line.h"
#include "velmora/sha256.h"

namespace velmora {
namespace {

// Blank, quotes, $, backquotes, TAB, LF and bytes that are no UTF-8; a name
// that would run a command if the script ever let the shell read it.
const std::string kAwkward = "it's \"$HOME\" `touch ran` $(touch ran)\t\n\xff\xfe";

// Gives each test its own temporary folder with a corpus of three small tagged files. save() runs
// the CLI and keeps its output as a saved file, result() adds the prints of the corpus,
// writeScript() turns the results into a script, and runScript() runs that script, so that its
// output can be compared with what the CLI printed at first.
class SessionScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    corpusFolder = dir.path() + "/corpus " + kAwkward;
    dir.write("corpus " + kAwkward + "/" + kAwkward + ".txt",
              "the_DT cat_NN sat_VBD on_IN the_DT mat_NN\n");
    dir.write("corpus " + kAwkward + "/plain.txt", "a_DT cat_NN saw_VBD the_DT dog_NN\n");
    dir.write("corpus " + kAwkward + "/-dash.txt", "the_DT dog_NN ran_VBD\n");
    for (const char* name : {"-dash.txt", "plain.txt"}) {
      files.push_back({name, true});
    }
    // Puts the awkward name between the other two, which leaves the list in byte order:
    // "-dash.txt", "it's ...", "plain.txt". Index 2 is therefore plain.txt, the file that tests
    // uncheck.
    files.insert(files.begin() + 1, {kAwkward + ".txt", true});
  }

  // Saves what the CLI prints for arguments as the window's Save would.
  SavedResult save(const std::string& page, std::vector<std::string> arguments,
                   const std::string& savedName) {
    const testing::ProcessResult run = testing::runProcess(VELMORA_CLI_PATH, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without a hit the saved file could be nearly empty, and a rebuilt copy would match it
    // without proving much.
    EXPECT_NE(run.out.find("DT"), std::string::npos) << "the command found its hits";
    const std::string path = dir.write("saved/" + savedName, run.out);
    // The hash is taken from the very bytes written to the file, so the script has to reproduce
    // the CLI's standard output exactly.
    return result(page, std::move(arguments), {{path, sha256Hex(run.out)}});
  }

  // For results whose files are already on disk or come from no command. It reads the corpus as it
  // is at the time of the call, so a test that edits a corpus file afterwards leaves prints of the
  // old content in the result.
  SavedResult result(const std::string& page, std::vector<std::string> arguments,
                     std::vector<SavedFile> saved) {
    SavedResult result;
    result.time = "2027-01-04 06.30.00";
    result.page = page;
    result.arguments = std::move(arguments);
    result.files = std::move(saved);
    for (const CorpusFile& file : files) {
      CorpusFilePrint print{corpusFolder + "/" + file.name, 0, ""};
      // Fills in the hash and the size, which start out as empty and 0.
      EXPECT_TRUE(sha256OfFile(print.path, print.sha256, print.size).isOk());
      result.corpus.push_back(print);
    }
    return result;
  }

  // The script's own name is awkward too, so bash has to open it under a name with quotes, a line
  // feed and invalid UTF-8.
  std::string writeScript(const std::vector<SavedResult>& results) {
    const std::string path = dir.path() + "/session " + kAwkward + ".sh";
    const SessionScriptInput input{results, corpusFolder, sessionCorpusPrint(results),
                                   "2027-01-04 07.00.00"};
    EXPECT_TRUE(writeSessionScript(path, sessionScript(input)).isOk());
    return path;
  }

  // The names reach bash as separate arguments: "sh" becomes $0 of the small -c command, and the
  // rest arrive through "$@", which the shell does not parse again. Only the temporary folder's
  // path stands in the command text, and it is quoted. env sets VELMORA_CLI, so the script runs
  // the same CLI that made the saved files.
  testing::ProcessResult runScript(const std::string& script, const std::string& out,
                                   std::vector<std::string> options = {}) {
    // Run from the temporary folder, so that anything the names could start
    // would leave its file there.
    std::vector<std::string> arguments = {
        "-c",   "cd " + shellQuote(dir.path()) + " && exec /usr/bin/env \"$@\"",
        "sh",   "VELMORA_CLI=" + std::string(VELMORA_CLI_PATH),
        "bash", script,
        out};
    // Options come after the output folder on the script's command line.
    arguments.insert(arguments.end(), options.begin(), options.end());
    return testing::runProcess("/bin/sh", arguments);
  }

  testing::TempDir dir;
  std::string corpusFolder;
  std::vector<CorpusFile> files;
};

// Results 0 to 2 are printed tables, result 3 is a folder of frequency lists and result 4 has no
// command line. The first four must come back byte for byte, while the last is only reported.
TEST_F(SessionScriptTest, AwkwardNamesRebuildEverySavedFileByteForByte) {
  CorpusArguments wholeFolder = corpusArgumentsOf(corpusFolder, files);
  // With every file checked the folder itself is the one argument. Once a file is unchecked, the
  // files left are listed one by one, so both forms end up in the script.
  ASSERT_EQ(wholeFolder.paths, std::vector<std::string>{corpusFolder});
  std::vector<CorpusFile> someFiles = files;
  someFiles[2].checked = false;
  const CorpusArguments checkedFiles = corpusArgumentsOf(corpusFolder, someFiles);
  ASSERT_EQ(checkedFiles.paths.size(), 2u);

  QuerySettings query;
  query.render.displayInColor = true;
  CountSettings count;
  FreqListSettings lists;
  lists.types.word = true;
  lists.types.pos = true;
  lists.clusterLengths = {1};
  lists.useStopList = false;
  const std::string listFolder =
      dir.path() + "/data/Frequency Lists/2027-01-04 06.40.00 " + kAwkward;

  std::vector<SavedResult> results = {
      save("Query", queryArguments(wholeFolder, "cat_NN|dog_NN|`touch ran`|$(touch ran)", query),
           kAwkward + ".rtf"),
      save("Count", countArguments(checkedFiles, "-?the_DT", count), "count " + kAwkward + ".txt"),
      // The same name saved again elsewhere: both are rebuilt.
      save("Query", queryArguments(checkedFiles, "the_DT", QuerySettings{}),
           "other/" + kAwkward + ".rtf"),
  };
  {
    // The frequency lists go into a folder and not to standard output, so save() does not fit
    // here. The files are hashed from the folder after the run.
    std::vector<std::string> arguments = freqListArguments(wholeFolder, lists, listFolder, "");
    const testing::ProcessResult run = testing::runProcess(VELMORA_CLI_PATH, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<SavedFile> saved;
    for (const auto& entry : std::filesystem::directory_iterator(listFolder)) {
      std::string hex;
      std::uint64_t size = 0;
      ASSERT_TRUE(sha256OfFile(entry.path().string(), hex, size).isOk());
      saved.push_back({entry.path().string(), hex});
    }
    // Two types, word and pos, at the single cluster length 1 give two lists.
    ASSERT_EQ(saved.size(), 2u);
    SavedResult freqList = result("Frequency lists", arguments, saved);
    freqList.outFolder = listFolder;
    results.push_back(freqList);
  }
  // The path names a file that is never written, and "0" is no real hash. Neither matters, because
  // a result with a refusal and no arguments is not rebuilt.
  SavedResult keywords = result("Keywords", {}, {{dir.path() + "/saved/k.tsv", "0"}});
  keywords.refusal = "No command line prints this table.";
  results.push_back(keywords);

  const std::string script = writeScript(results);
  struct stat info {};
  ASSERT_EQ(::stat(script.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);

  const std::string out = dir.path() + "/rebuilt " + kAwkward;
  const testing::ProcessResult run = runScript(script, out);
  // A skipped result does not count as a failure: the exit code stays 0 with the keywords table
  // left out.
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("byte for byte"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("k.tsv"), std::string::npos) << "the keywords table is named as skipped";
  const std::vector<std::string> names = sessionOutputNames(results);
  EXPECT_EQ(names[0], kAwkward + ".rtf");
  // The first result already has this name, so the third one, at index 2, gets its number counted
  // from one as a prefix: "3-".
  EXPECT_EQ(names[2], "3-" + kAwkward + ".rtf");
  for (std::size_t i = 0; i < 3; ++i) {
    // dir.read takes a name relative to the temporary folder, so the folder and the slash after it
    // are cut from the saved path.
    EXPECT_EQ(dir.read("rebuilt " + kAwkward + "/" + names[i]),
              dir.read(results[i].files[0].path.substr(dir.path().size() + 1)))
        << names[i];
  }
  for (const SavedFile& list : results[3].files) {
    const std::string name = std::filesystem::path(list.path).filename().string();
    EXPECT_EQ(dir.read("rebuilt " + kAwkward + "/" + names[3] + "/" + name),
              dir.read(list.path.substr(dir.path().size() + 1)));
  }
  // The script ran with the temporary folder as its current folder, so a "touch ran" from any of
  // the names or the expression would have left its file here.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ran")) << "a name ran as a command";
  EXPECT_FALSE(std::filesystem::exists(out + "/k.tsv"));
}

TEST_F(SessionScriptTest, AChangedCorpusStopsTheScriptUnlessForced) {
  const CorpusArguments corpus = corpusArgumentsOf(corpusFolder, files);
  const std::vector<SavedResult> results = {
      save("Query", queryArguments(corpus, "cat_NN", QuerySettings{}), "q.txt")};
  const std::string script = writeScript(results);
  // Written after the results were saved, so the recorded print still describes the longer line.
  dir.write("corpus " + kAwkward + "/" + kAwkward + ".txt", "the_DT cat_NN sat_VBD\n");

  const std::string out = dir.path() + "/out";
  const testing::ProcessResult refused = runScript(script, out);
  EXPECT_EQ(refused.exitCode, 1);
  // The file is named as bash's printf %q writes it, on one line.
  EXPECT_NE(refused.err.find("/it\\'s \"$HOME\" `touch ran` $(touch ran)\\t\\n\\377\\376.txt'"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.err.find("plain.txt"), std::string::npos) << "only changed files are named";
  EXPECT_FALSE(std::filesystem::exists(out + "/q.txt")) << "nothing runs before the check";

  // With --force the query does run, but the line now ends after sat_VBD, so the rebuilt q.txt
  // differs from the saved one and the exit code is 1 again. The file is kept for the user to
  // compare.
  const testing::ProcessResult forced = runScript(script, out, {"--force"});
  EXPECT_EQ(forced.exitCode, 1) << forced.out << forced.err;
  EXPECT_NE(forced.err.find("differ from the ones the session saved:\n  q.txt"), std::string::npos)
      << forced.err;
  EXPECT_TRUE(std::filesystem::exists(out + "/q.txt"));

  // The corpus as it was: the same script passes.
  dir.write("corpus " + kAwkward + "/" + kAwkward + ".txt",
            "the_DT cat_NN sat_VBD on_IN the_DT mat_NN\n");
  // The output folder still holds the differing q.txt of the forced run, which must not keep this
  // run from passing.
  EXPECT_EQ(runScript(script, out).exitCode, 0);
}

// The corpus moved to another folder (as on another machine): --corpus
// reads it there, checked by the same print; a wrong or changed copy is refused.
TEST_F(SessionScriptTest, ACorpusInAnotherFolderIsReadThere) {
  std::vector<CorpusFile> someFiles = files;
  someFiles[2].checked = false;
  const CorpusArguments wholeFolder = corpusArgumentsOf(corpusFolder, files);
  const CorpusArguments checkedFiles = corpusArgumentsOf(corpusFolder, someFiles);
  // Checked files are recorded with their full paths. For a moved corpus it is therefore not
  // enough to replace one folder argument: the folder part of each listed path has to change.
  ASSERT_EQ(checkedFiles.paths.front(), corpusFolder + "/-dash.txt");
  FreqListSettings lists;
  lists.types.word = true;
  lists.clusterLengths = {1};
  lists.useStopList = false;
  const std::string listFolder = dir.path() + "/lists " + kAwkward;
  std::vector<SavedResult> results = {
      save("Query", queryArguments(wholeFolder, "cat_NN|dog_NN", QuerySettings{}), "q.txt"),
      save("Count", countArguments(checkedFiles, "the_DT", CountSettings{}), "c.txt"),
  };
  {
    const std::vector<std::string> arguments =
        freqListArguments(checkedFiles, lists, listFolder, "");
    ASSERT_EQ(testing::runProcess(VELMORA_CLI_PATH, arguments).exitCode, 0);
    // One type at one cluster length gives one list, so the first entry of the folder is the one
    // wanted.
    const std::string list = (*std::filesystem::directory_iterator(listFolder)).path().string();
    std::string hex;
    std::uint64_t size = 0;
    ASSERT_TRUE(sha256OfFile(list, hex, size).isOk());
    SavedResult freqList = result("Frequency lists", arguments, {{list, hex}});
    freqList.outFolder = listFolder;
    results.push_back(freqList);
  }
  const std::string script = writeScript(results);
  // The trailing slash stays in the value given to --corpus, and a later run adds a second one.
  // Neither may upset how the file paths are put together.
  const std::string moved = dir.path() + "/elsewhere " + kAwkward + "/";
  std::filesystem::rename(corpusFolder, moved);

  const std::string out = dir.path() + "/out";
  const testing::ProcessResult missing = runScript(script, out);
  EXPECT_EQ(missing.exitCode, 1) << "the recorded folder is gone";
  const testing::ProcessResult run = runScript(script, out, {"--corpus", moved});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("byte for byte"), std::string::npos) << run.out;
  EXPECT_EQ(dir.read("out/q.txt"), dir.read("saved/q.txt"));
  EXPECT_EQ(dir.read("out/c.txt"), dir.read("saved/c.txt"));
  EXPECT_EQ(runScript(script, out, {"--corpus=" + moved + "/"}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ran")) << "a name ran as a command";

  dir.write("elsewhere " + kAwkward + "/plain.txt", "a_DT cat_NN\n");
  const testing::ProcessResult changed = runScript(script, out, {"--corpus", moved});
  EXPECT_EQ(changed.exitCode, 1);
  EXPECT_NE(changed.err.find("elsewhere"), std::string::npos) << changed.err;
  EXPECT_NE(changed.err.find("/plain.txt"), std::string::npos) << changed.err;

  // A folder that does not exist, an empty value and a missing value are errors in the call and
  // end with 2. A corpus that is gone or fails its check ends with 1.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--corpus", dir.path() + "/none"},
        std::vector<std::string>{"--corpus="}, std::vector<std::string>{"--corpus"}}) {
    EXPECT_EQ(runScript(script, out, wrong).exitCode, 2) << wrong.back();
  }
}

TEST(SessionScriptWordTest, WordsStandForTheirBytes) {
  // Three forms are covered. Plain path characters stay bare; other printable text, valid UTF-8
  // included, goes in single quotes; control characters and invalid bytes need $'...'. In single
  // quotes an apostrophe closes the quotes, is escaped and opens them again: it's becomes
  // 'it'\''s'. In the $'...' form valid UTF-8 stays as it is, so of ff c3 a9 01 only ff and 01 are
  // written as escapes.
  const struct {
    std::string word;
    std::string quoted;
  } cases[] = {
      {"plain/path-1.txt", "plain/path-1.txt"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"caf\xc3\xa9 $x `y`", "'caf\xc3\xa9 $x `y`'"},
      {"a\tb\nc'\\", "$'a\\tb\\nc\\'\\\\'"},
      {"\xff\xc3\xa9\x01", "$'\\xff\xc3\xa9\\x01'"},
      {"", "''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scriptWord(c.word), c.quoted);
    // Has bash itself read the word back. printf '%s' adds no line end, so the output must equal
    // the word byte for byte, and the empty word must print nothing.
    const testing::ProcessResult echo =
        testing::runProcess("/bin/bash", {"-c", "printf '%s' " + scriptWord(c.word)});
    EXPECT_EQ(echo.out, c.word);
  }
}

}  // namespace
}  // namespace velmora
