#include "upgrades/price_calculation.h"

#include <cmath>

namespace game {

namespace {
// Truncation toward zero, held at the int range (a float beyond it has no defined conversion).
int SaturateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.f) return 2147483647;
  if (v <= -2147483648.f) return -2147483647 - 1;
  return static_cast<int>(v);
}
}  // namespace

int PriceCalculation::GetMainUpgradePrice(int grade) {
  return SaturateToInt(std::pow(2.f, static_cast<float>(grade)) * static_cast<float>(_baseUpgradePrice));
}

int PriceCalculation::GetSpinPrice(int count) {
  return SaturateToInt(std::pow(10.f, static_cast<float>(count)) * static_cast<float>(_baseSpinPrice));
}

}  // namespace game
