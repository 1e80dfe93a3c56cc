#include "app/sim/cards.h"

#include <algorithm>
#include <cmath>

namespace app::sim {

namespace {
constexpr float kAngled = 0.4f;  // share of an angled bullet's damage that lands where it is aimed
}

float FirePower(const Grades& g) {
  const auto& t = g.taken;
  const float base = static_cast<float>(std::max(g.damageLevel, 1));
  const float damage = std::trunc(base + std::ceil(static_cast<float>(t[0]) * 0.5f * base));
  const float interval = std::max(1.f / static_cast<float>(std::max(g.speedLevel, 0) + 1) *
                                      (1.f - 0.1f * static_cast<float>(t[1])),
                                  1.f / 60.f);
  // Ship bullets: the front ones, the side fan, and up to three hits each once they bounce.
  float ship = static_cast<float>(t[2] + 1) + kAngled * 2.f * static_cast<float>(t[3]);
  if (t[4] > 0) ship *= 1.6f;
  // Two turrets firing twice per volley: one bullet straight up, then pairs of angled ones.
  float turrets = t[5] > 0 ? 2.f * 2.f * (1.f + kAngled * 2.f * static_cast<float>(t[5] - 1)) : 0.f;
  return damage * (ship + turrets) / interval;
}

int BestCard(const std::array<int, 3>& kinds, const Grades& g) {
  int best = 0;
  float bestPower = -1;
  for (int i = 0; i < 3; ++i) {
    int k = kinds[static_cast<size_t>(i)];
    if (k < 0 || k > 5) continue;
    Grades with = g;
    ++with.taken[static_cast<size_t>(k)];
    float p = FirePower(with);
    if (p > bestPower + 1e-4f) {
      bestPower = p;
      best = i;
    }
  }
  return best;
}

}  // namespace app::sim
