#include "app/sim/pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace app::sim {

namespace {
constexpr float kNoArrival = 1e6f;
// Room kept between the ship and a cube beside it: the ship never stands exactly where it aims.
constexpr float kClearance = 0.02f;
// Seconds to spare below which a place counts as one the ship would have to dodge out of.
constexpr float kHoldSlack = 0.5f, kHoldPenalty = 3.f;

float ArrivalOrNever(const Field& f, const FieldCube& c) {
  float gap = (c.pos.y - c.half.y) - (f.ship.y + f.shipHalf.y);
  if (gap <= 0) return 0;
  return c.vy < -1e-3f ? gap / -c.vy : kNoArrival;
}
}  // namespace

float Pilot::Slack(const Field& f, float x) const {
  std::vector<const FieldCube*> order;
  for (const FieldCube& c : f.cubes) order.push_back(&c);
  SortByBottom(order);
  return Slack(f, order, x);
}

void Pilot::SortByBottom(std::vector<const FieldCube*>& cubes) {
  std::stable_sort(cubes.begin(), cubes.end(), [](const FieldCube* a, const FieldCube* b) {
    return a->pos.y - a->half.y < b->pos.y - b->half.y;
  });
}

float Pilot::Slack(const Field& f, const std::vector<const FieldCube*>& byBottom, float x) const {
  float slack = kNoArrival, shooting = 0;
  const float dps = std::max(f.dps, 0.1f);
  for (const FieldCube* c : byBottom) {
    if (c->pos.y + c->half.y < f.ship.y - f.shipHalf.y) continue;  // already past
    if (std::fabs(c->pos.x - x) >= c->half.x + f.shipHalf.x + kClearance) continue;
    if (c->pos.y < f.ship.y) continue;  // beside or below: it cannot come down on the ship
    float arrival = ArrivalOrNever(f, *c);
    if (std::fabs(c->pos.x - x) < c->half.x * 0.9f) {
      // In the line of fire: everything lower in the line is shot first.
      shooting += static_cast<float>(std::max(c->lifes, 0)) / dps;
      slack = std::min(slack, arrival - shooting);
    } else {
      slack = std::min(slack, arrival - kSafe * 2);  // cannot be shot from here: only time helps
    }
  }
  return slack;
}

float Pilot::ChooseByShooting(const Field& f) const {
  float lo = std::min(f.left, f.right), hi = std::max(f.left, f.right);
  // Cubes at the ship's height wall off everything behind them.
  for (const FieldCube& c : f.cubes) {
    bool level = c.pos.y - c.half.y < f.ship.y + f.shipHalf.y && c.pos.y + c.half.y > f.ship.y - f.shipHalf.y;
    if (!level) continue;
    float edge = c.half.x + f.shipHalf.x;
    if (c.pos.x < f.ship.x)
      lo = std::max(lo, std::min(c.pos.x + edge, f.ship.x));
    else
      hi = std::min(hi, std::max(c.pos.x - edge, f.ship.x));
  }
  std::vector<const FieldCube*> order;
  for (const FieldCube& c : f.cubes) order.push_back(&c);
  SortByBottom(order);

  // Places to weigh: an even spread, where the ship is, under each cube near enough to matter
  // and just clear of either side of it (the gaps between cubes are narrow).
  std::vector<float> xs;
  for (int i = 0; i < kPlaces; ++i) xs.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(kPlaces - 1));
  const float here = std::clamp(f.ship.x, lo, hi);
  xs.push_back(here);
  for (const FieldCube& c : f.cubes) {
    if (c.pos.y < f.ship.y || c.pos.y > f.ship.y + 14) continue;
    float clear = c.half.x + f.shipHalf.x + kClearance * 1.5f;
    for (float x : {c.pos.x, c.pos.x - clear, c.pos.x + clear})
      if (x >= lo && x <= hi) xs.push_back(x);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

  const size_t n = xs.size();
  std::vector<float> slack(n), urgency(n);
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    slack[i] = Slack(f, order, xs[i]);
    if (xs[i] == here) at = i;
    // How soon the lowest cube in this line comes down: the sooner, the more it is worth shooting.
    urgency[i] = 0;
    for (const FieldCube* c : order)
      if (c->pos.y > f.ship.y && std::fabs(c->pos.x - xs[i]) < c->half.x * 0.9f) {
        urgency[i] = 1.f + 10.f / (1.f + std::min(ArrivalOrNever(f, *c), 100.f));
        break;
      }
  }
  float bestX = here, bestScore = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < n; ++i) {
    // The way there must not run under a cube that is about to land.
    float s = slack[i];
    for (size_t j = std::min(i, at); j <= std::max(i, at); ++j) s = std::min(s, slack[j] + kSafe - 0.3f);
    float score = s < kSafe ? s - 1000 : urgency[i] - 0.05f * std::fabs(xs[i] - f.ship.x);
    if (score > bestScore) {
      bestScore = score;
      bestX = xs[i];
    }
  }
  return bestX;
}

