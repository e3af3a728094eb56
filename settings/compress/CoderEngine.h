#pragma once
// The byte engine that every coder of the compressed container runs on: an
// 8192-byte buffered reader over the source and writer over the destination,
// the sums of the bytes that pass (the container's checksum) and the key
// scrambling of locked containers. One engine lives for one coding run;
// RunCoder sets it up, runs the coder of the method and writes what is left.

#include "settings/compress/PackExceptions.h"
#include "settings/compress/TPackHeader.h"
#include "settings/compress/TStream.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// Told after every input refill how much of the input has been read (percent);
// setting it to -1 ends the input there.
using TPackProgressHandler = std::function<void(int32_t& percent)>;

// Raised by a decoder whose stream has ended before the bytes it describes:
// the container reports it as the checksum failure that such a stream causes.
class ECoderInputOverrun : public EPackError {
 public:
  ECoderInputOverrun() : EPackError("coded stream ends too early") {}
};

class TCoderEngine {
 public:
  static constexpr int32_t BufferSize = 8192;  // bytes, both directions

  TCoderEngine(TStream& dest, TStream& source, int32_t inputSize, int32_t key, bool scramble,
               bool unscramble, const TPackProgressHandler& onProgress);

  // The next input byte; 0 with CoderEndOfInput set once the input is used up.
  uint8_t CoderReadByte() {
    if (InPos == InCount && !Refill()) return 0;
    uint8_t b = In[InPos++];
    InputSum += b;
    ++BytesRead;
    if (Unscramble) b = ScrambleByte(b);
    return b;
  }

  // Reads up to n bytes into to, as n calls of CoderReadByte would, and
  // returns how many there were. Fewer than n means the input ended:
  // CoderEndOfInput is set, where the call of CoderReadByte that returned
  // no byte would have left it.
  int32_t CoderReadBytes(uint8_t* to, int32_t n);

  // Reads up to n bytes into to, as calls of CoderReadByte would until the
  // first that leaves CoderEndOfInput set, and returns the bytes before that
  // call. A progress handler that ended the input leaves its refill's bytes
  // to be read with CoderEndOfInput still set: each such call then reads one
  // byte that counts as the end, and coders that read byte by byte stop there.
  int32_t CoderReadUntilEnd(uint8_t* to, int32_t n);

  // True once the input is read to its end and the source has no bytes left:
  // from then on every read finds the end, whatever the progress handler
  // says, and a coder may fill what it still wanted without reading.
  bool CoderInputUsedUp() const { return InPos == InCount && RemainingInput == 0; }

  void CoderWriteByte(uint8_t b) {
    if (OutCount == BufferSize) WriteOutBlock();
    if (Scramble) b = ScrambleByte(b);
    Out[OutCount++] = b;
    OutputSum += b;
    ++OutputCount;
  }

  // Writes n copies of b, as n calls of CoderWriteByte would: the run-length
  // decoder's runs are filled a buffer's stretch at a time.
  void CoderWriteRun(uint8_t b, int32_t n);

  // Writes the bytes still in the output buffer.
  void Flush();

  // Set by every read that found the input used up, cleared by every refill.
  bool CoderEndOfInput = false;

  uint32_t InputSum = 0;    // sum of the bytes read, before unscrambling
  uint32_t OutputSum = 0;   // sum of the bytes written, after scrambling
  int32_t OutputCount = 0;  // bytes written
  int64_t BytesRead = 0;    // input bytes delivered to the coder

 private:
  bool Refill();
  void WriteOutBlock();
  uint8_t ScrambleByte(uint8_t b) {
    b ^= KeyBytes[KeyIndex];
    KeyIndex = (KeyIndex + 1) & 3;
    return b;
  }

  TStream& Dest;
  TStream& Source;
  TPackProgressHandler OnProgress;
  std::vector<uint8_t> In;
  std::vector<uint8_t> Out;
  int32_t InPos = 0;
  int32_t InCount = 0;
  int32_t OutCount = 0;
  int32_t RemainingInput;          // bytes not yet read from the source
  int32_t ReadChunk = BufferSize;  // bytes per refill; only ever shrinks
  int32_t Consumed = 0;            // bytes read from the source so far
  bool Scramble;
  bool Unscramble;
  uint8_t KeyBytes[4];
  int KeyIndex = 0;
};

struct TCoderResult {
  int32_t Count;      // bytes written to the destination
  uint32_t Checksum;  // sum of the uncompressed bytes
};

// Compresses or expands inputSize bytes of source into dest with method 1, 2
// or 4. uncompressedSize bounds the LZH and LH5 decoders; unscrambleAllowed
// says whether a locked container may be unscrambled with key.
TCoderResult RunCoder(bool compressing, TPackMethod method, TStream& dest, TStream& source,
                      int32_t inputSize, int32_t uncompressedSize, int32_t key,
                      bool unscrambleAllowed, const TPackProgressHandler& onProgress);

// Part as a percentage of Whole, in 32-bit integer arithmetic; for large
// wholes the divisor is scaled first so that the product cannot overflow.
int32_t CompressionPercent(int32_t part, int32_t whole);
