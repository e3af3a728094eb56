/*
 * Checks Crc32 against known checksums: the empty text must give zero, and a single NUL byte must
 * not. The pointer-and-length form must read only the given count, so the trailing "xyz" is
 * ignored.
 */
#include "coding/Crc32.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc32, KnownAnswers) {
  const struct {
    std::string data;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},  // so an empty text's checksum field is all zeros
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(1, '\0'), 0xD202EF8Du},
  };
  for (const auto& c : cases) EXPECT_EQ(Crc32(c.data), c.crc) << '"' << c.data << '"';
}

TEST(Crc32, CountsOnlyLenBytes) {
  const char data[] = "123456789xyz";
  EXPECT_EQ(Crc32(data, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(data, 0), 0u);
}
