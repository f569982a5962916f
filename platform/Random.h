#pragma once
// The one pseudo-random generator of a program: a 32-bit linear congruential generator.

#include <cstdint>

// The generator's state; Randomize sets it from the time of day.
extern uint32_t RandSeed;
// Seeds the generator from the time of day.
void Randomize();
// A uniform integer from 0 to n - 1 (0 when n <= 0).
[[nodiscard]] int32_t Random(int32_t n);
