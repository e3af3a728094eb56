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
  const auto at = static_cast<size_t>(Pos);
  const auto n = static_cast<size_t>(count);
  // Bytes past the end are appended, not zeroed first and then overwritten:
  // the coders write their output this way, a block at a time. A gap left
  // by a position past the end reads as zeros.
  if (at > Bytes.size()) Bytes.resize(at);
  const size_t inside = std::min(n, Bytes.size() - at);
  std::memcpy(Bytes.data() + at, buffer, inside);
  Bytes.append(static_cast<const char*>(buffer) + inside, n - inside);
  Pos = static_cast<int64_t>(at + n);
}

void TMemoryStream::Reserve(int64_t size) {
  if (size > 0) Bytes.reserve(static_cast<size_t>(size));
}
