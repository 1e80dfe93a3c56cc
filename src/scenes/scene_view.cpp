/*
 * Lets code outside the scene observe the game through plain snapshots, with a few free functions
 * to query state, destroy the boss or listen to trace events. Search finds the panel, the HUD and
 * the menu and remembers them; Menu, Choice and Hud give nothing until their object has been
 * found. The ship is looked up on demand instead. Cubes and bullets are read from their
 * controllers' lists, and Cubes and Count share one scratch vector. Buttons in a snapshot are raw
 * pointers into the scene, so take a fresh snapshot rather than keeping one across a scene change.
 */
#include "scenes/scene_view.h"

#include <algorithm>
#include <cmath>

#include "core/game_state_controller.h"
#include "core/trace_json.h"
#include "enemies/boss.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "player/ship_movement.h"
#include "scenes/game_scene.h"
#include "scenes/trace_listener.h"
#include "ui/boss_fight_animation.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"
#include "ui/menu_ui_controller.h"
#include "ui/progress_bar.h"
#include "upgrades/grades_in_game.h"
#include "upgrades/price_calculation.h"
#include "weapons/bullet.h"
#include "weapons/bullet_controller.h"

namespace game {

namespace {
// An unset reference counts as hidden, so callers need no check of their own.
bool Shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
std::string TextOf(const eng::Ref<eng::UIText>& t) { return t ? t->text : std::string(); }
}  // namespace

bool InPlay() { return GameStateController::IsGame(); }
bool UpgradeChoiceOpen() { return GameStateController::IsShowUpgradePanel(); }

bool DestroyBoss() {
  EnemyController* enemies = EnemyController::Instance();
  if (!enemies || enemies->cubesInBoss().empty()) return false;
  // The loop walks a copy, so it stays valid even if AddCubeForDestroy changes the controller's
  // own list. The return value says that the boss list had entries, not how many of them were
  // still alive.
  for (const eng::Ref<Cube>& c : std::vector(enemies->cubesInBoss()))
    if (c.Alive()) enemies->AddCubeForDestroy(*c);
  return true;
}
std::string UpgradeKindName(int kind) { return GradeTypeName(kind); }

int PermanentUpgradePrice(int grade) { return PriceCalculation::GetMainUpgradePrice(grade); }

void SetTraceListener(std::function<void(const std::string& event, const eng::Json& fields)> listener) {
  // An empty listener clears the sink. Wrapping it instead would leave a sink that throws when the
  // first event calls an empty std::function.
  if (!listener) {
    trace::SetSink({});
    return;
  }
  trace::SetSink([listener = std::move(listener)](const std::string& event, const trace::Fields& fields) {
    listener(event, trace::ToJson(fields));
  });
}

bool SceneView::InGameScene() const { return e_.activeSceneIndex() == kGameSceneIndex; }

// Only references that are still empty are looked up, so repeated calls are cheap once everything
// is found. The result is true when the menu had to be looked for, whether or not it was found;
// test Menu() for its presence.
bool SceneView::Search() {
  if (!panel_) panel_ = e_.FindObjectOfType<GradePanel>();
  if (!hud_) hud_ = e_.FindObjectOfType<InGameUIController>();
  if (menu_) return false;
  menu_ = e_.FindObjectOfType<MenuUIController>();
  return true;
}

std::optional<MenuSight> SceneView::Menu() const {
  if (!menu_) return std::nullopt;
  const MenuUIController& m = *menu_;
  MenuSight s;
  s.start = m._startGameButton.get();
  s.openUpgrades = m._openUpgradesButton.get();
  s.closeUpgrades = m._closeUpgradesButton.get();
  s.buyDamage = m._upgradeDamageButton.get();
  s.buySpeed = m._upgradeSpeedButton.get();
  s.settings = m._settingsButton.get();
  s.damageLevel = TextOf(m._damageUpdaterLevelInUpgradeText);
  s.speedLevel = TextOf(m._speedUpdaterLevelInUpgradeText);
  if (s.start) {
    const auto* rt = s.start->gameObject().GetComponent<eng::RectTransform>();
    const eng::Canvas* c = rt ? rt->canvas() : nullptr;
    // Both conditions are needed: a button can be active in the hierarchy while its canvas is
    // disabled. Without a start button or a canvas the menu is not reported as shown.
    s.shown = c && c->enabled() && s.start->gameObject().activeInHierarchy();
  }
  return s;
}

std::optional<ChoiceSight> SceneView::Choice() const {
  if (!panel_) return std::nullopt;
  const GradePanel& p = *panel_;
  ChoiceSight s;
  s.shown = Shown(p._upgradePanel);
  for (const auto& b : p._gradeButtons) s.cards.push_back(b.get());
  // Bounded by both sizes, so a panel with fewer images than the snapshot has places leaves the
  // remaining kinds at their default.
  for (size_t i = 0; i < s.kinds.size() && i < p._gradeImages.size(); ++i) {
    if (!p._gradeImages[i]) continue;
    // The card's picture tells its kind, as it does a player.
    auto k = std::find(p._gradeSprites.begin(), p._gradeSprites.end(), p._gradeImages[i]->sprite);
    // The kind is the position of the card's picture in the panel's sprite list, so the third
    // sprite gives 2. If two kinds shared a picture, the lower number would be reported; a picture
    // not in the list leaves the default.
    if (k != p._gradeSprites.end()) s.kinds[i] = static_cast<int>(k - p._gradeSprites.begin());
  }
  s.picked = p.currentUpgradeIndex();
  s.proceed = p._continueButton.get();
  s.proceedShown = s.proceed && s.proceed->gameObject().activeInHierarchy();
  return s;
}

std::optional<HudSight> SceneView::Hud() const {
  if (!hud_) return std::nullopt;
  const InGameUIController& h = *hud_;
  HudSight s;
  s.won = Shown(h._winPanel);
  s.lost = Shown(h._losePanel);
  s.winMenu = h._mainMenuInWinButton.get();
  s.loseMenu = h._mainMenuInLoseButton.get();
  if (h._progressBar && h._progressBar->_progressSlider) s.progress = h._progressBar->_progressSlider->value;
  // The animator sits on the same object as the banner component. If either is missing, the banner
  // fields keep their defaults.
  if (const auto* banner = h._bossFightAnimation ? h._bossFightAnimation->GetComponent<eng::Animator>() : nullptr) {
    s.bannerFight = banner->GetBool(BossFightAnimation::FIGHT);
    s.bannerTime = banner->stateTime();
  }
  return s;
}

const eng::Transform* SceneView::Ship() {
  // The search runs only while no ship is held, so the usual call costs one test.
  if (!ship_) ship_ = e_.FindObjectOfType<ShipMovement>();
  return ship_ ? &ship_->transform() : nullptr;
}

std::optional<eng::Rect> SceneView::ShipBox() {
  // This call also fills ship_, which the next line dereferences, so it must stay first.
  if (!Ship()) return std::nullopt;
  const auto* box = ship_->gameObject().GetComponent<eng::BoxCollider>();
  if (!box) return std::nullopt;
  return box->WorldBounds();
}

namespace {
// The cubes the enemy controller keeps (the waves' and the boss's) that a walk of the scene would
// find: live and active, in creation order. Its two lists are the field's summary: reading them
// costs the cubes, not every object of the scene.
const std::vector<Cube*>& FieldCubes(std::vector<Cube*>& out) {
  // Clearing keeps the vector's capacity, so repeated calls seldom allocate. The returned
  // reference is to this same vector and is overwritten by the next call that uses it.
  out.clear();
  const EnemyController* enemies = EnemyController::Instance();
  if (!enemies) return out;
  for (const auto* list : {&enemies->cubes(), &enemies->cubesInBoss()})
    for (const eng::Ref<Cube>& c : *list)
      if (c && c->gameObject().activeInHierarchy()) out.push_back(c.get());
  auto older = [](const Cube* a, const Cube* b) { return a->gameObject().order() < b->gameObject().order(); };
  // Joining two lists can break creation order: wave cubes 5 and 9 followed by boss cube 7 must
  // become 5, 7, 9. The check first spares the sort when the order already holds.
  if (!std::is_sorted(out.begin(), out.end(), older)) std::sort(out.begin(), out.end(), older);
  return out;
}
}  // namespace

std::vector<CubeSight> SceneView::Cubes() const {
  std::vector<CubeSight> out;
  for (Cube* c : FieldCubes(cubes_)) {
    CubeSight s;
    s.position = c->transform().position();
    // A mirrored object has a negative scale, hence the absolute value.
    s.width = std::fabs(c->transform().lossyScale().x);
    s.centre = s.position.xy();
    // The collider gives the true centre and half extents: bounds 3 wide and 2 high give halves of
    // 1.5 and 1. Without one, the centre stays at the transform's position and the halves keep
    // their defaults.
    if (c->Body) {
      eng::Rect b = c->Body->WorldBounds();
      s.centre = b.Center();
      s.half = {b.w / 2, b.h / 2};
    }
    s.lifes = c->CurrentLifes;
    s.boss = c->IsBoss;
    s.id = c->gameObject().order();
    out.push_back(s);
  }
  return out;
}

std::optional<eng::Vec3> SceneView::BossPosition() const {
  // Unlike the cubes, the boss is found by a search of the scene's objects, so this costs more
  // than reading a controller's list.
  if (const Boss* boss = e_.FindObjectOfType<Boss>()) return boss->transform().position();
  return std::nullopt;
}

uint64_t SceneView::BulletsSince(uint64_t after, const std::function<void(const BulletSight&)>& each) const {
  // The gun lists its bullets in the order they were fired, so the new ones are at its end.
  const BulletController* gun = InGameScene() ? BulletController::Instance() : nullptr;
  if (!gun) return after;
  const auto bullets = gun->bullets();
  uint64_t newest = after;
  // Walking back from the end stops at the first bullet already seen. With serials 4, 5, 6, 7 and
  // after = 5, the callback gets 7 and then 6, and 7 is returned for use as the next call's after.
  // This relies on serials rising along the list.
  for (size_t i = bullets.size(); i-- > 0;) {
    const Bullet* b = bullets[i];
    if (!b) continue;
    if (b->Serial <= after) break;
    newest = std::max(newest, b->Serial);
    // An inactive bullet is not reported, but its serial has already raised newest, so it will not
    // be offered later either.
    if (b->gameObject().activeInHierarchy()) each({b->Position(), b->Horizontal, b->Vertical, b->Damage});
  }
  return newest;
}

FieldCounts SceneView::Count() const {
  // From the controllers' lists, not a walk; what is about to be destroyed no longer counts.
  FieldCounts n;
  for (const Cube* c : FieldCubes(cubes_)) {
    // Cubes() has no such test, so its list can be longer than this count while cubes are waiting
    // to be destroyed.
    if (c->gameObject().IsDestroyRequested()) continue;
    ++n.cubes;
    // Negative lives count as 0, so that an overkilled cube does not lower the total: 5, -2 and 3
    // give 8, not 6.
    n.lifes += std::max(c->CurrentLifes, 0);
  }
  if (const BulletController* gun = BulletController::Instance()) n.bullets = static_cast<int>(gun->flyingCount());
  return n;
}

}  // namespace game
