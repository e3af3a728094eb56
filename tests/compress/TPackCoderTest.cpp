// The compressed container: stored data, header layout, method codes,
// checksum and key handling, the handlers and the percentage.

#include "PackTestSupport.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

using namespace packtest;

namespace {

// Runs CompressString into a fresh string and returns it. The coder comes by reference, so its
// Key, its handlers and the CompressedPercent left after the call all belong to the test's own
// coder.
std::string Compress(TPackCoder& coder, const std::string& in, TPackMethod m) {
  std::string out;
  coder.CompressString(in, m, out);
  return out;
}

// Exceptions from ExpandString pass straight through to the caller; MessageOf and EXPECT_THROW
// depend on that.
std::string Expand(TPackCoder& coder, const std::string& in) {
  std::string out;
  coder.ExpandString(in, out);
  return out;
}

// Returns what() of an exception of type E thrown while expanding, or the text "no exception" when
// expansion returns. An exception of any other type is not caught here, so gtest reports it as a
// failure of the test.
template <typename E>
std::string MessageOf(TPackCoder& coder, const std::string& in) {
  try {
    Expand(coder, in);
  } catch (const E& e) {
    return e.what();
  }
  return "no exception";
}

}  // namespace

TEST(TPackCoder, ShortInputsAndMethodZeroAreStoredWithoutHeader) {
  TPackCoder coder;
  // At 20 bytes and below the input comes back bare even when LH5 is asked for, and the reported
  // percentage is 100.
  for (size_t n : {0, 1, 20}) {
    const std::string in = EnglishText(n);
    EXPECT_EQ(Compress(coder, in, TPackMethod::LH5), in) << n;
    EXPECT_EQ(coder.CompressedPercent, 100);
  }
  // A 300-byte input also comes back bare when NON is asked for, and when CUS is asked for while
  // OnCustomCompress is empty.
  const std::string long_in = EnglishText(300);
  EXPECT_EQ(Compress(coder, long_in, TPackMethod::NON), long_in);
  EXPECT_EQ(Compress(coder, long_in, TPackMethod::CUS), long_in);  // no custom coder set
}

// Twenty-one bytes is the first size that gets a header. In the expected prefix, bytes 5 to 7 hold
// the method code. Bytes 8 to 11 hold the length, 0x15 = 21, least significant byte first. Byte 12
// is the archive type that a later test sets to 1. Bytes 13 to 16 hold the checksum, and byte 17
// is the lock flag, which is 0 here.
TEST(TPackCoder, HeaderOfAnLh5ContainerAtTheSmallestSize) {
  TPackCoder coder;
  const std::string in(21, '\xFF');
  const std::string out = Compress(coder, in, TPackMethod::LH5);
  ASSERT_GT(out.size(), 21u);
  EXPECT_EQ(ToHex(out.substr(0, 21)),
            "53 50 49 53 1A 4C 48 35 15 00 00 00 00 EB 14 00 00 00 00 00 00");  // 255 x 21 = 0x14EB
  EXPECT_EQ(Expand(coder, out), in);
}

TEST(TPackCoder, ChecksumIsTheByteSumPlusTheKeyModulo32Bits) {
  TPackCoder coder;
  const std::string in(1000, '\xFF');
  // Reads the first 21 bytes of a container as a header and returns its Checksum field as unsigned
  // 32 bits.
  auto checksum = [](const std::string& c) {
    std::array<uint8_t, 21> b;
    std::copy(c.begin(), c.begin() + 21, b.begin());
    return static_cast<uint32_t>(TPackHeader::FromBytes(b).Checksum);
  };
  EXPECT_EQ(checksum(Compress(coder, in, TPackMethod::RLE)), 255000u);
  // Worked: the key is -254983, which as 32 bits is 2^32 - 254983. Adding the byte sum 255000
  // gives 2^32 + 17, so the stored value is 17.
  coder.Key = -255000 + 17;  // the sum wraps past 2^32
  const std::string locked = Compress(coder, in, TPackMethod::RLE);
  EXPECT_EQ(checksum(locked), 17u);
  EXPECT_EQ(Expand(coder, locked), in);
}

// Expansion hands back any input that is not a complete container: a header with no body after it,
// text without the magic, and the empty string.
TEST(TPackCoder, ExpandReturnsStoredDataUnchanged) {
  TPackCoder coder;
  const auto magicOnly = Container("LH5", 100, 0, "");  // 21 bytes: too short to be a container
  EXPECT_EQ(Expand(coder, magicOnly), magicOnly);
  const std::string plain = EnglishText(500);
  EXPECT_EQ(Expand(coder, plain), plain);
  EXPECT_EQ(Expand(coder, ""), "");
}

