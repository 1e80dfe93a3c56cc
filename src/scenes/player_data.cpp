/*
 * Fills one PlayerData from two JSON files, player.json first and then ui.json. A DataReader
 * opened on each file fetches the fields and checks numbers against the range given beside the
 * field name. The small helpers build pairs and star layers on top of it and pass along the
 * field's path, so that a failure can name the exact spot. The finished struct is returned by
 * value and keeps nothing of the readers.
 */
#include "scenes/player_data.h"

#include "scenes/data_reader.h"

namespace game {

namespace {
// Two numbers like [1, 2], each from `min` to `max`.
eng::Vec2 PairAt(const DataReader& r, const eng::Json& v, const std::string& full, float min, float max) {
  // The shape is checked before any element is used: the size test stands ahead of v[0] and v[1],
  // so a short array is never indexed. The range check then adds the element to the name, so a bad
  // second number of the third turret point is reported as turretPoints[2][1].
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    r.Fail(full, "expected two numbers like [1, 2]");
  return {r.CheckFloat(v[0], full + "[0]", min, max), r.CheckFloat(v[1], full + "[1]", min, max)};
}
eng::Vec2 Pair(const DataReader& r, const eng::Json& obj, const std::string& name, float min, float max,
               const std::string& path = "") {
  return PairAt(r, r.Field(obj, name, path), DataReader::Join(path, name), min, max);
}

StarLayerData Stars(const DataReader& r, const eng::Json& stars, const std::string& name) {
  std::string path = "stars." + name;
  const eng::Json& o = r.Object(stars, name, "stars");
  StarLayerData s;
  // A count of 0 is allowed and gives a layer without stars.
  s.count = r.IntIn(o, "count", 0, 10000, path);
  s.size = r.FloatIn(o, "size", 0.001f, 10.f, path);
  s.color = r.Color(o, "color", path);
  return s;
}
}  // namespace

PlayerData LoadPlayerData(const std::filesystem::path& dataDir) {
  PlayerData d;
  {
    // Each file has a block of its own, so the reader and the references taken through it go out
    // of scope together; only values stored in d remain.
    DataReader r(dataDir / "player.json");
    const eng::Json& root = r.root();
    // The lower bounds of speed and interval lie above zero, while damage, step, angles and lag
    // may be 0.
    d.bulletSpeed = r.FloatIn(root, "bulletSpeed", 0.1f, 200.f);
    d.firstFireInterval = r.FloatIn(root, "firstFireInterval", 0.02f, 60.f);
    d.baseDamage = r.FloatIn(root, "baseDamage", 0.f, 1e6f);
    d.frontStep = r.FloatIn(root, "frontStep", 0.f, 5.f);
    d.fanBaseAngle = r.FloatIn(root, "fanBaseAngle", 0.f, 180.f);
    d.turretBaseAngle = r.FloatIn(root, "turretBaseAngle", 0.f, 180.f);
    d.turretLag = r.FloatIn(root, "turretLag", 0.f, 100.f);
    // Turret points are offsets from the ship, in world units.
    const eng::Json& points = r.Array(root, "turretPoints", 1, "", 16);
    for (size_t i = 0; i < points.size(); ++i)
      d.turretPoints.push_back(PairAt(r, points[i], "turretPoints[" + std::to_string(i) + "]", -10.f, 10.f));
    const eng::Json& bullet = r.Object(root, "bullet");
    d.bulletSize = Pair(r, bullet, "size", 0.01f, 10.f, "bullet");
    d.bulletColor = r.Color(bullet, "color", "bullet");
    const eng::Json& turretBullet = r.Object(root, "turretBullet");
    d.turretBulletSize = Pair(r, turretBullet, "size", 0.01f, 10.f, "turretBullet");
    d.turretBulletColor = r.Color(turretBullet, "color", "turretBullet");
    const eng::Json& ship = r.Object(root, "ship");
    d.shipSize = Pair(r, ship, "size", 0.05f, 10.f, "ship");
    d.shipStartY = r.FloatIn(ship, "startY", -100.f, 100.f, "ship");
    d.shipColor = r.Color(ship, "color", "ship");
    const eng::Json& turret = r.Object(root, "turret");
    d.turretSize = Pair(r, turret, "size", 0.01f, 10.f, "turret");
    d.turretColor = r.Color(turret, "color", "turret");
    const eng::Json& stars = r.Object(root, "stars");
    d.starField = Pair(r, stars, "field", 0.1f, 1000.f, "stars");
    d.frontStars = Stars(r, stars, "front");
    d.backStars = Stars(r, stars, "back");
  }
  {
    DataReader r(dataDir / "ui.json");
    const eng::Json& root = r.root();
    // Damage, fire rate, front, side, bounce, turret.
    const eng::Json& upgrades = r.Array(root, "upgrades", 6, "", 6);
    // The index is the upgrade's kind, so the order of entries in the file matters: swapping two
    // entries swaps their pictures and texts between kinds. The target arrays have exactly six
    // places, which is why the loop has a fixed end.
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
