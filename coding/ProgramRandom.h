#pragma once

// The program's one pseudo-random source, seeded from the clock when it is
// first used. It supplies the filler bytes behind a Reed-Solomon block and the
// random fields of a frame; nothing secret is drawn from it.

#include <cstdint>

// A number from 0 to Range - 1 (0 when Range is 0).
std::uint32_t ProgramRandom(std::uint32_t Range);