TEST(TPackCoder, NonHeaderHoldsStoredBytesWithoutChecksumTest) {
  TPackCoder coder;
  // The header's checksum argument, 12345, is not the byte sum of "hello". A NON body is still
  // returned without that being compared.
  EXPECT_EQ(Expand(coder, Container("NON", 5, 12345, "hello")), "hello");
}

TEST(TPackCoder, HeaderErrorsCarryTheirTexts) {
  TPackCoder coder;
  // "ZZZ" is no known method, yet the archive-type error is the one reported, so that field is
  // checked before the method. The next case shows that method codes are matched case-sensitively.
  EXPECT_EQ(MessageOf<EInvalidHeaderArchiveType>(coder, Container("ZZZ", 3, 0, "abc", 0, 1)),
            "Expand can't handle caMulti archive type in compressed header");
  EXPECT_EQ(MessageOf<EUnrecognizedCompressionMethod>(coder, Container("lh5", 3, 0, "abc")),
            "Unrecognized compression method: \"lh5\" in header");
}

TEST(TPackCoder, ChangedChecksumIsReported) {
  TPackCoder coder;
  const std::string in = EnglishText(2000);
  for (auto method : {TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5}) {
    std::string c = Compress(coder, in, method);
    // Byte 13 is the low byte of the stored checksum. Flipping one bit there makes it disagree
    // with the sum of the decoded bytes.
    c[13] = static_cast<char>(c[13] ^ 1);
    EXPECT_EQ(MessageOf<EBadChecksum>(coder, c),
              "Bad checksum during expansion -- data may be invalid");
  }
  // With a key set, the same disagreement is reported as EInvalidKey instead of EBadChecksum.
  coder.Key = 0x1234567;
  std::string locked = Compress(coder, in, TPackMethod::LH5);
  locked[13] = static_cast<char>(locked[13] ^ 1);
  EXPECT_EQ(MessageOf<EInvalidKey>(coder, locked), "File locked -- valid key required");
}

TEST(TPackCoder, LockedContainersNeedTheirKey) {
  TPackCoder writer;
  writer.Key = 0x0BADF00D;
  const std::string in = EnglishText(3000);
  for (auto method : {TPackMethod::RLE, TPackMethod::LZH, TPackMethod::LH5}) {
    const std::string locked = Compress(writer, in, method);
    // With a key set, byte 17 of the header holds 2.
    EXPECT_EQ(locked[17], 2);  // Lock
    TPackCoder reader;
    // A reader with no key, or with a key off by one, is refused. Only the writer's exact key
    // expands the container.
    EXPECT_THROW(Expand(reader, locked), EInvalidKey);  // no key: refused before decoding
    reader.Key = 0x0BADF00E;
    EXPECT_THROW(Expand(reader, locked), EInvalidKey);
    reader.Key = writer.Key;
    EXPECT_EQ(Expand(reader, locked), in);
  }
  TPackCoder plain;
  const std::string open = Compress(plain, in, TPackMethod::LH5);
  EXPECT_EQ(Expand(writer, open), in);  // an unlocked container ignores the key
}

// From offset 21, just past the header, each byte of a keyed container is the unkeyed byte XORed
// with the key's bytes taken from lowest to highest and repeating every four. For key 0x44332211
// that gives 0x11, 0x22, 0x33, 0x44, which is what 0x11 * (1 + k % 4) yields. Both containers have
// the same size.
TEST(TPackCoder, LockedBytesAreTheUnlockedOnesXoredWithTheKey) {
  TPackCoder plain;
  TPackCoder keyed;
  keyed.Key = 0x44332211;
  const std::string in = EnglishText(400);
  const std::string a = Compress(plain, in, TPackMethod::LH5);
  const std::string b = Compress(keyed, in, TPackMethod::LH5);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 21; i < a.size(); ++i)
    EXPECT_EQ(a[i] ^ b[i], static_cast<char>(0x11 * (1 + (i - 21) % 4))) << i;
}

TEST(TPackCoder, CompressionPercent) {
  // Packed times 100 divided by original, truncated. For example, 300 * 100 / 1000 = 30.
  EXPECT_EQ(CompressionPercent(300, 1000), 30);
  EXPECT_EQ(CompressionPercent(50000, 200000), 25);
  EXPECT_EQ(CompressionPercent(100001, 100001), 100);

  TPackCoder coder;
  const std::string in = EnglishText(5000);
  const std::string out = Compress(coder, in, TPackMethod::LH5);
  // The coder's own figure uses the same truncating formula on the whole container, header
  // included.
  EXPECT_EQ(coder.CompressedPercent, static_cast<int32_t>(out.size() * 100 / in.size()));
}

