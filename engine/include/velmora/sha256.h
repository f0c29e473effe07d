// SHA-256 (FIPS 180-4) of bytes and of files: the fingerprint of a corpus and
// of every saved result, written as 64 lower-case hexadecimal digits, as
// sha256sum prints it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/status.h"

namespace velmora {

class Sha256 {
 public:
  Sha256();
  // Adds bytes to the message; any number of calls, in order.
  void update(std::string_view bytes);
  // The digest of everything added, as hexadecimal. Ends the message: no
  // update may follow.
  std::string hexDigest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> m_state;
  std::array<unsigned char, 64> m_block{};
  std::size_t m_blockUsed = 0;
  std::uint64_t m_length = 0;  // bytes added
};

std::string sha256Hex(std::string_view bytes);

// The digest and size of the file at path, read in blocks (never held whole).
// The error names the file, as readFile's does.
Status sha256OfFile(const std::string& path, std::string& hex, std::uint64_t& size);

// The same for a file open for reading at fd, read from where it stands
// (fd stays open); path names it in the error. onBlock, when set, is called
// with the size of each block read.
Status sha256OfOpenFile(int fd, const std::string& path, std::string& hex, std::uint64_t& size,
                        const std::function<void(std::uint64_t)>& onBlock = {});

struct FileDigest {
  Status status;
  std::string hex;
  std::uint64_t size = 0;
};

// sha256OfFile for each of paths, several files at once on the engine's
// workers; digests[i] is the file paths[i]'s.
std::vector<FileDigest> sha256OfFiles(const std::vector<std::string>& paths);

}  // namespace velmora
