// What the simulation's bot and the screenshots' autopilot may see of the running game: the
// ship, the cubes, the bullets just fired, the screens and their buttons. Read-only: they act
// through input, as a player does, so app/ needs nothing of the game folders.
//
// The view keeps the handles it has found; Search() looks up again the screens that are not
// known (after a reload they are gone), so a caller chooses how often it looks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class Cube;
class GradePanel;
class InGameUIController;
class MenuUIController;
class ShipMovement;

// A level is being played (not a panel, not the menu).
bool InPlay();
// The upgrade choice between stages is up.
bool UpgradeChoiceOpen();
// For a scripted moment: every cube of the boss is destroyed as the player's fire destroys it
// (burst, sound, the kill and its choice follow as in play). False when no boss is there.
bool DestroyBoss();
// The name of an upgrade kind 0..5 ("Damage", "SpawnRate", "FrontBullet", "SideBullet",
// "Bounce", "Turel").
std::string UpgradeKindName(int kind);
// The price of a permanent upgrade's next level from level `grade` (what the menu asks).
int PermanentUpgradePrice(int grade);

struct CubeSight {
  eng::Vec3 position;  // of its transform
  float width = 1;     // its world scale across
  eng::Vec2 centre, half{0.5f, 0.5f};  // its body's box (the position when it has none)
  int lifes = 0;       // as shown; 0 or less: on its way out
  bool boss = false;
  uint64_t id = 0;     // creation order
};

struct BulletSight {
  eng::Vec3 position;
  float horizontal = 0, vertical = 0;
  int damage = 0;
};

struct FieldCounts {
  int cubes = 0, bullets = 0;
  int64_t lifes = 0;
};

struct MenuSight {
  eng::Button *start = nullptr, *openUpgrades = nullptr, *closeUpgrades = nullptr;
  eng::Button *buyDamage = nullptr, *buySpeed = nullptr, *settings = nullptr;
  std::string damageLevel, speedLevel;  // the upgrade panel's texts
  bool shown = false;                   // the start button on an enabled canvas
};

struct ChoiceSight {
  bool shown = false;
  std::vector<eng::Button*> cards;
  std::array<int, 3> kinds{-1, -1, -1};  // each card's kind by its picture; -1 not known
  int picked = -1;                       // the card pressed, -1 before one is
  eng::Button* proceed = nullptr;        // the continue button
  bool proceedShown = false;
};

struct HudSight {
  bool won = false, lost = false;  // the end panels
  eng::Button *winMenu = nullptr, *loseMenu = nullptr;
  std::optional<float> progress;  // the stage's progress bar, 0..1
  bool bannerFight = false;       // the boss banner shows the fight
  float bannerTime = 0;           // ... for this long
};

class SceneView {
 public:
  explicit SceneView(eng::Engine& e) : e_(e) {}

  bool InGameScene() const;
  // Looks up the menu, the choice panel and the in-game screen where they are not known.
  // Returns whether the menu was among them.
  bool Search();
  // Each as last found; empty when not.
  std::optional<MenuSight> Menu() const;
  std::optional<ChoiceSight> Choice() const;
  std::optional<HudSight> Hud() const;

  // The ship's transform (looked up when not known), null when there is none.
  const eng::Transform* Ship();
  // The ship's box, when it has one.
  std::optional<eng::Rect> ShipBox();
  std::vector<CubeSight> Cubes() const;
  std::optional<eng::Vec3> BossPosition() const;
  // Calls `each` for the live bullets fired after the shot `after` (0: since the start),
  // newest first; returns the newest shot seen (`after` when none is newer).
  uint64_t BulletsSince(uint64_t after, const std::function<void(const BulletSight&)>& each) const;
  // Live cubes, bullets and the cubes' lifes (not those about to be destroyed).
  FieldCounts Count() const;

 private:
  eng::Engine& e_;
  eng::Ref<MenuUIController> menu_;
  eng::Ref<GradePanel> panel_;
  eng::Ref<InGameUIController> hud_;
  eng::Ref<ShipMovement> ship_;
  mutable std::vector<Cube*> cubes_;  // scratch, kept so a look allocates nothing for it
};

}  // namespace game
