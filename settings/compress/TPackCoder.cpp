/*
 * Packs and unpacks the container. CompressStream writes a placeholder header, lets DoCompress run
 * the chosen coder, then seeks back to rewrite the header with the final method code and checksum.
 * ExpandStream reads and checks a header, picks the method from its code, and lets DoExpand run
 * the coder and compare the byte sum with the header's checksum. Input without a header takes the
 * stored path in both directions. Key, the handlers and the result fields CompressedPercent and
 * ElapsedMs are state that every run reads or sets.
 */
#include "settings/compress/TPackCoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

namespace {

// Memory reserved ahead for an expansion is capped: the header's size is not
// to be trusted before the stream has proved it, and the stream grows anyway.
constexpr int32_t MaxReserve = 16 << 20;  // bytes

// Starts timing when constructed; ElapsedMs reports the milliseconds since then on a monotonic
// clock, so changes to the wall clock do not skew it.
class TStopwatch {
 public:
  int32_t ElapsedMs() const {
    const auto d = std::chrono::steady_clock::now() - Start;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  }

 private:
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

// Enum values above LH5 (4) can only come from a cast; they are rejected here, before they would
// index PackMethodCodes.
void CheckMethod(TPackMethod method) {
  if (static_cast<uint8_t>(method) > static_cast<uint8_t>(TPackMethod::LH5))
    throw std::invalid_argument("TPackCoder: method number out of range");
}

// Reinterprets a 32-bit sum, taken mod 2^32, as the header's signed field: 0xFFFFFFF0, for
// example, becomes -16.
int32_t Wrap32(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

// The result is built in a fresh stream and assigned only at the end, so dest is left untouched
// when a coder throws.
void TPackCoder::CompressString(const std::string& source, TPackMethod method, std::string& dest) {
  TMemoryStream input(source);
  TMemoryStream result;
  CompressStream(result, input, method);
  dest = result.Data();
}

void TPackCoder::ExpandString(const std::string& source, std::string& dest) {
  TMemoryStream input(source);
  TMemoryStream result;
  ExpandStream(result, input);
  dest = result.Data();
}

void TPackCoder::CompressStream(TStream& dest, TStream& source, TPackMethod method) {
  CheckMethod(method);
  CompressedPercent = 100;
  // Without a custom handler, or with fewer input bytes than a header holds, the input is stored
  // without a header.
  if (method == TPackMethod::CUS && !OnCustomCompress) method = TPackMethod::NON;
  if (source.Size() < TPackHeader::Size) method = TPackMethod::NON;

  const int64_t start = dest.Position();
  TPackHeader header;
  // The header goes out first as a placeholder so that the coded bytes land after it; its code and
  // checksum are known only after coding.
  if (method != TPackMethod::NON) {
    header = FillHeader(method, static_cast<int32_t>(source.Size()));
    const auto bytes = header.ToBytes();
    dest.Write(bytes.data(), TPackHeader::Size);
  }

  std::string code = PackMethodCodes[static_cast<uint8_t>(method)];
  int32_t checksum = 0;
  int32_t coded = 0;
  try {
    coded = DoCompress(dest, source, method, code, checksum);
  } catch (const EUnableToCompress&) {
    source.SetPosition(0);
    dest.SetPosition(start);
    dest.CopyFrom(source, source.Size());
    dest.SetSize(dest.Position());
    method = TPackMethod::NON;
  }
  if (method == TPackMethod::NON) return;

  // The header counts toward the percentage: 379 coded bytes of a 1000-byte input are measured as
  // 400 bytes against 1000.
  if (header.UncompressedSize > 0)
    CompressedPercent = CompressionPercent(coded + TPackHeader::Size, header.UncompressedSize);
  // The custom coder may have replaced code, and only a three-byte code fits the header's field.
  if (code.size() != header.MethodCode.size())
    throw std::invalid_argument("TPackCoder: a method code has three bytes");
  std::copy(code.begin(), code.end(), header.MethodCode.begin());
  header.Checksum = checksum;
  // The header is rewritten in place, and dest is then left standing after the coded bytes.
  const int64_t end = dest.Position();
  dest.SetPosition(start);
  const auto bytes = header.ToBytes();
  dest.Write(bytes.data(), TPackHeader::Size);
  dest.SetPosition(end);
}

TPackHeader TPackCoder::FillHeader(TPackMethod method, int32_t uncompressedSize) const {
  TPackHeader h;
  const char* code = PackMethodCodes[static_cast<uint8_t>(method)];
  std::copy(code, code + 3, h.MethodCode.begin());
  h.UncompressedSize = uncompressedSize;
  h.ArchiveType = 0;
  h.Checksum = 0;
  // Any nonzero key marks the container as scrambled (lock 2).
  h.Lock = Key != 0 ? 2 : 0;
  return h;
}

int32_t TPackCoder::DoCompress(TStream& dest, TStream& source, TPackMethod method,
                               std::string& code, int32_t& checksum) {
  const TStopwatch watch;
  checksum = 0;
  int32_t count = 0;
  switch (method) {
    case TPackMethod::NON:
      count = static_cast<int32_t>(source.Size());
      dest.CopyFrom(source, count);
      break;
    case TPackMethod::RLE:
    case TPackMethod::LZH:
    case TPackMethod::LH5: {
      const auto run = RunCoder(true, method, dest, source, static_cast<int32_t>(source.Size()), 0,
                                Key, false, OnProgress);
      count = run.Count;
      checksum = Wrap32(run.Checksum);
      break;
    }
    case TPackMethod::CUS:
      if (OnCustomCompress) OnCustomCompress(dest, source, checksum, count, code);
      break;
  }
  // For every method, the key is added to the coder's byte sum mod 2^32, so an unlocked container
  // (Key 0) holds the plain sum.
  checksum = Wrap32(static_cast<uint32_t>(checksum) + static_cast<uint32_t>(Key));
  ElapsedMs = watch.ElapsedMs();
  return count;
}

void TPackCoder::ExpandStream(TStream& dest, TStream& source) {
  const int64_t start = source.Position();
  auto remaining = static_cast<int32_t>(source.Size() - start);
  TPackMethod method = TPackMethod::NON;
  TPackHeader header;
  header.Checksum = 0;
  // A header is looked for only when more bytes than a header's worth remain. A source without the
  // magic is rewound and expanded as stored data, so remaining still counts all of its bytes.
  if (remaining > TPackHeader::Size) {
    std::array<uint8_t, TPackHeader::Size> bytes;
    source.ReadBuffer(bytes.data(), TPackHeader::Size);
    const auto read = TPackHeader::FromBytes(bytes);
    if (read.HasMagic()) {
      if (read.ArchiveType != 0) throw EInvalidHeaderArchiveType();
      method = MethodFromCode(read.Code());
      header = read;
      remaining -= TPackHeader::Size;
      // The reservation is clamped to 0..MaxReserve, so a negative or huge size in the header
      // cannot force a large allocation.
      dest.Reserve(dest.Position() + std::clamp(header.UncompressedSize, 0, MaxReserve));
    } else {
      source.SetPosition(start);
    }
  }
  DoExpand(dest, source, remaining, header.UncompressedSize, header.Checksum, method, header.Code(),
           header.Lock);
}

TPackMethod TPackCoder::MethodFromCode(const std::string& code) const {
  for (size_t i = 0; i < PackMethodCodes.size(); ++i)
    if (code == PackMethodCodes[i]) return static_cast<TPackMethod>(i);
  // Codes outside the built-in table are passed to OnRecognizeMethod; the header is refused when
  // that handler is missing or does not accept the code.
  bool accept = false;
  if (OnRecognizeMethod) OnRecognizeMethod(code, accept);
  if (accept) return TPackMethod::CUS;
  throw EUnrecognizedCompressionMethod(code);
}

void TPackCoder::DoExpand(TStream& dest, TStream& source, int32_t remaining,
                          int32_t uncompressedSize, int32_t checksum, TPackMethod method,
                          const std::string& code, int32_t lock) {
  // A locked container needs a key, and this is checked before any byte is written.
  if (method != TPackMethod::NON && lock > 0 && Key == 0) throw EInvalidKey();

  const TStopwatch watch;
  uint32_t sum = 0;
  bool overrun = false;
  switch (method) {
    case TPackMethod::NON:
      if (remaining > 0) dest.CopyFrom(source, remaining);
      break;
    case TPackMethod::RLE:
    case TPackMethod::LZH:
    case TPackMethod::LH5:
      // Only a lock value of 2 has RunCoder descramble with the key.
      try {
        sum = RunCoder(false, method, dest, source, remaining, uncompressedSize, Key, lock == 2,
                       OnProgress)
                  .Checksum;
      } catch (const ELZHBadDecodeTable&) {
        // For a locked container, a decode table that does not form a code is reported as a wrong
        // key, since bytes descrambled with a wrong key can yield such a table.
        if (lock > 0) throw EInvalidKey();
        throw;
      } catch (const ECoderInputOverrun&) {
        // An input overrun is not rethrown here; it is reported below as a checksum failure.
        overrun = true;
      }
      break;
    case TPackMethod::CUS:
      if (OnCustomExpand) {
        int32_t custom = 0;
        OnCustomExpand(dest, source, remaining, uncompressedSize, code, custom);
        sum = static_cast<uint32_t>(custom);
      }
      break;
  }
  ElapsedMs = watch.ElapsedMs();

  // Stored data carries no checksum to test.
  if (method == TPackMethod::NON) return;
  const auto expected = static_cast<uint32_t>(checksum);
  // A stream that ran out before its end fails the test as its wrong sum would.
  if (!overrun && sum == expected) return;
  // A locked container passes when the sum matches either as it is or with the key added; any
  // other mismatch, or an overrun, is reported as a wrong key.
  if (lock > 0) {
    if (!overrun && sum + static_cast<uint32_t>(Key) == expected) return;
    throw EInvalidKey();
  }
  throw EBadChecksum();
}
