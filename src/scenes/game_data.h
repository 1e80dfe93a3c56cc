// The level designer's values, read once from data/ and checked: level flow, enemies, boss,
// camera, walls, and (from the player files) ship, weapons, upgrades and interface.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "core/bonus_position_data.h"
#include "enemies/enemy_pattern_data.h"
#include "platform/math.h"
#include "platform/render.h"
#include "scenes/player_data.h"

namespace game {

struct DeathParticleData {
  int count = 12;
  float lifetime = 0.5f;
  float speed = 3.f;
  float size = 0.18f;
  float drag = 3.f;
};

struct BossData {
  float speed = 3.f;
  std::vector<EnemyData> cubes;  // cube places in cube sizes from the boss's centre
};

struct GameData;

// Levels from..to of the level curve and the data they play.
struct LevelSegment {
  int from = 1, to = 1;
  std::shared_ptr<GameData> data;
};

struct GameData {
  std::filesystem::path dataDir;

  // The level curve: the levels that play other values than these, in ascending order and
  // apart. Empty when level.json has no curve.
  std::vector<LevelSegment> curve;
  // What level `level` plays: its curve segment's data, or these.
  const GameData& ForLevel(int level) const;

  // Level flow.
  float wavePeriod = 2.f;
  int waveTotal = 28;
  int bossWaveDelay = 4;
  std::vector<BonusPositionData> bonusPositions;  // one entry per stage, at least three

  // Enemies.
  float enemySpeed = 2.4f;
  float cubeSize = 1.f;
  float cubeFill = 0.92f;  // drawn and hit size of a cube, as a share of the slot spacing
  eng::Gradient gradient;
  DeathParticleData deathParticle;
  EnemyPatternData easyPatterns;
  EnemyPatternData normalPatterns;
  EnemyPatternData bossPatterns;
  BossData boss;

  // Camera.
  float cameraDuration = 0.8f;
  float easySize = 9.f;
  float normalSize = 10.f;
  float bossSize = 12.f;
  float cameraStartSize = 9.f;  // the size in the scene before the first change

  // Walls.
  float killWallThickness = 7.f;
  float bounceWallThickness = 0.5f;
  float wallLength = 200.f;
  eng::Color bounceWallColor = eng::Color::Hex(0x36D1DC);

  PlayerData player;
};

// Reads dataDir/level.json and the files it names, with every level of its curve; throws
// DataError naming the file and the field (and, for the curve, the levels and entries).
GameData LoadGameData(const std::filesystem::path& dataDir);

}  // namespace game
