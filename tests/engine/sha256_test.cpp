/*
 * Checks SHA-256 digests of a string held whole, of a message fed in pieces, of one file and of a
 * list of files. The fixed digests vouch for sha256Hex first; the second test then takes sha256Hex
 * as the reference for the other paths, over one message and prefixes of it.
 */
#include "velmora/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace velmora {
namespace {

struct Vector {
  std::string message;
  const char* digest;
};

// FIPS 180-4 examples and NIST's byte-oriented vectors, with the lengths
// either side of the padding's 56-byte cut.
TEST(Sha256Test, StandardVectors) {
  // With 55 bytes the padding byte and the 8-byte length still fit one 64-byte block (55 + 1 + 8 =
  // 64); 56 bytes push the length into a second block, and 64 add a block of padding alone.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
       "mnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Vector& vector : vectors) {
    EXPECT_EQ(sha256Hex(vector.message), vector.digest) << vector.message.size() << " bytes";
  }
}

TEST(Sha256Test, PiecesAndFilesGiveTheWholeMessagesDigest) {
  std::string message;
  for (int i = 0; i < 3000; ++i) {
    // 7 and 256 share no factor, so the bytes take all 256 values, zero included, before they
    // repeat.
    message += static_cast<char>(i * 7 % 256);
  }
  Sha256 pieces;
  // 37 does not divide 64, so pieces straddle block ends; the last holds 3000 - 81 * 37 = 3 bytes.
  for (std::size_t at = 0; at < message.size(); at += 37) {
    pieces.update(std::string_view(message).substr(at, 37));
  }
  EXPECT_EQ(pieces.hexDigest(), sha256Hex(message));

  const testing::TempDir dir;
  std::string hex;
  std::uint64_t size = 0;
  ASSERT_TRUE(sha256OfFile(dir.write("f", message), hex, size).isOk());
  EXPECT_EQ(hex, sha256Hex(message));
  EXPECT_EQ(size, message.size());
  const Status missing = sha256OfFile(dir.path() + "/none", hex, size);
  EXPECT_FALSE(missing.isOk());
  EXPECT_NE(missing.message().find("none"), std::string::npos);

  // Many files at once: each digest in its file's place.
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(dir.write("many/" + std::to_string(i), message.substr(0, i * 70)));
  }
  // The files from index 7 on move up by one: index 8 now holds file 7, of 490 bytes.
  paths.insert(paths.begin() + 7, dir.path() + "/none");
  const std::vector<FileDigest> digests = sha256OfFiles(paths);
  ASSERT_EQ(digests.size(), paths.size());
  EXPECT_FALSE(digests[7].status.isOk());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i != 7) {
      const std::size_t length = (i < 7 ? i : i - 1) * 70;
      EXPECT_EQ(digests[i].hex, sha256Hex(message.substr(0, length))) << i;
      EXPECT_EQ(digests[i].size, length);
    }
  }
}

}  // namespace
}  // namespace velmora
