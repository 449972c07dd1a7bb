// The platform's pseudo-random generator: a 32-bit linear congruential generator whose seed is
// 0 when the process starts, so an unseeded program draws the same sequence at every start.
#pragma once

#include <cstdint>

namespace platform {

// The generator's state; tests and Randomize set it.
extern std::uint32_t RandSeed;

// Advances the seed (seed * 134775813 + 1, modulo 2^32) and returns the upper 32 bits of the
// 64-bit product seed * range: an integer from 0 to range - 1 (0 for a range of 0).
int Random(int range);
// Advances the seed and returns seed / 2^32, a value in [0, 1).
double Random();
// Seeds the generator from the clock.
void Randomize();

}  // namespace platform
