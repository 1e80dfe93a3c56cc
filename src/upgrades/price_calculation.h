// Prices of the permanent upgrades and of a spin: powers of 2 and of 10 times a base, computed
// in floats and held at the largest 32-bit value once they outgrow it.
#pragma once

namespace game {

class PriceCalculation {
 public:
  static inline const int _baseUpgradePrice = 500;
  static inline const int _baseSpinPrice = 100;

  // Price of the next level of a permanent upgrade whose current level is `grade`.
  static int GetMainUpgradePrice(int grade);
  static int GetSpinPrice(int count);
};

}  // namespace game