TEST(TPackCoder, StreamsAreReadAndWrittenAtTheirPositions) {
  TPackCoder coder;
  const std::string in = EnglishText(1000);
  TMemoryStream source(in);
  TMemoryStream packed(std::string("prefix"));
  // CompressStream writes from the destination's current position. The six prefix bytes survive,
  // and the position ends at the end of the data.
  packed.SetPosition(6);
  coder.CompressStream(packed, source, TPackMethod::LH5);
  EXPECT_EQ(packed.Data().substr(0, 6), "prefix");
  EXPECT_EQ(packed.Position(), packed.Size());

  // ExpandStream reads from the source's current position, just past the prefix, and writes after
  // "head:" in the output.
  packed.SetPosition(6);
  TMemoryStream out(std::string("head:"));
  out.SetPosition(5);
  coder.ExpandStream(out, packed);
  EXPECT_EQ(out.Data(), "head:" + in);
}

// The coders write through the stream's position: inside the bytes, across
// their end, at the end and past it, where the gap reads as zeros.
TEST(TMemoryStream, WritesAtItsPosition) {
  struct Case {
    int64_t At;
    std::string Written, Expected;
  } const cases[] = {
      {1, "XY", "aXYd"}, {3, "XY", "abcXY"}, {4, "XY", "abcdXY"}, {6, "XY", std::string("abcd\0\0XY", 8)},
  };
  // At 1 the write overwrites in place. At 3 it overwrites one byte and extends. At 4 it appends.
  // At 6 it first fills offsets 4 and 5 with zeros. In every case the position ends two past the
  // start.
  for (const Case& c : cases) {
    TMemoryStream stream(std::string("abcd"));
    stream.SetPosition(c.At);
    stream.Write(c.Written.data(), static_cast<int32_t>(c.Written.size()));
    EXPECT_EQ(stream.Data(), c.Expected) << c.At;
    EXPECT_EQ(stream.Position(), c.At + 2) << c.At;
  }
}

TEST(TPackCoder, CustomCoderAndItsCode) {
  TPackCoder coder;
  // The handler receives "CUS" as the code, and the value it writes back becomes header bytes 5 to
  // 7. It must set checksum to the byte sum of the original input and count to the number of bytes
  // it wrote.
  coder.OnCustomCompress = [](TStream& dest, TStream& source, int32_t& checksum, int32_t& count,
                              std::string& code) {
    EXPECT_EQ(code, "CUS");
    code = "XYZ";
    std::string bytes(static_cast<size_t>(source.Size()), '\0');
    source.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    checksum = static_cast<int32_t>(ByteSum(bytes));
    for (auto& c : bytes) c = static_cast<char>(~c);
    dest.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    count = static_cast<int32_t>(bytes.size());
  };
  // OnRecognizeMethod lets expansion accept a code the coder does not know.
  coder.OnRecognizeMethod = [](const std::string& code, bool& accept) { accept = code == "XYZ"; };
  coder.OnCustomExpand = [](TStream& dest, TStream& source, int32_t remaining, int32_t size,
                            const std::string& code, int32_t& checksum) {
    EXPECT_EQ(code, "XYZ");
    // Complementing keeps the length, so the body left after the header equals the original size
    // here.
    EXPECT_EQ(remaining, size);
    std::string bytes(static_cast<size_t>(remaining), '\0');
    source.ReadBuffer(bytes.data(), remaining);
    for (auto& c : bytes) {
      c = static_cast<char>(~c);
      // The handler adds the byte sum of what it restores to checksum; the coder then compares
      // that against the header.
      checksum += static_cast<unsigned char>(c);
    }
    dest.Write(bytes.data(), remaining);
  };
  const std::string in = EnglishText(100);
  const std::string out = Compress(coder, in, TPackMethod::CUS);
  EXPECT_EQ(out.substr(5, 3), "XYZ");
  EXPECT_EQ(Expand(coder, out), in);

  // Without the recognizer, "XYZ" is an unknown method again.
  coder.OnRecognizeMethod = nullptr;
  EXPECT_THROW(Expand(coder, out), EUnrecognizedCompressionMethod);
}

