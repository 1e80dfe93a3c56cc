#include "app/sim/novice.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "app/decimal.h"
#include "scenes/scene_view.h"

namespace app::sim {

namespace {

std::optional<float> Number(const std::string& s) { return app::ParseDecimal<float>(s); }

std::string Shown(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Seconds until the cube's bottom reaches the ship's top, at the speed it was seen to fall.
float Arrival(const Field& f, const FieldCube& c) {
  float gap = (c.pos.y - c.half.y) - (f.ship.y + f.shipHalf.y);
  if (gap <= 0) return 0;
  return gap / std::max(-c.vy, 0.1f);
}

// A card policy: "random", the six kinds in order, or (with `oneKind`) a single kind that goes
// first, the others following in the default order.
std::string SetCards(NoviceParams& p, const std::string& value, bool oneKind) {
  if (value == "random") {
    p.randomCards = true;
    return "";
  }
  std::array<int, 6> order{};
  size_t n = 0, start = 0;
  std::array<bool, 6> seen{};
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    std::string word = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int kind = -1;
    for (int k = 0; k < 6; ++k)
      if (word == game::UpgradeKindName(k)) kind = k;
    if (kind < 0 || seen[static_cast<size_t>(kind)] || n >= order.size())
      return "needs the six kinds Damage, SpawnRate, FrontBullet, SideBullet, Bounce, Turel, each once, "
             "comma-separated, or random; '" + word + "' is " + (kind < 0 ? "not one" : "there twice");
    seen[static_cast<size_t>(kind)] = true;
    order[n++] = kind;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (oneKind && n == 1) {
    for (int k : NoviceParams{}.cards)
      if (k != order[0]) order[n++] = k;
  }
  if (n != order.size()) return "needs all six kinds, not '" + value + "'";
  p.cards = order;
  p.randomCards = false;
  return "";
}

}  // namespace

std::string NoviceParams::Help() {
  return "reaction (seconds, 0 to 2), finger_speed (world units per second, 0.5 to 100), aim_error (world units, "
         "0 to 5), look (share of the view's height, 0.25 to 1), dodge (seconds, 0 to 5), cards (the six kinds "
         "Damage, SpawnRate, FrontBullet, SideBullet, Bounce, Turel in order of preference, comma-separated, or random), buy (yes or no)";
}

std::string NoviceParams::Set(const std::string& name, const std::string& value) {
  struct Range {
    const char* name;
    float* field;
    float lo, hi;
    const char* range;
  };
  const Range ranges[] = {{"reaction", &reaction, 0.f, 2.f, "0 to 2"},
                          {"finger_speed", &fingerSpeed, 0.5f, 100.f, "0.5 to 100"},
                          {"aim_error", &aimError, 0.f, 5.f, "0 to 5"},
                          {"look", &look, 0.25f, 1.f, "0.25 to 1"},
                          {"dodge", &dodge, 0.f, 5.f, "0 to 5"}};
  for (const Range& r : ranges) {
    if (name != r.name) continue;
    auto v = Number(value);
    if (!v || *v < r.lo || *v > r.hi)
      return "--bot-param " + name + " needs a number from " + r.range + ", not '" + value + "'";
    *r.field = *v;
    return "";
  }
  if (name == "cards") {
    std::string err = SetCards(*this, value, false);
    return err.empty() ? "" : "--bot-param cards " + err;
  }
  if (name == "buy") {
    if (value != "yes" && value != "no") return "--bot-param buy is yes or no, not '" + value + "'";
    buys = value == "yes";
    return "";
  }
  return "--bot-param: the novice bot has no parameter '" + name + "' (it has " + Help() + ")";
}

std::string NovicePopulation::Set(const std::string& name, const std::string& value) {
  if (name == "cards") {
    std::vector<std::string> list;
    size_t start = 0;
    while (start <= value.size()) {
      size_t slash = value.find('/', start);
      std::string one = value.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      NoviceParams check;
      if (std::string err = SetCards(check, one, true); !err.empty()) return "--range cards: each policy " + err;
      list.push_back(one);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    policies = list;
    return "";
  }
  struct Named {
    const char* name;
    Range* range;
    float lo, hi;
  };
  const Named named[] = {{"reaction", &reaction, 0.f, 2.f}, {"aim_error", &aimError, 0.f, 5.f}, {"look", &look, 0.25f, 1.f}};
  for (const Named& r : named) {
    if (name != r.name) continue;
    auto colon = value.find(':');
    auto lo = Number(value.substr(0, colon));
    auto hi = colon == std::string::npos ? lo : Number(value.substr(colon + 1));
    if (!lo || !hi || *lo > *hi || *lo < r.lo || *hi > r.hi)
      return "--range " + name + " needs LO:HI (or one value), from " + Shown(r.lo) + " to " + Shown(r.hi) +
             ", LO not above HI, not '" + value + "'";
    *r.range = {*lo, *hi};
    return "";
  }
  return "--range ranges reaction, aim_error, look (LO:HI) and cards (policies split by /), not '" + name + "'";
}

std::string NovicePopulation::Text() const {
  auto range = [](const char* n, Range r) { return std::string(n) + " " + Shown(r.lo) + ":" + Shown(r.hi); };
  std::string cards;
  for (const std::string& p : policies) cards += (cards.empty() ? "" : "/") + p;
  return "novices drawn from " + range("reaction", reaction) + ", " + range("aim_error", aimError) + ", " +
         range("look", look) + ", cards " + cards;
}

NoviceParams NovicePopulation::Draw(uint64_t seed, NoviceParams base, const std::set<std::string>& pinned,
                                    std::string& policy) const {
  // A stream of its own: the same seed draws the same person whatever else the run does.
  BotRandom r(seed ^ 0x706f70756c617465ull);
  auto draw = [&](const char* name, Range range, float& field) {
    float u = static_cast<float>(r.Uniform());
    if (!pinned.count(name)) field = range.lo + (range.hi - range.lo) * u;
  };
  draw("reaction", reaction, base.reaction);
  draw("aim_error", aimError, base.aimError);
  draw("look", look, base.look);
  size_t pick = policies.empty() ? 0 : static_cast<size_t>(r.Next() % policies.size());
  if (pinned.count("cards") || policies.empty()) {
    policy = "as given";
  } else {
    policy = policies[pick];
    SetCards(base, policy, true);
  }
  return base;
}

float NoviceChooser::ChooseX(const Field& f, float lookTop) {
  const float lo = std::min(f.left, f.right), hi = std::max(f.left, f.right);
  std::vector<const FieldCube*> sight;
  for (const FieldCube& c : f.cubes)
    if (c.lifes > 0 && c.pos.y > f.ship.y && c.pos.y - c.half.y < lookTop) sight.push_back(&c);
  // The lowest cube in sight within `reach` of x (beyond its own half width).
  auto lowest = [&](float x, float reach) -> const FieldCube* {
    const FieldCube* best = nullptr;
    for (const FieldCube* c : sight)
      if (std::fabs(c->pos.x - x) < c->half.x + reach && (!best || c->pos.y - c->half.y < best->pos.y - best->half.y))
        best = c;
    return best;
  };
  auto landing = [&](float x) { return lowest(x, f.shipHalf.x); };  // would come down on the ship at x
  auto aimed = [&](float x) { return lowest(x, 0.f); };             // in the line of fire from x
  auto soon = [&](const FieldCube* c, float seconds) { return c && Arrival(f, *c) < seconds; };

  // The stretch the ship can move along without passing under another cube about to land.
  const FieldCube* over = landing(f.ship.x);
  constexpr float kStep = 0.25f;
  float from = f.ship.x, to = f.ship.x;
  while (from - kStep >= lo) {
    const FieldCube* c = landing(from - kStep);
    if (c != over && soon(c, p_.dodge)) break;
    from -= kStep;
  }
  while (to + kStep <= hi) {
    const FieldCube* c = landing(to + kStep);
    if (c != over && soon(c, p_.dodge)) break;
    to += kStep;
  }

  // Late dodge: the cube over the ship is about to land; go for the nearest place in that
  // stretch where nothing lands soon.
  dodging_ = false;
  if (soon(over, p_.dodge)) {
    std::optional<float> safe;
    for (float x = from; x <= to + 1e-3f; x += kStep)
      if (!soon(landing(x), 2 * p_.dodge) && (!safe || std::fabs(x - f.ship.x) < std::fabs(*safe - f.ship.x))) safe = x;
    if (safe) {
      dodging_ = hasLane_ = true;
      lane_ = *safe;
      return lane_;
    }
  }

  // The lane whose nearest cube shows the fewest lifes (an empty lane shows none), leaving out
  // lanes whose cube is already too low to go under. Lanes are half a cube apart, on the grid
  // the patterns use.
  auto lifesIn = [&](float x) { const FieldCube* c = landing(x); return c ? c->lifes : 0; };
  int bestLifes = INT_MAX;
  float bestX = f.ship.x;
  const float ref = hasLane_ ? lane_ : f.ship.x;
  for (float x = std::ceil(from * 2) / 2; x <= to + 1e-3f; x += 0.5f) {
    if (soon(landing(x), p_.dodge)) continue;
    int l = lifesIn(x);
    if (l < bestLifes || (l == bestLifes && std::fabs(x - ref) < std::fabs(bestX - ref))) {
      bestLifes = l;
      bestX = x;
    }
  }
  if (bestLifes == INT_MAX) return hasLane_ ? std::clamp(lane_, from, to) : f.ship.x;  // nowhere better: stay
  // A person keeps to the lane chosen while it is still as good as any.
  if (hasLane_ && lane_ >= from && lane_ <= to && !soon(landing(lane_), p_.dodge) && lifesIn(lane_) == bestLifes)
    return lane_;
  // In a lane with a cube, under the cube, to shoot it.
  if (const FieldCube* c = landing(bestX); c && !aimed(bestX)) bestX = std::clamp(c->pos.x, from, to);
  hasLane_ = true;
  lane_ = bestX;
  return lane_;
}

int PreferredCard(const std::array<int, 3>& kinds, const std::array<int, 6>& preference) {
  for (int kind : preference)
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == kind) return static_cast<int>(i);
  return 0;
}

uint64_t BotRandom::Next() {
  // splitmix64
  uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double BotRandom::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double BotRandom::Normal() {
  // Four uniforms: mean 2, variance 1/3.
  double s = Uniform() + Uniform() + Uniform() + Uniform();
  return (s - 2.0) * std::sqrt(3.0);
}

}  // namespace app::sim
