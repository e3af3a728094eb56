#include "coding/FrameFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameFormat, ChecksumTextAndKeyTimeNumber) {
  EXPECT_EQ(FrameCrc(""), "0000000000#");
  EXPECT_EQ(FrameCrc("123456789"), "3421780262#");  // CRC-32 check value 0xCBF43926
  std::string inner;
  EXPECT_TRUE(CheckFrameCrc("3421780262#123456789", inner));
  EXPECT_EQ(inner, "123456789");
  for (const char* bad : {"3421780262#12345678", "3421780262123456789", "#", ""})
    EXPECT_FALSE(CheckFrameCrc(bad, inner)) << bad;
  // Halves go to the even neighbour (both products are exact in binary).
  EXPECT_EQ(KeyTimeNumber(46000.0625), 46000062);
  EXPECT_EQ(KeyTimeNumber(46000.1875), 46000188);
  // 00:00:43.200 and 00:02:09.600 UTC: the day counts lie just above and just
  // below a half unit, and their rounded double products are false halves
  // that would go to the even neighbour.
  EXPECT_EQ(KeyTimeNumber(0x1.6a46004189375p+15), 46371001);
  EXPECT_EQ(KeyTimeNumber(0x1.6a4600c49ba5ep+15), 46371001);
  EXPECT_EQ(SyncKeyWord("Sync", 46000062), "Sync46000062");
}

}  // namespace
