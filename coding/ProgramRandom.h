#pragma once

// The program's one pseudo-random source, seeded from the clock when it is
// first used. It supplies the filler bytes behind a Reed-Solomon block and the
// random fields of a frame; nothing secret is drawn from it.

#include <cstdint>

// A number from 0 to Range - 1 (0 when Range is 0).
std::uint32_t ProgramRandom(std::uint32_t Range);

// Restarts the sequence from Seed, so that a test can build the same frames
// again (the filler bytes included); the program itself never calls it.
void SeedProgramRandom(std::uint32_t Seed);