float Pilot::ShotValue(const Field& f, const std::vector<const FieldCube*>& byBottom, float x) const {
  // The lowest cube in the line of fire: worth most if it comes soon and can be shot in time.
  float shooting = 0;
  const float dps = std::max(f.dps, 0.1f);
  for (const FieldCube* c : byBottom) {
    if (c->pos.y <= f.ship.y || std::fabs(c->pos.x - x) >= c->half.x * 0.9f) continue;
    shooting += static_cast<float>(std::max(c->lifes, 0)) / dps;
    float a = std::min(ArrivalOrNever(f, *c), 100.f);
    // One that lands before it is shot down is not worth standing under: better to leave early
    // than to dodge at the last moment.
    return shooting < a ? 2.f + 10.f / (1.f + a) : 0.f;
  }
  return 0;
}

// The look-ahead: places across the field on a grid through x = 0, where the level data puts
// its columns and gaps (x = lo + kCell i, i < n), by steps of kStep ahead.
struct Pilot::Grid {
  float lo;
  int n;
  int reach;                    // places the ship can move in one step
  std::vector<uint8_t> freeAt;  // the ship's box would touch no cube there, if none were shot down
  std::vector<uint8_t> canAt;   // the ship can be there and stay clear as long as it can at best
  int last = 0;                 // steps the ship can stay clear at best

  explicit Grid(const Field& f) {
    lo = std::ceil(std::min(f.left, f.right) / kCell) * kCell;
    const float hi = std::max(lo, std::max(f.left, f.right));
    n = static_cast<int>(std::floor((hi - lo) / kCell + 1e-3f)) + 1;
    reach = std::max(1, static_cast<int>(kShipSpeed * kStep / kCell));
    freeAt.assign(static_cast<size_t>((kSteps + 1) * n), 1);
    auto yAt = [&](const FieldCube& c, int t) {
      const float time = kStep * static_cast<float>(t);
      float y = c.pos.y + c.vy * time;
      if (f.speedUpIn >= 0 && !c.boss && time > f.speedUpIn) y += 2 * c.vy * (time - f.speedUpIn);
      return y;
    };
    for (const FieldCube& c : f.cubes) {
      const float reachY = c.half.y + f.shipHalf.y + kClearance;
      // A cube's height only moves one way over the look-ahead (every rounding keeps the order),
      // so one that stays clear above or below the ship at its first and last step stays clear
      // at every step between: most of a wall, high above the ship, is skipped after two.
      if (std::isfinite(c.vy) && std::isfinite(c.pos.y)) {
        const float y0 = yAt(c, 0), yN = yAt(c, kSteps);
        if ((y0 - f.ship.y >= reachY && yN - f.ship.y >= reachY) || (f.ship.y - y0 >= reachY && f.ship.y - yN >= reachY))
          continue;
      }
      const float w = c.half.x + f.shipHalf.x + kClearance;
      const int a = std::max(0, static_cast<int>(std::ceil((c.pos.x - w - lo) / kCell)));
      const int b = std::min(n - 1, static_cast<int>(std::floor((c.pos.x + w - lo) / kCell)));
      for (int t = 0; t <= kSteps; ++t) {
        if (std::fabs(yAt(c, t) - f.ship.y) >= reachY) continue;
        for (int i = a; i <= b; ++i) Free(t, i) = 0;
      }
    }
    // One buffer for every step's row: this runs at every look.
    canAt.assign(static_cast<size_t>((kSteps + 1) * n), 0);
  }

  float X(int i) const { return lo + kCell * static_cast<float>(i); }
  int CellOf(float x) const { return std::clamp(static_cast<int>(std::lround((x - lo) / kCell)), 0, n - 1); }
  uint8_t& Free(int t, int i) { return freeAt[static_cast<size_t>(t * n + i)]; }
  uint8_t* Can(int t) { return canAt.data() + static_cast<size_t>(t) * static_cast<size_t>(n); }

