#include "scenes/player_data.h"

#include <limits>

#include "scenes/data_reader.h"

namespace game {

namespace {
constexpr float kBig = std::numeric_limits<float>::max();

eng::Vec2 Pair(const DataReader& r, const eng::Json& obj, const std::string& name, float min, float max,
               const std::string& path = "") {
  const eng::Json& v = r.Array(obj, name, 2, path);
  std::string full = DataReader::Join(path, name);
  if (v.size() != 2 || !v[0].is_number() || !v[1].is_number()) r.Fail(full, "expected two numbers like [1, 2]");
  eng::Vec2 p{v[0].get<float>(), v[1].get<float>()};
  if (!(p.x >= min && p.x <= max && p.y >= min && p.y <= max))
    r.Fail(full, "numbers must be between " + std::to_string(min) + " and " + std::to_string(max));
  return p;
}

StarLayerData Stars(const DataReader& r, const eng::Json& stars, const std::string& name) {
  std::string path = "stars." + name;
  const eng::Json& o = r.Object(stars, name, "stars");
  StarLayerData s;
  s.count = r.IntIn(o, "count", 0, 10000, path);
  s.size = r.FloatIn(o, "size", 0.001f, 10.f, path);
  s.color = r.Color(o, "color", path);
  return s;
}
}  // namespace

PlayerData LoadPlayerData(const std::filesystem::path& dataDir) {
  PlayerData d;
  {
    DataReader r(dataDir / "player.json");
    const eng::Json& root = r.root();
    d.bulletSpeed = r.FloatIn(root, "bulletSpeed", 0.01f, 1000.f);
    d.firstFireInterval = r.FloatIn(root, "firstFireInterval", 0.001f, 60.f);
    d.baseDamage = r.FloatIn(root, "baseDamage", 0.f, 1e6f);
    d.frontStep = r.FloatIn(root, "frontStep", 0.f, 100.f);
    d.fanBaseAngle = r.FloatIn(root, "fanBaseAngle", 0.f, 180.f);
    d.turretBaseAngle = r.FloatIn(root, "turretBaseAngle", 0.f, 180.f);
    d.turretLag = r.FloatIn(root, "turretLag", 0.f, 1000.f);
    const eng::Json& points = r.Array(root, "turretPoints", 1);
    for (size_t i = 0; i < points.size(); ++i) {
      std::string field = "turretPoints[" + std::to_string(i) + "]";
      const eng::Json& p = points[i];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        r.Fail(field, "expected two numbers like [-1.2, -0.3]");
      d.turretPoints.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    const eng::Json& bullet = r.Object(root, "bullet");
    d.bulletSize = Pair(r, bullet, "size", 0.01f, 10.f, "bullet");
    d.bulletColor = r.Color(bullet, "color", "bullet");
    const eng::Json& turretBullet = r.Object(root, "turretBullet");
    d.turretBulletSize = Pair(r, turretBullet, "size", 0.01f, 10.f, "turretBullet");
    d.turretBulletColor = r.Color(turretBullet, "color", "turretBullet");
    const eng::Json& ship = r.Object(root, "ship");
    d.shipSize = Pair(r, ship, "size", 0.01f, 100.f, "ship");
    d.shipStartY = r.FloatIn(ship, "startY", -kBig, kBig, "ship");
    d.shipColor = r.Color(ship, "color", "ship");
    const eng::Json& turret = r.Object(root, "turret");
    d.turretSize = Pair(r, turret, "size", 0.01f, 100.f, "turret");
    d.turretColor = r.Color(turret, "color", "turret");
    const eng::Json& stars = r.Object(root, "stars");
    d.starField = Pair(r, stars, "field", 0.1f, 10000.f, "stars");
    d.frontStars = Stars(r, stars, "front");
    d.backStars = Stars(r, stars, "back");
  }
  {
    DataReader r(dataDir / "ui.json");
    const eng::Json& root = r.root();
    const eng::Json& upgrades = r.Array(root, "upgrades", 6);
    if (upgrades.size() != 6) r.Fail("upgrades", "needs exactly 6 entries (damage, fire rate, front, side, bounce, turret)");
    for (size_t i = 0; i < 6; ++i) {
      std::string path = "upgrades[" + std::to_string(i) + "]";
      d.upgradeSprites[i] = r.String(upgrades[i], "sprite", path);
      d.upgradeNames[i] = r.String(upgrades[i], "name", path);
      d.upgradeDescriptions[i] = r.String(upgrades[i], "description", path);
    }
    d.bonusMarkerCount = r.IntIn(root, "bonusMarkerCount", 1, 100);
    const eng::Json& panel = r.Object(root, "upgradePanel");
    d.upgradePanelClosePosition = Pair(r, panel, "closedPosition", -10000.f, 10000.f, "upgradePanel");
    d.upgradePanelOpenPosition = Pair(r, panel, "openPosition", -10000.f, 10000.f, "upgradePanel");
  }
  return d;
}

}  // namespace game
