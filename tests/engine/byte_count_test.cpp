#include "text/byte_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace velmora {
namespace {

// Across the sixteen-byte chunks, their tails, and past the 255 chunks the
// byte counters hold; a wanted byte above 0x7F is no signed surprise.
TEST(CountByte, AgreesWithStdCount) {
  std::mt19937 random(5);
  for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 9000u, 70000u}) {
    for (const char wanted : {'\n', '\xff'}) {
      std::string bytes(size, 'a');
      for (char& c : bytes) {
        c = random() % 3 == 0 ? wanted : static_cast<char>(random());
      }
      EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), wanted)),
                countByte(bytes, wanted))
          << size;
    }
  }
  EXPECT_EQ(70000u, countByte(std::string(70000, '\n'), '\n'));
}

}  // namespace
}  // namespace velmora
