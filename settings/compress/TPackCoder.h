#pragma once
// TPackCoder turns a byte string into a self-describing compressed container
// (a 21-byte TPackHeader and the coded bytes) and back. Inputs under 21 bytes,
// and inputs for which no coding is asked, are stored as they are, without a
// header. The contact list keeps its file's listing in such a container,
// written with the LH5 method; expansion accepts every method.
//
// A key, when set, locks what is written: the checksum includes it and the
// coded bytes are XORed with its four bytes.

#include "settings/compress/CoderEngine.h"
#include "settings/compress/PackExceptions.h"
#include "settings/compress/TPackHeader.h"
#include "settings/compress/TStream.h"

#include <cstdint>
#include <functional>
#include <string>

class TPackCoder {
 public:
  // Coder of method 3 when compressing. checksum and codedCount enter as 0;
  // code enters as "CUS" and may be replaced by another three-byte code.
  using TCustomCompress = std::function<void(TStream& dest, TStream& source, int32_t& checksum,
                                             int32_t& codedCount, std::string& code)>;
  // Coder of method 3 when expanding; checksum enters as 0 and must leave
  // as the sum of the bytes written.
  using TCustomExpand =
      std::function<void(TStream& dest, TStream& source, int32_t remaining,
                         int32_t uncompressedSize, const std::string& code, int32_t& checksum)>;
  // Asked whether an unknown header code belongs to the custom coder.
  using TRecognizeMethod = std::function<void(const std::string& code, bool& accept)>;

  int32_t Key = 0;                // key of locked containers; 0 leaves them unlocked
  int32_t CompressedPercent = 0;  // container size as a percentage of the input, last compression
  int32_t ElapsedMs = 0;          // duration of the last coding run (ms)
  TCustomCompress OnCustomCompress;
  TCustomExpand OnCustomExpand;
  TRecognizeMethod OnRecognizeMethod;
  TPackProgressHandler OnProgress;

  // dest receives the container of source's bytes; left unchanged when an
  // exception passes.
  void CompressString(const std::string& source, TPackMethod method, std::string& dest);
  // dest receives the bytes of the container or stored data in source; left
  // unchanged when an exception passes.
  void ExpandString(const std::string& source, std::string& dest);

  // Writes the container of all of source (which must stand at its start)
  // at dest's position.
  void CompressStream(TStream& dest, TStream& source, TPackMethod method);
  // Reads a container or stored data from source's position to its end and
  // writes the uncompressed bytes at dest's position.
  void ExpandStream(TStream& dest, TStream& source);

 private:
  TPackHeader FillHeader(TPackMethod method, int32_t uncompressedSize) const;
  int32_t DoCompress(TStream& dest, TStream& source, TPackMethod method, std::string& code,
                     int32_t& checksum);
  void DoExpand(TStream& dest, TStream& source, int32_t remaining, int32_t uncompressedSize,
                int32_t checksum, TPackMethod method, const std::string& code, int32_t lock);
  TPackMethod MethodFromCode(const std::string& code) const;
};
