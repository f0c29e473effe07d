// What a save does to each kind of thing that may stand at its path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <stdexcept>
#include <string>

#include "owner_permissions.h"
#include "temp_dir.h"
#include "velmora/text_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
// Most targets are treated alike for both, but a pipe or device is refused as a program file and
// written into as user output.
constexpr auto kProgram = WriteTarget::kProgramFile;
constexpr auto kUser = WriteTarget::kUserOutput;

// Uses lstat, so a link is reported as a link and not as what it points to. The result holds the
// type bits as well as the permissions, which is why the cases compare with S_IFREG | 0644 and not
// 0644 alone.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
  return info.st_mode;
}

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Everything a pipe receives until its writer closes it, read beside the test.
std::future<std::string> drain(const std::string& fifo) {
  // Needs its own thread: opening a pipe for reading blocks until a writer opens it, and the
  // writer waits for a reader in the same way. The path is captured by value because the thread
  // goes on after this function returns.
  return std::async(std::launch::async, [fifo] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    std::string got;
    char buffer[256];
    // A read of 0 means that the writer has closed the pipe, and an error ends the loop too.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
  });
}

// In each case "t" is what the save is aimed at in folder "a", and "b"
// holds what a link points to; afterwards the folders hold exactly the
// names listed (no temporary file is ever left).
struct Case {
  const char* name;
  std::function<void(const testing::TempDir&)> setUp;
  WriteTarget target;
  const char* error;  // nullptr: written; else a part of the message
  std::function<void(const testing::TempDir&)> check;
  // Most cases leave only the target itself in "a" and nothing in "b", so only cases with links
  // spell these sets out.
  std::set<std::string> inA = {"t"};
  std::set<std::string> inB = {};
};

TEST(WriteFileAtomically, EachKindOfTargetIsWrittenFollowedOrRefused) {
  testing::OwnerPermissions owner;
  if (!owner.hold()) {
    GTEST_SKIP() << "running with capabilities that could not be given up";
  }
  // The mask belongs to the whole process, so it is fixed for the table and put back at the end.
  // With 022, a file created with 0666 gets 0644.
  const mode_t oldMask = ::umask(022);
  const auto file = [](const char* name, mode_t mode) {
    // chmod is not subject to the umask, so the file gets exactly the mode asked for.
    return [=](const testing::TempDir& dir) { ::chmod(dir.write(name, "old").c_str(), mode); };
  };
  // The target is stored as given and resolved from the link's own folder: "../b/f" in a/t leads
  // to b/f, and "f" in b/g leads to b/f as well.
  const auto link = [](const char* to, const char* name = "a/t") {
    return [=](const testing::TempDir& dir) {
      ASSERT_EQ(0, ::symlink(to, (dir.path() + "/" + name).c_str()));
    };
  };
  // The mode comes from lstat, so this also shows that the name is a regular file and not a link.
  const auto holds = [](const char* name, const char* content, mode_t mode) {
    return [=](const testing::TempDir& dir) {
      EXPECT_EQ(content, dir.read(name)) << name;
      EXPECT_EQ(mode, modeOf(dir.path() + "/" + name))
          << std::oct << modeOf(dir.path() + "/" + name);
    };
  };
  // Joins two steps into one, in the order given. Calls can be nested, as in the chain of links,
  // where the file and two links are made.
  const auto both = [](auto first, auto second) {
    return [=](const testing::TempDir& dir) {
      first(dir);
      second(dir);
    };
  };
  const auto isLink = [](const testing::TempDir& dir) {
    EXPECT_TRUE(S_ISLNK(modeOf(dir.path() + "/a/t")));
  };
  const auto fifo = [](const testing::TempDir& dir) {
    ASSERT_EQ(0, ::mkfifo((dir.path() + "/a/t").c_str(), 0644));
  };
  const auto isFifo = [](const testing::TempDir& dir) {
    EXPECT_TRUE(S_ISFIFO(modeOf(dir.path() + "/a/t")));
  };
  // bind creates the socket's entry in the folder, and closing the descriptor does not remove it.
  const auto socket = [](const testing::TempDir& dir) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.path() + "/a/t";
    // sun_path is a small fixed array. The strict comparison leaves room for the closing zero,
    // which is there because the address starts out zeroed.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ::close(fd);
  };
  const auto isSocket = [](const testing::TempDir& dir) {
    EXPECT_TRUE(S_ISSOCK(modeOf(dir.path() + "/a/t")));
  };
  const auto none = [](const testing::TempDir&) {};

  // Modes such as 0604 and 0640 differ from the 0644 a new file would get, so a save that failed
  // to carry the old mode over would show.
  const Case cases[] = {
      {"no file yet: created with the umask's mode", none, kProgram, nullptr,
       holds("a/t", "new", S_IFREG | 0644)},
      {"a file keeps its mode", file("a/t", 0604), kProgram, nullptr,
       holds("a/t", "new", S_IFREG | 0604)},
      {"a read-only file is refused", file("a/t", 0444), kUser, "It is read-only",
       holds("a/t", "old", S_IFREG | 0444)},
      {"a link: its target is replaced in its own folder",
       both(file("b/f", 0600), link("../b/f")),
       kProgram,
       nullptr,
       both(isLink, holds("b/f", "new", S_IFREG | 0600)),
       {"t"},
       {"f"}},
      {"a chain of links is followed to its end",
       both(both(file("b/f", 0640), link("f", "b/g")), link("../b/g")),
       kUser,
       nullptr,
       both(isLink, holds("b/f", "new", S_IFREG | 0640)),
       {"t"},
       {"f", "g"}},
      {"a dangling link's target is created",
       both(file("b/x", 0644), link("../b/f")),
       kProgram,
       nullptr,
       both(isLink, holds("b/f", "new", S_IFREG | 0644)),
       {"t"},
       {"f", "x"}},
      {"a link to a read-only file is refused",
       both(file("b/f", 0444), link("../b/f")),
       kUser,
       "It is read-only",
       both(isLink, holds("b/f", "old", S_IFREG | 0444)),
       {"t"},
       {"f"}},
      {"a pipe the program keeps is refused", fifo, kProgram, "It is not a regular file", isFifo},
      {"a socket the program keeps is refused", socket, kProgram, "It is not a regular file",
       isSocket},
      {"a socket cannot be opened to write into", socket, kUser, "Cannot write file", isSocket},
      {"a folder is refused",
       [](const testing::TempDir& dir) { fs::create_directory(dir.path() + "/a/t"); }, kUser,
       "Is a directory", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that the lists of names below cannot contain leftovers from
    // an earlier one.
    testing::TempDir dir;
    fs::create_directory(dir.path() + "/a");
    fs::create_directory(dir.path() + "/b");
    c.setUp(dir);
    const std::string path = dir.path() + "/a/t";
    const Status status = writeFileAtomically(path, "new", c.target);
    if (c.error == nullptr) {
      EXPECT_TRUE(status.isOk()) << status.message();
    } else {
      EXPECT_EQ(Status::Code::kIoError, status.code());
      EXPECT_NE(std::string::npos, status.message().find(c.error)) << status.message();
      // The message quotes the path the caller gave, even when the trouble lies with the file a
      // link leads to.
      EXPECT_NE(std::string::npos, status.message().find("\"" + path + "\"")) << status.message();
    }
    c.check(dir);
    // An exact comparison, so a temporary file left beside the link or beside its target fails the
    // case.
    EXPECT_EQ(c.inA, entries(dir.path() + "/a"));
    EXPECT_EQ(c.inB, entries(dir.path() + "/b"));
  }
  ::umask(oldMask);
}

