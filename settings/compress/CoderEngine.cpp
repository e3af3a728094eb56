/*
 * Carries out the engine's buffered reads and writes and runs one coding pass. Each refill takes
 * up to 8192 bytes, never past inputSize, reports progress and yields the thread; output reaches
 * the destination when its buffer fills and at the last Flush.
 */
#include "settings/compress/CoderEngine.h"

#include "settings/compress/Lh5Decoder.h"
#include "settings/compress/Lh5Encoder.h"
#include "settings/compress/LzhCoder.h"
#include "settings/compress/RleCoder.h"

#include <algorithm>
#include <cstring>
#include <thread>

TCoderEngine::TCoderEngine(TStream& dest, TStream& source, int32_t inputSize, int32_t key,
                           bool scramble, bool unscramble, const TPackProgressHandler& onProgress)
    : Dest(dest),
      Source(source),
      OnProgress(onProgress),
      In(BufferSize),
      Out(BufferSize),
      RemainingInput(std::max(inputSize, 0)),
      Scramble(scramble && key != 0),
      Unscramble(unscramble && key != 0) {
  // Key bytes are stored low byte first, so ScrambleByte XORs stream byte i with byte i % 4 of the
  // key.
  const auto k = static_cast<uint32_t>(key);
  for (int i = 0; i < 4; ++i) KeyBytes[i] = static_cast<uint8_t>(k >> (8 * i));
}

bool TCoderEngine::Refill() {
  // Set before any early return so every failed refill leaves the end marked; only a refill that
  // delivers bytes clears it.
  CoderEndOfInput = true;
  if (RemainingInput == 0) return false;
  // Shrinking the chunk to what is left keeps the source from being asked for bytes past
  // inputSize.
  ReadChunk = std::min(ReadChunk, RemainingInput);
  const int32_t n = Source.Read(In.data(), ReadChunk);
  InPos = 0;
  InCount = std::max(n, 0);
  if (InCount == 0) return false;
  RemainingInput -= InCount;
  if (OnProgress) {
    Consumed += InCount;
    // Example: 8192 bytes read with 8192 left gives CompressionPercent(8192, 16384) = 50.
    int32_t percent = CompressionPercent(Consumed, Consumed + RemainingInput);
    OnProgress(percent);
    if (percent == -1) return false;
  }
  std::this_thread::yield();
  CoderEndOfInput = false;
  return true;
}

int32_t TCoderEngine::CoderReadBytes(uint8_t* to, int32_t n) {
  int32_t done = 0;
  while (done < n) {
    if (InPos == InCount && !Refill()) break;
    const int32_t k = std::min(n - done, InCount - InPos);
    const uint8_t* from = In.data() + InPos;
    std::memcpy(to + done, from, static_cast<size_t>(k));
    for (int32_t i = 0; i < k; ++i) InputSum += from[i];
    if (Unscramble)
      for (int32_t i = 0; i < k; ++i) to[done + i] = ScrambleByte(to[done + i]);
    InPos += k;
    BytesRead += k;
    done += k;
  }
  return done;
}

int32_t TCoderEngine::CoderReadUntilEnd(uint8_t* to, int32_t n) {
  if (!CoderEndOfInput) return CoderReadBytes(to, n);
  int32_t done = 0;
  while (done < n) {
    const uint8_t b = CoderReadByte();
    if (CoderEndOfInput) break;
    to[done++] = b;
  }
  return done;
}

void TCoderEngine::CoderWriteRun(uint8_t b, int32_t n) {
  // Scrambled bytes depend on the key position, so a scrambled run cannot be filled with memset.
  if (Scramble) {
    for (int32_t i = 0; i < n; ++i) CoderWriteByte(b);
    return;
  }
  while (n > 0) {
    if (OutCount == BufferSize) WriteOutBlock();
    const int32_t k = std::min(n, BufferSize - OutCount);
    std::memset(Out.data() + OutCount, b, static_cast<size_t>(k));
    OutCount += k;
    OutputCount += k;
    // Adding b times k at once equals k single additions, both wrapping modulo 2^32.
    OutputSum += static_cast<uint32_t>(b) * static_cast<uint32_t>(k);
    n -= k;
  }
}

void TCoderEngine::WriteOutBlock() {
  std::this_thread::yield();
  Dest.Write(Out.data(), OutCount);
  OutCount = 0;
}

void TCoderEngine::Flush() {
  Dest.Write(Out.data(), OutCount);
  OutCount = 0;
}

TCoderResult RunCoder(bool compressing, TPackMethod method, TStream& dest, TStream& source,
                      int32_t inputSize, int32_t uncompressedSize, int32_t key,
                      bool unscrambleAllowed, const TPackProgressHandler& onProgress) {
  // Scrambling applies only when compressing, unscrambling only when expanding with permission.
  TCoderEngine engine(dest, source, inputSize, key, compressing, !compressing && unscrambleAllowed,
                      onProgress);
  switch (method) {
    case TPackMethod::RLE:
      compressing ? RleEncode(engine) : RleDecode(engine);
      break;
    case TPackMethod::LZH:
      compressing ? LzhEncode(engine) : LzhDecode(engine, uncompressedSize);
      break;
    case TPackMethod::LH5:
      compressing ? Lh5Encode(engine) : Lh5Decode(engine, uncompressedSize);
      break;
    // An unknown method runs no coder, giving a count and sum of 0.
    default:
      break;
  }
  engine.Flush();
  return {engine.OutputCount, compressing ? engine.InputSum : engine.OutputSum};
}

int32_t CompressionPercent(int32_t part, int32_t whole) {
  // Example: whole 200000 divides by 2000, so part 100000 gives 50.
  if (whole > 100000) return part / (whole / 100);
  if (whole == 0) return 0;  // an empty whole has no share to give; the container never asks
  // Example: part 3 of whole 8 gives 300 / 8 = 37, the remainder dropped.
  return static_cast<int32_t>(static_cast<uint32_t>(part) * 100u) / whole;
}
