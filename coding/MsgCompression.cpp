/*
 * Reads and writes the signed 4-byte header H of a compressed form and acts on its sign.
 * G_GetInflatedLength returns |H|. G_Inflate either copies a raw payload or hands a coded one to
 * InflateBlocks. G_Deflate tries DeflatePayload and falls back to the raw form when that returns a
 * negative length.
 */
#include "coding/MsgCompression.h"

#include <climits>
#include <cstring>
#include <vector>

#include "coding/MsgBinary.h"
#include "coding/MsgConsts.h"
#include "coding/MsgDeflate.h"
#include "coding/MsgInflate.h"

namespace {

// H of a form that is known to hold at least its header.
int ReadHeader(const void* Source, int SourceSize) {
  if (SourceSize < DeflatedHeaderSize) RaiseCodecError(MsgConsts::ReadBeyondStream);
  const auto h = std::int32_t(MsgBinary::Load32(static_cast<const std::uint8_t*>(Source)));
  // Rejected because -h would overflow int, and the raw branch negates h.
  if (h == INT32_MIN) RaiseCodecError(MsgConsts::InvalidLength);
  return h;
}

void WriteHeader(void* Dest, int h) {
  MsgBinary::Store32(static_cast<std::uint8_t*>(Dest), std::uint32_t(h));
}

}  // namespace

int G_GetInflatedLength(const void* Source, int SourceSize) {
  if (Source == nullptr)
    RaiseNilParameter(MsgConsts::NilParameter, "SourceBytes", "G_GetInflatedLength");
  const int h = ReadHeader(Source, SourceSize);
  return h < 0 ? -h : h;
}

int G_Inflate(const void* Source, int SourceSize, void* Dest) {
  if (Source == nullptr) RaiseNilParameter(MsgConsts::NilParameter, "SourceBytes", "G_Inflate");
  const int h = ReadHeader(Source, SourceSize);
  // H = 0 yields 0 and reads no payload, and so does an absent Dest, which yields |H|.
  if (h == 0 || Dest == nullptr) return h < 0 ? -h : h;
  const auto* payload = static_cast<const std::uint8_t*>(Source) + DeflatedHeaderSize;
  const int payloadSize = SourceSize - DeflatedHeaderSize;
  if (h < 0) {
    if (payloadSize < -h) RaiseCodecError(MsgConsts::RawPastStream);
    std::memcpy(Dest, payload, std::size_t(-h));
    return -h;
  }
  InflateBlocks(payload, std::size_t(payloadSize), static_cast<std::uint8_t*>(Dest), h);
  return h;
}

int G_Deflate(const void* Source, int SourceLength, void* Dest, CompressionMode Mode) {
  if (Mode > MessageCompressionMode) RaiseCodecError(MsgConsts::InvalidMode);
  // The upper bound keeps SourceLength + 4, the largest form, within int.
  if (SourceLength < 0 || SourceLength > INT_MAX - DeflatedHeaderSize)
    RaiseCodecError(MsgConsts::InvalidLength);
  // Empty text is the header alone with H = 0, so Source may be null here.
  if (SourceLength == 0) {
    if (Dest != nullptr) WriteHeader(Dest, 0);
    return DeflatedHeaderSize;
  }
  if (Source == nullptr) RaiseNilParameter(MsgConsts::NilParameter, "SourceBytes", "G_Deflate");
  // Mode 0 and inputs under 4 bytes go straight to the raw form.
  if (Mode != 0 && SourceLength >= 4) {
    std::vector<std::uint8_t> scratch;
    // With no Dest the coded length is only known by coding, so the payload goes to a scratch form
    // that is then dropped.
    if (Dest == nullptr) scratch.resize(std::size_t(SourceLength) + DeflatedHeaderSize);
    auto* form = Dest != nullptr ? static_cast<std::uint8_t*>(Dest) : scratch.data();
    const int payload = DeflatePayload(static_cast<const std::uint8_t*>(Source), SourceLength,
                                       form + DeflatedHeaderSize, Mode);
    // A negative payload means the coded stream would outgrow the source.
    if (payload >= 0) {
      WriteHeader(form, SourceLength);
      return DeflatedHeaderSize + payload;
    }
  }
  if (Dest != nullptr) {
    // Raw form: 10 source bytes give H = -10 and a 14-byte form.
    WriteHeader(Dest, -SourceLength);
    std::memcpy(static_cast<std::uint8_t*>(Dest) + DeflatedHeaderSize, Source,
                std::size_t(SourceLength));
  }
  return SourceLength + DeflatedHeaderSize;
}
