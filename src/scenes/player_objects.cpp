/*
 * Creates the player's side of the game scene from the loaded values: two star layers, the swipe
 * input, the ship with its turrets, and the gun. Objects that others refer to come first, so the
 * star layers and turret transforms exist before the ship's movement components are given
 * references to them. The gun is a separate object carrying both bullet patterns and the
 * controller. Bullets are not created here; the patterns receive templates that dress a new object
 * when one is needed.
 */
#include "scenes/player_objects.h"

#include <cstdint>

#include "player/ship_movement.h"
#include "player/stars_movement.h"
#include "player/swipe_detection.h"
#include "player/turel_movement.h"
#include "scenes/game_data.h"
#include "scenes/layers.h"
#include "weapons/bullet.h"
#include "weapons/bullet_controller.h"
#include "weapons/bullet_spawn.h"
#include "weapons/turel_bullet_spawn.h"

namespace game {

namespace {
// Star places come from their own small generator so that the game's random draws do not
// depend on how many stars the designer asked for.
struct StarRandom {
  // The whole generator is this one number, so a given seed yields the same stars on each run. The
  // multiplication wraps modulo 2^32, which is well defined for unsigned values.
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives 0 up
    // to 16777215/16777216, so the result never reaches 1.
    return static_cast<float>(state >> 8) / 16777216.f;
  }
};

eng::Transform& BuildStarLayer(eng::Engine& engine, const char* name, const StarLayerData& layer, eng::Vec2 field,
                               uint32_t seed, int sortingOrder) {
  eng::GameObject& obj = engine.CreateObject(name);
  StarRandom rnd{seed};
  for (int i = 0; i < layer.count; ++i) {
    eng::GameObject& star = engine.CreateObject("Star", &obj.transform());
    // Subtracting 0.5 centres the field on the parent: with a width of 20, x runs from -10 to just
    // under 10. Braces evaluate left to right, so x always takes the draw before y; reordering the
    // draws would move the stars.
    star.transform().localPosition = {(rnd.Next() - 0.5f) * field.x, (rnd.Next() - 0.5f) * field.y, 0};
    auto& sr = star.AddComponent<eng::SpriteRenderer>();
    sr.shape = "star";
    sr.color = layer.color;
    // The third draw per star varies its size from about 0.6 to 1.4 times the layer's size.
    float s = layer.size * (0.6f + 0.8f * rnd.Next());
    sr.size = {s, s};
    sr.sortingOrder = sortingOrder;
  }
  return obj.transform();
}

eng::Template BulletTemplate(const char* name, const char* shape, eng::Vec2 size, eng::Color color) {
  // The lambda copies its captures because it runs after this function has returned. For name and
  // shape only the pointers are copied, so callers must pass strings that live as long as the
  // template, such as literals.
  return [=](eng::GameObject& g) {
    g.name = name;
    g.SetLayer(layers::Bullet);
    auto& sr = g.AddComponent<eng::SpriteRenderer>();
    sr.shape = shape;
    sr.color = color;
    sr.size = size;
    sr.sortingOrder = 1;
    g.AddComponent<eng::BoxCollider>().SetSize(size);
    g.AddComponent<Bullet>();
  };
}
}  // namespace

void BuildPlayerObjects(eng::Engine& engine, const GameData& data) {
  const PlayerData& p = data.player;

  // The seeds differ so that the two layers do not repeat the same pattern. The sorting orders -20
  // and -19 keep both below the bullets at 1 and the ship and turrets at 3.
  eng::Transform& backStars = BuildStarLayer(engine, "BackStars", p.backStars, p.starField, 0x5EED1u, -20);
  eng::Transform& frontStars = BuildStarLayer(engine, "FrontStars", p.frontStars, p.starField, 0x5EED2u, -19);

  eng::GameObject& input = engine.CreateObject("SwipeDetection");
  input.AddComponent<SwipeDetection>();

  eng::GameObject& ship = engine.CreateObject("Ship");
  ship.SetLayer(layers::Ship);
  ship.transform().localPosition = {0, p.shipStartY, 0};
  auto& shipSprite = ship.AddComponent<eng::SpriteRenderer>();
  shipSprite.shape = "ship";
  shipSprite.color = p.shipColor;
  shipSprite.size = p.shipSize;
  shipSprite.sortingOrder = 3;
  ship.AddComponent<eng::BoxCollider>().SetSize(p.shipSize);

  // The turret group starts under the ship; the first grade announcement detaches it.
  eng::GameObject& turels = engine.CreateObject("Turels", &ship.transform());
  std::vector<eng::Ref<eng::Transform>> firePoints;
  for (size_t i = 0; i < p.turretPoints.size(); ++i) {
    eng::GameObject& t = engine.CreateObject("Turel " + std::to_string(i), &turels.transform());
    t.transform().localPosition = {p.turretPoints[i].x, p.turretPoints[i].y, 0};
    auto& sr = t.AddComponent<eng::SpriteRenderer>();
    sr.shape = "turret";
    sr.color = p.turretColor;
    sr.size = p.turretSize;
    sr.sortingOrder = 3;
    // References are gathered in the order of turretPoints, so a turret's index in the data is
    // also its index in the movement component.
    firePoints.push_back(&t.transform());
  }

  // Fields are assigned after AddComponent has returned, so code that runs inside that call still
  // sees their defaults.
  auto& stars = ship.AddComponent<StarsMovement>();
  stars._frontStars = &frontStars;
  stars._backStars = &backStars;
  auto& turelMovement = ship.AddComponent<TurelMovement>();
  turelMovement._lerpSpeed = p.turretLag;
  turelMovement._turelParent = &turels.transform();
  turelMovement._turelTransforms = firePoints;
  ship.AddComponent<ShipMovement>();

  eng::GameObject& gun = engine.CreateObject("BulletController");
  auto& spawn = gun.AddComponent<BulletSpawn>();
  spawn._baseAngle = p.fanBaseAngle;
  spawn._baseStep = p.frontStep;
  // The same base damage goes to both patterns and to the controller below; keep the three in
  // step.
  spawn._baseDamage = p.baseDamage;
  spawn._bulletPref = BulletTemplate("Bullet", "bullet", p.bulletSize, p.bulletColor);
  auto& turelSpawn = gun.AddComponent<TurelBulletSpawn>();
  turelSpawn._baseAngle = p.turretBaseAngle;
  turelSpawn._baseDamage = p.baseDamage;
  turelSpawn._turelBulletPref = BulletTemplate("TurelBullet", "turret_bullet", p.turretBulletSize, p.turretBulletColor);
  auto& controller = gun.AddComponent<BulletController>();
  // This value is a time in seconds, not a number of shots per second: a larger one means a longer
  // wait.
  controller._baseSpawnRate = p.firstFireInterval;
  controller._baseDamage = p.baseDamage;
  controller._bulletSpeed = p.bulletSpeed;
}

}  // namespace game
