// One seedable random source for the whole run, so a run repeats from its seed on every
// machine (no standard-library distributions, whose results differ between libraries).
#pragma once

#include <cstdint>

namespace eng {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [0, 1).
  float Value();

 private:
  uint64_t state_ = 0, inc_ = 0;
};

namespace Random {
int Range(int minInclusive, int maxExclusive);
float Value();
}  // namespace Random

}  // namespace eng