  // Spreads `from` (cells of step t) by the ship's reach through the free cells of step t + 1.
  void Spread(const uint8_t* from, int t1, uint8_t* to) {
    std::fill(to, to + n, uint8_t{0});
    int d = 1 << 20;
    for (int i = 0; i < n; ++i) {
      if (!Free(t1, i)) { d = 1 << 20; continue; }
      d = from[static_cast<size_t>(i)] ? 0 : d + 1;
      if (d <= reach) to[static_cast<size_t>(i)] = 1;
    }
    d = 1 << 20;
    for (int i = n - 1; i >= 0; --i) {
      if (!Free(t1, i)) { d = 1 << 20; continue; }
      d = from[static_cast<size_t>(i)] ? 0 : d + 1;
      if (d <= reach) to[static_cast<size_t>(i)] = 1;
    }
  }

  // How long the ship can stay clear at best (the whole look-ahead, unless it is boxed in), and
  // at each step the cells from which it can stay clear that long.
  void MarkReachable(int shipCell) {
    Can(0)[shipCell] = 1;
    last = 0;
    for (int t = 0; t < kSteps; ++t) {
      Spread(Can(t), t + 1, Can(t + 1));
      const uint8_t* row = Can(t + 1);
      if (std::find(row, row + n, uint8_t{1}) == row + n) break;
      last = t + 1;
    }
    std::vector<uint8_t> back(static_cast<size_t>(n));
    for (int t = last - 1; t >= 0; --t) {
      Spread(Can(t + 1), t + 1, back.data());
      for (int i = 0; i < n; ++i) Can(t)[i] &= back[static_cast<size_t>(i)];
    }
  }

  // Whether the straight way between two cells is clear for the next moments.
  bool StraightClear(int from, int to) {
    bool straight = true;
    for (int i = std::min(from, to); i <= std::max(from, to) && straight; ++i)
      for (int t = 0; t <= std::min(2, kSteps); ++t) straight = straight && Free(t, i);
    return straight;
  }

  // The next cell on a way to `best` (reached at step bestT) that stays clear; best itself when
  // there is none or it is a step away.
  int FirstStep(int best, int bestT) {
    std::vector<uint8_t> way(static_cast<size_t>(n), 0), back(static_cast<size_t>(n));
    way[static_cast<size_t>(best)] = 1;
    for (int t = bestT - 1; t >= 1; --t) {
      Spread(way.data(), t + 1, back.data());
      for (int i = 0; i < n; ++i) way[static_cast<size_t>(i)] = back[static_cast<size_t>(i)] & Can(t)[i];
    }
    int next = -1;
    for (int i = 0; i < n; ++i)
      if (way[static_cast<size_t>(i)] && (next < 0 || std::abs(i - best) < std::abs(next - best))) next = i;
    return bestT <= 1 || next < 0 ? best : next;
  }
};

// Among the places the ship can reach soon and stay clear from, the best one to shoot from, and
// the step it is reached at; {-1, 0} when it is boxed in.
std::pair<int, int> Pilot::BestPlace(const Field& f, Grid& g, int shipCell) const {
  std::vector<const FieldCube*> order;
  for (const FieldCube& c : f.cubes) order.push_back(&c);
  SortByBottom(order);
  float bestScore = -std::numeric_limits<float>::infinity();
  int bestI = -1, bestT = 0;
  for (int i = 0; i < g.n; ++i) {
    // The ship must be able to get there and still be clear a little later, not merely now.
    int t = std::min(g.last, std::max(kAim, (std::abs(i - shipCell) + g.reach - 1) / g.reach));
    if (!g.Can(t)[i]) continue;
    float x = g.X(i);
    float score = ShotValue(f, order, x) - 0.05f * std::fabs(x - f.ship.x) - 0.02f * std::fabs(x);
    // Standing where a cube comes down that will not be shot away in time leaves only a dodge
    // at the last moment, which a pause or a slow finger turns into a loss.
    if (Slack(f, order, x) < kHoldSlack) score -= kHoldPenalty;
    if (score > bestScore) {
      bestScore = score;
      bestI = i;
      bestT = t;
    }
  }
  return {bestI, bestT};
}

float Pilot::ChooseX(const Field& f) const {
  Grid g(f);
  const int shipCell = g.CellOf(f.ship.x);
  g.MarkReachable(shipCell);
  const auto [bestI, bestT] = BestPlace(f, g, shipCell);
  if (bestI < 0) return ChooseByShooting(f);  // boxed in: shoot a way out
  // The ship follows a drag far faster than the look-ahead's pace: where the straight way there
  // is clear for the next moments, the finger goes there at once; otherwise it leads the ship one
  // step at a time along a way that stays clear, so the ship does not cut under a cube between.
  if (g.StraightClear(shipCell, bestI)) return g.X(bestI);
  return g.X(g.FirstStep(bestI, bestT));
}

}  // namespace app::sim
