// The level designer's values for the ship, its weapons, the upgrades and the interface,
// read once at start-up from data/player.json and data/ui.json and checked.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

struct StarLayerData {
  int count = 0;
  float size = 0;   // world units
  eng::Color color;
  float z = 0;      // draw order below the ship
};

struct PlayerData {
  // Weapons.
  float bulletSpeed = 0;        // world units per second
  float firstFireInterval = 0;  // seconds until the first volley of a level
  float baseDamage = 0;         // until the permanent level replaces it at the start of play
  float frontStep = 0;          // world units between front bullets
  float fanBaseAngle = 0;       // degrees
  float turretBaseAngle = 0;    // degrees
  float turretLag = 0;          // per second
  std::vector<eng::Vec2> turretPoints;  // fire points relative to the ship
  eng::Vec2 bulletSize;         // collider and picture of a ship bullet
  eng::Vec2 turretBulletSize;
  eng::Color bulletColor;
  eng::Color turretBulletColor;

  // Ship.
  eng::Vec2 shipSize;           // picture and collider
  float shipStartY = 0;         // until the camera places it
  eng::Color shipColor;
  eng::Color turretColor;
  eng::Vec2 turretSize;

  // Star backdrop.
  StarLayerData frontStars;
  StarLayerData backStars;
  eng::Vec2 starField;          // width and height the stars are scattered over

  // Upgrades, by kind (damage, fire rate, front, side, bounce, turret).
  std::array<std::string, 6> upgradeSprites;
  std::array<std::string, 6> upgradeNames;
  std::array<std::string, 6> upgradeDescriptions;

  // Interface.
  int bonusMarkerCount = 0;
  eng::Vec3 upgradePanelClosePosition;  // canvas units, local
  eng::Vec3 upgradePanelOpenPosition;
  // Unscaled seconds a panel waits after a boss kill or the level's end, so the burst, the boom
  // and the shake are seen first. Not level data: the runtime sets it (0 without a watcher).
  float panelEntranceWait = 1.f;
};

// Throws DataError naming the file and the field.
PlayerData LoadPlayerData(const std::filesystem::path& dataDir);

}  // namespace game
