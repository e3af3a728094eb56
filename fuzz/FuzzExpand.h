#pragma once
// Shared body of the expansion fuzz targets: the input becomes a container
// of one method around fuzzed coded bytes, and its expansion must end
// normally or in one of the container's own exceptions.
//
// Input layout: byte 0 bit 0 locks the container (key 0x5A5A5A5A); bytes 1-3
// the uncompressed size; bytes 4-7 the checksum; the rest is the coded stream.
//
// The uncompressed size is cut to its low 17 bits. A tiny stream of zero-bit
// symbols may legitimately expand to any size the header names, and the run
// then spends its time writing bytes that test nothing new; 128 KiB still
// reaches an LH5 block of 65536 symbols followed by another, two rebuilds of
// the adaptive LZHUF code and sixteen turns of every window and buffer.

#include "settings/compress/TPackCoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t MaxFuzzExpanded = (1 << 17) - 1;  // bytes

// Runs expand; the container's own exceptions end it normally, any other
// failure reaches the fuzzer.
template <class Expand>
void Tolerated(Expand&& expand) {
  try {
    expand();
  } catch (const ELZHBadDecodeTable&) {
  } catch (const EBadChecksum&) {
  } catch (const EInvalidKey&) {
  } catch (const EUnrecognizedCompressionMethod&) {
  } catch (const EInvalidHeaderArchiveType&) {
  }
}

// Expands container; the container's own exceptions end it normally, any
// other failure reaches the fuzzer.
inline void ExpandTolerated(TPackCoder& coder, const std::string& container) {
  Tolerated([&] {
    std::string out;
    coder.ExpandString(container, out);
  });
}

// The container of the method named by code around the input's coded bytes
// (the layout above); coder gets the key that a locked one is locked with.
// The input has at least 8 bytes.
inline std::string FuzzContainer(const char* code, const uint8_t* data, size_t size,
                                 TPackCoder& coder) {
  const bool locked = data[0] & 1;
  const int32_t expanded =
      static_cast<int32_t>((data[1] | data[2] << 8 | data[3] << 16) & MaxFuzzExpanded);
  const int32_t checksum = static_cast<int32_t>(data[4] | data[5] << 8 | data[6] << 16 |
                                                static_cast<uint32_t>(data[7]) << 24);

  TPackHeader h;
  std::copy(code, code + 3, h.MethodCode.begin());
  h.UncompressedSize = expanded;
  h.Checksum = checksum;
  h.Lock = locked ? 2 : 0;
  const auto head = h.ToBytes();
  std::string container(head.begin(), head.end());
  container.append(reinterpret_cast<const char*>(data) + 8, size - 8);
  coder.Key = locked ? 0x5A5A5A5A : 0;
  return container;
}

// A memory stream kept for every run of a target, its room made once, that
// refuses to grow past its cap. A fresh string per run, grown to outputs near
// 128 KiB, cost the targets a quarter of their time in the sanitizer's
// mapping and unmapping of large blocks.
class TCappedOutput : public TMemoryStream {
 public:
  // Raised by a write that would pass the cap; it ends the run.
  class EFull {};

  explicit TCappedOutput(int32_t cap) : Cap(cap) { TMemoryStream::Reserve(cap); }

  void Write(const void* buffer, int32_t count) override {
    if (Position() + count > Cap) throw EFull();
    TMemoryStream::Write(buffer, count);
  }
  // The header's size is no hint here: the room is made for the cap.
  void Reserve(int64_t) override {}

  // Empties the stream for the next run; the room stays.
  void Clear() {
    SetSize(0);
    SetPosition(0);
  }

 private:
  int32_t Cap;  // bytes
};

// Expands the container of the method named by code around the input's coded
// bytes (the layout above) into out, emptied first; the container's own
// exceptions and a full out end the run normally.
inline int FuzzExpandInto(TCappedOutput& out, const char* code, const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  out.Clear();
  TPackCoder coder;
  TMemoryStream container(FuzzContainer(code, data, size, coder));
  try {
    Tolerated([&] { coder.ExpandStream(out, container); });
  } catch (const TCappedOutput::EFull&) {
  }
  return 0;
}

inline int FuzzExpand(const char* code, const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  TPackCoder coder;
  ExpandTolerated(coder, FuzzContainer(code, data, size, coder));
  return 0;
}
