#include "settings/compress/TStream.h"

#include <algorithm>
#include <array>
#include <cstring>

void TStream::CopyFrom(TStream& source, int64_t count) {
  std::array<char, 8192> chunk;
  while (count > 0) {
    const auto want = static_cast<int32_t>(std::min<int64_t>(count, chunk.size()));
    source.ReadBuffer(chunk.data(), want);
    Write(chunk.data(), want);
    count -= want;
  }
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Stream size out of range");
  Bytes.resize(static_cast<size_t>(size));
  Pos = std::min(Pos, size);
}

void TMemoryStream::SetPosition(int64_t position) {
  if (position < 0) throw EStreamError("Stream position out of range");
  Pos = position;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || Pos >= Size()) return 0;
  const auto n = static_cast<int32_t>(std::min<int64_t>(count, Size() - Pos));
  std::memcpy(buffer, Bytes.data() + Pos, static_cast<size_t>(n));
  Pos += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return;
  const auto end = static_cast<size_t>(Pos) + static_cast<size_t>(count);
  if (end > Bytes.size()) Bytes.resize(end);
  std::memcpy(Bytes.data() + Pos, buffer, static_cast<size_t>(count));
  Pos = static_cast<int64_t>(end);
}

void TMemoryStream::Reserve(int64_t size) {
  if (size > 0) Bytes.reserve(static_cast<size_t>(size));
}
