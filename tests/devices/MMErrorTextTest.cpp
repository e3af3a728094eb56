/*
 * Checks MMErrorText against a fixed table of codes and texts: every code from 0 to 0xFFFF must
 * give its table text, or one fallback text for a code the table lacks. A second test shows that
 * only the low 16 bits of a code are looked at, so a larger number reads as its low half.
 */
#include "devices/MMErrorText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The expected text of each known code; codes missing between the entries must give Fallback.
// Texts may repeat under different codes, and the leading space of 7 is part of its expected text.
const std::map<std::uint32_t, std::string> Known{{0, "no error"},
                                                 {1, "unspecified error"},
                                                 {2, "device ID out of range"},
                                                 {3, "driver failed enable"},
                                                 {4, "device already allocated"},
                                                 {5, "device handle is invalid"},
                                                 {6, "no device driver present"},
                                                 {7, " memory allocation error"},
                                                 {8, "function isn't supported"},
                                                 {9, "error value out of range"},
                                                 {10, "invalid flag passed"},
                                                 {11, "invalid parameter passed"},
                                                 {32, "unsupported wave format"},
                                                 {33, "still something playing"},
                                                 {34, "header not prepared"},
                                                 {35, "device is synchronous"},
                                                 {64, "header not prepared"},
                                                 {65, "still something playing"},
                                                 {66, "no current map"},
                                                 {67, "hardware is still busy"},
                                                 {68, "port no longer connected"},
                                                 {69, "invalid setup"},
                                                 {97, "request not completed"},
                                                 {129, "time struct size"},
                                                 {165, "bad parameters"},
                                                 {166, "request not completed"},
                                                 {167, "joystick is unplugged"},
                                                 {257, "file not found"},
                                                 {258, "out of memory"},
                                                 {259, "cannot open"},
                                                 {260, "cannot close"},
                                                 {261, "cannot read"},
                                                 {262, "cannot write"},
                                                 {263, "cannot seek"},
                                                 {264, "cannot expand file"},
                                                 {265, "chunk not found"},
                                                 {266, "file is unbuffered"}};

// What MMErrorText must give for any code whose low 16 bits are not a key of Known.
const std::string Fallback = "invalid parameter passed to error translation routine!";

}  // namespace

TEST(MMErrorText, EveryCodeGivesItsTextOrTheFallback) {
  // Every 16-bit code is tried, 65536 in all, so a text for a code missing from Known fails here
  // as surely as a wrong text for a listed one.
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const auto it = Known.find(code);
    EXPECT_EQ(MMErrorText(code), it == Known.end() ? Fallback : it->second) << code;
  }
}

// The high half is dropped before lookup: 0x10000 + 7 reads as 7.
TEST(MMErrorText, OnlyTheLow16BitsCount) {
  EXPECT_STREQ(MMErrorText(0x10000u + 7), " memory allocation error");
  EXPECT_STREQ(MMErrorText(0xABCD0000u + WAVERR_BADFORMAT), "unsupported wave format");
  // 0x10000 + 12 reads as 12, which is not in Known, so it gives the fallback rather than some
  // text for 0x1000C.
  EXPECT_EQ(MMErrorText(0x10000u + 12), Fallback);
}
