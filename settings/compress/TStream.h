#pragma once
// Seekable byte streams for the compressed container: an abstract stream with
// size, position, read and write, and the in-memory stream that the contact
// list hands to TPackCoder. Kept to what the container needs.

#include "settings/compress/PackExceptions.h"

#include <cstdint>
#include <string>

// A stream read or write that could not be carried out.
class EStreamError : public EPackError {
 public:
  using EPackError::EPackError;
};

class TStream {
 public:
  virtual ~TStream() = default;

  virtual int64_t Size() const = 0;        // bytes
  virtual void SetSize(int64_t size) = 0;  // bytes; the position is kept within it
  virtual int64_t Position() const = 0;    // bytes from the start
  virtual void SetPosition(int64_t position) = 0;
  // Reads up to count bytes at the position; returns how many were read.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // Writes count bytes at the position, growing the stream as needed.
  virtual void Write(const void* buffer, int32_t count) = 0;
  // Makes room for the stream to grow to size bytes without changing its
  // content; a hint that streams without such room may ignore.
  virtual void Reserve(int64_t size) { (void)size; }

  // Copies count bytes from source's position to this stream's position;
  // raises EStreamError when source holds fewer.
  void CopyFrom(TStream& source, int64_t count);
  // Reads exactly count bytes or raises EStreamError.
  void ReadBuffer(void* buffer, int32_t count);
};

// A stream over a byte string held in memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : Bytes(std::move(bytes)) {}

  int64_t Size() const override { return static_cast<int64_t>(Bytes.size()); }
  void SetSize(int64_t size) override;
  int64_t Position() const override { return Pos; }
  void SetPosition(int64_t position) override;
  int32_t Read(void* buffer, int32_t count) override;
  void Write(const void* buffer, int32_t count) override;
  void Reserve(int64_t size) override;

  const std::string& Data() const { return Bytes; }

 private:
  std::string Bytes;
  int64_t Pos = 0;  // bytes
};
