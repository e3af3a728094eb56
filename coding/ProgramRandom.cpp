/*
 * One process-wide mt19937, seeded on first use from both clocks XORed together, serves the
 * uniform draws and the reseeding.
 */
#include "coding/ProgramRandom.h"

#include <chrono>
#include <random>

namespace {

std::mt19937& Engine() {
  static std::mt19937 engine(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                 std::chrono::steady_clock::now().time_since_epoch().count()));
  return engine;
}

}  // namespace

std::uint32_t ProgramRandom(std::uint32_t Range) {
  // Range - 1 would wrap to the full 32-bit range for 0, so 0 returns early.
  if (Range == 0) return 0;
  return std::uniform_int_distribution<std::uint32_t>(0, Range - 1)(Engine());
}

void SeedProgramRandom(std::uint32_t Seed) { Engine().seed(Seed); }
