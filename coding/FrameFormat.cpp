#include "coding/FrameFormat.h"

#include "coding/Crc32.h"
#include "shared/ModemConst.h"

#include <cmath>
#include <cstdio>

std::string VoxLeadIn(std::uint8_t Protocol) {
  return std::string(Protocol == ProtocolV21 ? 279 : 93, 'F');
}

std::string FrameCrc(std::string_view Text) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%010u#", static_cast<unsigned>(Crc32(Text)));
  return digits;
}

bool CheckFrameCrc(std::string_view Text, std::string& Inner) {
  const auto hash = Text.find('#');
  if (hash == std::string_view::npos) return false;
  const std::string_view rest = Text.substr(hash + 1);
  if (FrameCrc(rest) != Text.substr(0, hash + 1)) return false;
  Inner.assign(rest);
  return true;
}

std::int64_t KeyTimeNumber(double UtcNow) {
  // The product is taken in extended precision, where it is exact: a product
  // rounded to double can land on a false half (a day count a hair above or
  // below k + 0.5 units) and go to the wrong neighbour. nearbyintl rounds
  // true halves to even under the default rounding mode.
  return static_cast<std::int64_t>(std::nearbyintl(static_cast<long double>(UtcNow) * 1000.0L));
}

std::string SyncKeyWord(std::string_view SyncWord, std::int64_t TimeNumber) {
  return std::string(SyncWord) + std::to_string(TimeNumber);
}
