#pragma once
// The one pseudo-random generator of a program: a 32-bit linear congruential generator.

#include <cstdint>

// The generator's state; Randomize sets it from the time of day.
extern uint32_t RandSeed;
// Seeds the generator from the time of day.
void Randomize();
// The time-of-day reading (milliseconds since midnight) that Randomize seeds from; tests replace it
// to make a run repeatable.
extern uint32_t (*RandomizeClock)();
// A uniform integer from 0 to n - 1 (0 when n <= 0).
[[nodiscard]] int32_t Random(int32_t n);
