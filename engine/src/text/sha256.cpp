/*
 * Computes SHA-256 digests of byte strings and files as lowercase hex. Input of any split goes
 * through update, which hands whole 64-byte blocks to compress and keeps the remainder in m_block
 * for the next call; hexDigest pads that remainder and prints the state. The file functions feed
 * the same hash from a descriptor, and the one for many files spreads them over workers. A Sha256
 * serves one message: hexDigest changes the state and nothing resets it.
 */
#include "velmora/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "threads/parallel.h"

namespace velmora {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotateRight(std::uint32_t x, int n) {
  // n must lie in 1 to 31: a shift by 32 is undefined for a 32-bit value.
  return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compress(const unsigned char* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Bytes are joined big-endian, whatever the machine's byte order, and block needs no
    // alignment.
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 =
        rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 =
        rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
    const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // The order matters: from h down, each variable takes its neighbour's value before that
    // neighbour is overwritten, and e must read d before d becomes c.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  m_state[4] += e;
  m_state[5] += f;
  m_state[6] += g;
  m_state[7] += h;
}

void Sha256::update(std::string_view bytes) {
  m_length += bytes.size();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  if (m_blockUsed > 0) {
    // Tops up a partly filled block first. With 60 bytes held and 10 arriving, 4 complete the
    // block, it is compressed, and the other 6 start the next one.
    const std::size_t take = std::min(left, m_block.size() - m_blockUsed);
    std::memcpy(m_block.data() + m_blockUsed, data, take);
    m_blockUsed += take;
    data += take;
    left -= take;
    if (m_blockUsed < m_block.size()) {
      return;
    }
    compress(m_block.data());
    m_blockUsed = 0;
  }
  for (; left >= 64; data += 64, left -= 64) {
    compress(data);
  }
  std::memcpy(m_block.data(), data, left);
  // Stays below 64 between calls, which the padding in hexDigest relies on.
  m_blockUsed = left;
}

std::string Sha256::hexDigest() {
  // The padding: one 1 bit, zeros up to 56 bytes in the block, the length in
  // bits as a big-endian 64-bit number.
  const std::uint64_t bits = m_length * 8;
  std::string padding(1, '\x80');
  // The zeros leave exactly 8 bytes for the length. With 3 bytes held, 1 + 52 + 8 brings the block
  // to 64; with 60 held the length no longer fits, so 1 + 59 + 8 fills a second block, to 128.
  padding.append((m_blockUsed < 56 ? 55 : 119) - m_blockUsed, '\0');
  for (int shift = 56; shift >= 0; shift -= 8) {
    padding += static_cast<char>((bits >> shift) & 0xff);
  }
  // This also adds to m_length, so bits had to be taken before it.
  update(padding);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : m_state) {
    for (int shift = 28; shift >= 0; shift -= 4) {
      hex += kDigits[(word >> shift) & 0xf];
    }
  }
  return hex;
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.hexDigest();
}

Status sha256OfFile(const std::string& path, std::string& hex, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Status::ioError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  }
  const Status status = sha256OfOpenFile(fd, path, hex, size);
  ::close(fd);
  return status;
}

// Hashes from the descriptor's current position to the end and leaves it open for the caller. On a
// read error hex is untouched and size holds the bytes hashed so far.
Status sha256OfOpenFile(int fd, const std::string& path, std::string& hex, std::uint64_t& size,
                        const std::function<void(std::uint64_t)>& onBlock) {
  Sha256 hash;
  std::vector<char> buffer(1 << 20);
  size = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return Status::ioError("Cannot read file \"" + path + "\". " + std::strerror(errno));
    }
    if (got == 0) {
      break;
    }
    hash.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    size += static_cast<std::uint64_t>(got);
    if (onBlock) {
      onBlock(static_cast<std::uint64_t>(got));
    }
  }
  hex = hash.hexDigest();
  return Status();
}

std::vector<FileDigest> sha256OfFiles(const std::vector<std::string>& paths) {
  std::vector<FileDigest> digests(paths.size());
  takeInTurn(paths.size(), workerBudget(), [&](std::size_t i) {
    // Each index writes only its own element, so results keep the order of paths and one file's
    // failure stays in its own status.
    digests[i].status = sha256OfFile(paths[i], digests[i].hex, digests[i].size);
  });
  return digests;
}

}  // namespace velmora
