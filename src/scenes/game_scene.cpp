/*
 * Builds the start-up scene and the game scene by creating named objects and adding components to
 * them in a fixed order. Tuning values flow one way, from GameData into component fields, and
 * nothing is written back. Cubes, bosses and death particles are not created here: the
 * Make...Template functions return callables that fill an object later, and the enemy controller's
 * components receive them. The walls are real objects from the start, collected in lists on one
 * BorderPosition.
 */
#include "scenes/game_scene.h"

#include "core/camera_controller.h"
#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "core/score.h"
#include "enemies/boss.h"
#include "enemies/boss_spawn.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "enemies/enemy_lifes_in_level.h"
#include "enemies/enemy_spawn.h"
#include "persistence/save_manager.h"
#include "persistence/settings.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "playfield/border_position.h"
#include "playfield/wall_behaviours.h"
#include "scenes/game_data.h"
#include "scenes/feedback.h"
#include "scenes/game_sounds.h"
#include "scenes/layers.h"
#include "scenes/player_objects.h"
#include "scenes/ui_objects.h"
#include "startup/analytics.h"
#include "startup/scene_loader.h"

namespace game {

namespace {

eng::Camera& MakeMainCamera(eng::Engine& engine, float size) {
  eng::GameObject& obj = engine.CreateObject("Main Camera");
  auto& cam = obj.AddComponent<eng::Camera>();
  cam.orthographicSize = size;
  return cam;
}

// Fills `obj` as one cube: picture, collider, label and the Cube itself.
void FillCube(eng::GameObject& obj, float side, float labelSize) {
  obj.name = "Cube";
  obj.SetLayer(layers::Cube);
  auto& sprite = obj.AddComponent<eng::SpriteRenderer>();
  // The name must match one registered in RegisterLook. The boss template replaces it after this
  // function has run.
  sprite.shape = "cube";
  sprite.size = {side, side};
  auto& body = obj.AddComponent<eng::BoxCollider>();
  body.SetSize({side, side});
  auto& text = obj.AddComponent<eng::TextMesh>();
  text.fontSize = labelSize;
  text.maxWidth = side * 0.94f;
  auto& cube = obj.AddComponent<Cube>();
  // The cube gets the addresses of its sibling components, so these must stay on the object for as
  // long as the cube uses them.
  cube.Sprite = &sprite;
  cube.Body = &body;
  cube.Transform = &obj.transform();
  cube.Text = &text;
}

// Length lies along the wall's own x axis and thickness along y, before rotation. With length 40,
// thickness 2 and rotation 90 the wall covers 2 across and 40 up. The collider is given no size of
// its own, so the scale is what sets its extent.
eng::Transform& MakeWall(eng::Engine& engine, eng::Transform& parent, const std::string& name, int layer,
                         float length, float thickness, float rotation) {
  eng::GameObject& obj = engine.CreateObject(name, &parent);
  obj.SetLayer(layer);
  obj.transform().localScale = {length, thickness, 1};
  obj.transform().localRotation = rotation;
  obj.AddComponent<eng::BoxCollider>();
  return obj.transform();
}

}  // namespace

// Each group pairs a wall with the collision component that gives it its behaviour, then adds it
// to its own list. List order follows the name arrays (right, left, top, bottom), so code that
// picks a wall by index depends on that order.
void BuildWalls(eng::Engine& engine, const GameData& data) {
  eng::GameObject& root = engine.CreateObject("Borders");
  // Inactive while it is filled, so that BorderPosition wakes with its walls in place also
  // outside a scene load.
  root.SetActive(false);
  auto& borders = root.AddComponent<BorderPosition>();
  const float L = data.wallLength, K = data.killWallThickness, B = data.bounceWallThickness;
  const char* sides[4] = {"Right", "Left", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    // Kill walls are turned by the placement itself.
    auto& t = MakeWall(engine, root.transform(), std::string("KillWall") + sides[i], layers::Wall, L, K, 0);
    t.gameObject().AddComponent<CollisionDetectionForBulletWall>();
    borders._killBorders.emplace_back(&t);
  }
  {
    auto& t = MakeWall(engine, root.transform(), "EnemyKillWall", layers::Wall, L, K, 0);
    t.gameObject().AddComponent<CollisionDetectionForCubeWall>();
    borders._killEnemyBorders.emplace_back(&t);
  }
  for (int i = 0; i < 4; ++i) {
    // Indices 0 and 1 are the right and left walls, turned upright by 90 degrees; 2 and 3 stay
    // level.
    auto& t = MakeWall(engine, root.transform(), std::string("BounceWall") + sides[i], layers::Wall, L, B, i < 2 ? 90.f : 0.f);
    t.gameObject().AddComponent<CollisionDetectionForBounceWall>();
    auto& glow = t.gameObject().AddComponent<eng::SpriteRenderer>();
    glow.shape = "glow_line";
    glow.color = data.bounceWallColor;
    glow.sortingOrder = 5;
    // Shown only once the bounce upgrade is taken.
    t.gameObject().SetActive(false);
    // The hidden wall is listed too, so BorderPosition can still reach it.
    borders._bounceBorders.emplace_back(&t);
  }
  const char* bossSides[4] = {"Right", "Left", "Upper", "Lower"};
  for (int i = 0; i < 4; ++i) {
    // On their own layer, which layers::Configure bars from bullets, the ship, other walls and
    // itself, while leaving contacts with cubes on.
    auto& t = MakeWall(engine, root.transform(), std::string("BossWall") + bossSides[i], layers::BossWall, L, B, i < 2 ? 90.f : 0.f);
    t.gameObject().AddComponent<CollisionDetectionForBossBounceWall>();
    borders._bounceBossBorders.emplace_back(&t);
  }
  root.SetActive(true);
}

namespace {

// The controller and the spawners share one object.
void BuildEnemyController(eng::Engine& engine, const GameData& data) {
  eng::GameObject& obj = engine.CreateObject("EnemyController");
  auto& controller = obj.AddComponent<EnemyController>();
  controller._enemySpeed = data.enemySpeed;
  controller._gradient = data.gradient;
  controller._enemyDeathParticle = MakeDeathParticleTemplate(data);
  auto& spawn = obj.AddComponent<EnemySpawn>();
  spawn._easyEnemyPatterns = data.easyPatterns;
  spawn._normalEnemyPatterns = data.normalPatterns;
  spawn._bossEnemyPatterns = data.bossPatterns;
  spawn._cubPref = MakeCubeTemplate(data);
  spawn._cubeSize = data.cubeSize;
  spawn._bosses = {MakeBossTemplate(data)};
  obj.AddComponent<EnemyLifesInLevel>();
  auto& bossSpawn = obj.AddComponent<BossSpawn>();
  // Copied from the spawner's list, so this must come after that list is filled; both then hold
  // the same boss templates.
  bossSpawn._bosses = spawn._bosses;
}

}  // namespace

// The sizes are worked out now and captured by value, so the template does not depend on `data`
// staying alive. With cubeSize 2 and cubeFill 0.9, the side is 1.8, the label 1.44 and its widest
// text 1.692.
eng::Template MakeCubeTemplate(const GameData& data) {
  const float side = data.cubeSize * data.cubeFill;
  // The label's em size: digits are about 0.73 em tall, so they stand about 55% of the side,
  // big enough to read on a small phone.
  const float label = data.cubeSize * 0.72f;
  return [side, label](eng::GameObject& obj) { FillCube(obj, side, label); };
}

eng::Template MakeDeathParticleTemplate(const GameData& data) {
  // A copy, because the template may run after `data` is gone.
  const DeathParticleData p = data.deathParticle;
  return [p](eng::GameObject& obj) {
    obj.name = "DeathParticle";
    AddBurst(obj, p.count, p.lifetime, p.speed, p.size, p.drag);
  };
}

// The root carries only the Boss component; its cubes become children each time the template runs.
// A boss with no cubes in its data gives a bare root.
eng::Template MakeBossTemplate(const GameData& data) {
  const BossData boss = data.boss;
  const float size = data.cubeSize;
  const float side = data.cubeSize * data.cubeFill;
  const float label = data.cubeSize * 0.58f;
  return [boss, size, side, label](eng::GameObject& root) {
    root.name = "Boss";
    root.AddComponent<Boss>()._speed = boss.speed;
    for (const EnemyData& e : boss.cubes) {
      eng::GameObject& obj = root.engine().CreateObject("BossCube", &root.transform());
      // Cells are spaced by the full cubeSize while cubes are drawn at `side`, which leaves gaps
      // when cubeFill is below 1. With cubeSize 1.5, cell (2, -1) lands at (3, -1.5).
      obj.transform().localPosition = {e.X * size, e.Y * size, 0};
      FillCube(obj, side, label);
      // FillCube must come first: it adds the Cube and the sprite fetched here.
      auto* cube = obj.GetComponent<Cube>();
      cube->IsBoss = true;
      cube->baseColor = e.BaseColor;
      obj.GetComponent<eng::SpriteRenderer>()->shape = "boss_core";
    }
  };
}

// Needs no GameData: the camera size is fixed and no collision layers are set.
void BuildStartupScene(eng::Engine& engine) {
  MakeMainCamera(engine, 10);
  engine.CreateObject("SceneLoader").AddComponent<SceneLoader>();
  engine.CreateObject("Analytics").AddComponent<Analytics>();
}

void BuildGameScene(eng::Engine& engine, const GameData& data) {
  // Done before any collider exists, so the excluded pairs hold from the first contact.
  layers::Configure(engine.physics());
  MakeMainCamera(engine, data.cameraStartSize);
  engine.CreateObject("GameStateController").AddComponent<GameStateController>();
  engine.CreateObject("SaveManager").AddComponent<SaveManager>();
  engine.CreateObject("SettingsManager").AddComponent<SettingsManager>();
  engine.CreateObject("Score").AddComponent<Score>();
  {
    auto& cam = engine.CreateObject("CameraController").AddComponent<CameraController>();
    cam._duration = data.cameraDuration;
    cam._easySize = data.easySize;
    cam._normalSize = data.normalSize;
    cam._bossSize = data.bossSize;
  }
  BuildWalls(engine, data);
  BuildEnemyController(engine, data);
  // Ship, turrets, stars, bullet controller; in-game canvas (its progress bar must start
  // before the level flow places the first markers).
  BuildPlayerObjects(engine, data);
  BuildInGameUi(engine, data);
  {
    // Comes after the walls, enemy controller, player objects and in-game canvas, so their start
    // steps run before the level flow's.
    auto& level = engine.CreateObject("LevelStateController").AddComponent<LevelStateController>();
    level._bossWaveSpawnDelay = data.bossWaveDelay;
    level._waveSpawnRate = data.wavePeriod;
    level._allWaveCount = data.waveTotal;
    level._bonusPositions = data.bonusPositions;
  }
  // Menu canvas, upgrades, canvas switching and debug aids.
  BuildMenuUi(engine, data);
  BuildUpgradeObjects(engine, data);
  // GameSounds subscribes in its Awake, so an event raised during the creation step of an earlier
  // object would go unheard.
  engine.CreateObject("GameSounds").AddComponent<GameSounds>();
  engine.CreateObject("Feedback").AddComponent<Feedback>();
}

}  // namespace game
