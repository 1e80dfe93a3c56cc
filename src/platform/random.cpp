/*
 * Advances one 64-bit state per draw and scrambles the old value into 32 bits, which Range and
 * Value reduce; results therefore depend on the order of calls.
 */
#include "platform/random.h"

namespace eng {

// PCG32 (XSH RR): small, fast and identical on every platform.
void RandomSource::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  Next();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  Next();
}

uint32_t RandomSource::Next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // With rot 0 the left shift would be 32, which is undefined; the mask makes it 0.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  // A span of 10 gives limit 4294967290, a multiple of 10.
  uint32_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

// 24 bits fit a float exactly, so the result never rounds up to 1.
float RandomSource::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24); }

}  // namespace eng
