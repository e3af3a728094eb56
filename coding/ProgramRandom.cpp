#include "coding/ProgramRandom.h"

#include <chrono>
#include <random>

std::uint32_t ProgramRandom(std::uint32_t Range) {
  static std::mt19937 engine(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                 std::chrono::steady_clock::now().time_since_epoch().count()));
  if (Range == 0) return 0;
  return std::uniform_int_distribution<std::uint32_t>(0, Range - 1)(engine);
}