// When the custom coder throws EUnableToCompress, whatever it had written is dropped. The input is
// stored bare at the original position after "keep", and the percentage reads 100.
TEST(TPackCoder, UnableToCompressStoresTheInputInstead) {
  TPackCoder coder;
  coder.OnCustomCompress = [](TStream& dest, TStream&, int32_t&, int32_t&, std::string&) {
    dest.Write("garbage that must not remain behind", 35);
    throw EUnableToCompress();
  };
  const std::string in = EnglishText(30);
  TMemoryStream source(in);
  TMemoryStream dest(std::string("keep"));
  dest.SetPosition(4);
  coder.CompressStream(dest, source, TPackMethod::CUS);
  EXPECT_EQ(dest.Data(), "keep" + in);
  EXPECT_EQ(coder.CompressedPercent, 100);
}

TEST(TPackCoder, ProgressIsReportedAndCanEndTheInput) {
  TPackCoder coder;
  std::vector<int32_t> seen;
  // Called at each 8192-byte refill with the share read so far. For 20000 bytes: 8192 * 100 /
  // 20000 = 40, then 16384 gives 81, then the end gives 100.
  coder.OnProgress = [&seen](int32_t& percent) { seen.push_back(percent); };
  const std::string in = EnglishText(20000);
  const std::string out = Compress(coder, in, TPackMethod::RLE);
  EXPECT_EQ(seen, (std::vector<int32_t>{40, 81, 100}));  // 8192-byte refills of 20000

  // Setting percent to -1 ends the input at the first refill.
  coder.OnProgress = [](int32_t& percent) { percent = -1; };
  std::string cut;
  coder.CompressString(in, TPackMethod::RLE, cut);
  EXPECT_EQ(cut.size(), 21u);  // the coder saw the end at once: header only
}

TEST(TPackCoder, Lh5InputEndedByProgressStillSumsTheWindowsReads) {
  // The handler ends the input at the first refill: the LH5 encoder finds
  // its window empty and writes nothing, but the other places of its first
  // fill still read the refill's bytes, and the checksum holds their sum.
  TPackCoder coder;
  coder.OnProgress = [](int32_t& percent) { percent = -1; };
  const std::string in = EnglishText(20000);
  std::string cut;
  coder.CompressString(in, TPackMethod::LH5, cut);
  // Only the 21-byte header is written, yet its checksum counts the first 8191 input bytes read
  // for the window.
  ASSERT_EQ(cut.size(), 21u);
  std::array<uint8_t, 21> head;
  std::copy(cut.begin(), cut.end(), head.begin());
  EXPECT_EQ(static_cast<uint32_t>(TPackHeader::FromBytes(head).Checksum),
            ByteSum(in.substr(0, 8191)));
}

TEST(TPackCoder, LzhInputEndedByProgressCodesTheBytesBeforeTheEnd) {
  // The handler ends the input at the second refill. The encoder codes the
  // first 8192 bytes as it would a text that ends there, while each of the
  // six items it codes after the end still reads one byte of the refill, and
  // the checksum holds them.
  TPackCoder coder;
  coder.OnProgress = [](int32_t& percent) {
    // The first refill reports 40 and passes; the second reports 81 and ends the input.
    if (percent > 50) percent = -1;
  };
  const std::string in = EnglishText(20000);
  const std::string cut = Compress(coder, in, TPackMethod::LZH);
  TPackCoder plain;
  const std::string before = Compress(plain, in.substr(0, 8192), TPackMethod::LZH);
  ASSERT_GT(cut.size(), TPackHeader::Size);
  // The coded body matches a plain compression of the first 8192 bytes, so the bytes read after
  // the end never reach the stream.
  EXPECT_EQ(cut.substr(TPackHeader::Size), before.substr(TPackHeader::Size));
  std::array<uint8_t, TPackHeader::Size> head;
  std::copy_n(cut.begin(), TPackHeader::Size, head.begin());
  EXPECT_EQ(static_cast<uint32_t>(TPackHeader::FromBytes(head).Checksum),
            ByteSum(in.substr(0, 8192 + 6)));
}

// When ExpandString throws, here on four 0xFF bytes behind an LH5 header that claims 10 bytes, the
// destination string is not written.
TEST(TPackCoder, StringsAreLeftUnchangedWhenAnExceptionPasses) {
  TPackCoder coder;
  std::string dest = "before";
  EXPECT_THROW(coder.ExpandString(Container("LH5", 10, 0, "\xFF\xFF\xFF\xFF"), dest),
               std::runtime_error);
  EXPECT_EQ(dest, "before");
}