// A pipe or device the user named is written into as it stands; what a
// link of /proc names (as /dev/stdout does) is written into, never
// replaced, whatever it is.
TEST(WriteFileAtomically, WritesIntoWhatTheUserNamedThatIsNoFileOfAFolder) {
  testing::OwnerPermissions owner;
  testing::TempDir dir;
  const std::string fifo = dir.path() + "/pipe";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  // The reader has to be started before the save, which would otherwise wait for one.
  std::future<std::string> received = drain(fifo);
  ASSERT_TRUE(writeFileAtomically(fifo, "into the pipe", kUser).isOk());
  // get() returns only after the pipe has been closed, so this also shows that the save closed its
  // end.
  EXPECT_EQ("into the pipe", received.get());
  EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

  ASSERT_TRUE(writeFileAtomically("/dev/null", "gone", kUser).isOk());
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
  EXPECT_NE(std::string::npos,
            writeFileAtomically("/dev/null", "x", kProgram).message().find("not a regular file"));

  // An output the process holds open: the file keeps its inode and gets
  // the text after what was written to it before.
  const std::string out = dir.write("out.txt", "");
  // Opened for appending, so writes through this descriptor go to the end of the file.
  const int fd = ::open(out.c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(5, ::write(fd, "head ", 5));
  struct stat before {};
  ::stat(out.c_str(), &before);
  // The save runs in this same process, so /proc/self/fd leads to the descriptor opened above.
  const std::string held = "/proc/self/fd/" + std::to_string(fd);
  EXPECT_TRUE(writeFileAtomically(held, "svg", kUser).isOk());
  EXPECT_NE(std::string::npos,
            writeFileAtomically(held, "x", kProgram).message().find("not a file of a folder"));
  ::close(fd);
  struct stat after {};
  ::stat(out.c_str(), &after);
  // A save by replacement would put a new file with another inode at the path, and the open
  // descriptor would still refer to the old one.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ("head svg", dir.read("out.txt"));
  EXPECT_EQ((std::set<std::string>{"out.txt", "pipe"}), entries(dir.path()));
}

// A failure half-way leaves the old file whole and no temporary file.
TEST(WriteFileAtomically, AFailedWriteKeepsTheOldFile) {
  testing::TempDir dir;
  const std::string path = dir.write("t", "old");
  // This form takes a function that hands over the text in pieces. It throws after the first
  // piece, and the exception must reach the caller instead of becoming a Status.
  EXPECT_THROW(writeFileAtomically(path,
                                   [](const PieceSink& sink) {
                                     sink("half");
                                     throw std::runtime_error("stopped");
                                   }),
               std::runtime_error);
  EXPECT_EQ("old", dir.read("t"));
  EXPECT_EQ(std::set<std::string>{"t"}, entries(dir.path()));
}

}  // namespace
}  // namespace velmora
