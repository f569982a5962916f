/*
 * Seeds a 32-bit linear congruential state from a replaceable clock and scales each step into a
 * range.
 */
#include "platform/Random.h"

#include <sys/time.h>

uint32_t RandSeed = 0;

namespace {
uint32_t MillisecondsSinceMidnight() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return uint32_t(tv.tv_sec % 86400) * 1000u + uint32_t(tv.tv_usec / 1000);
}
}  // namespace

uint32_t (*RandomizeClock)() = MillisecondsSinceMidnight;

void Randomize() { RandSeed = RandomizeClock(); }

int32_t Random(int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  // High half of seed times n: seed 2^31 with n 10 gives 5.
  return int32_t((uint64_t(RandSeed) * uint64_t(uint32_t(n))) >> 32);
}
