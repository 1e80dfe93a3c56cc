#include "app/sim/bot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "player/ship_movement.h"
#include "scenes/game_scene.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"
#include "ui/progress_bar.h"
#include "ui/menu_ui_controller.h"
#include "weapons/bullet.h"

namespace app::sim {

namespace {

bool Shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }

int TextNumber(const eng::Ref<eng::UIText>& t) {
  int v = 0;
  if (t) std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
  return v;
}

}  // namespace

Bot::Bot(eng::Headless& h, bool steady, double fps) : Bot(h, steady ? BotStyle::Steady : BotStyle::Idle, fps) {}

Bot::Bot(eng::Headless& h, BotStyle style, double fps, uint64_t seed, const NoviceParams& novice)
    : h_(h), e_(h.engine()), drag_(h), style_(style), steady_(style == BotStyle::Steady), fps_(fps),
      framesPerLook_(std::max(1, static_cast<int>(std::lround(fps / 20)))),
      reaction_(static_cast<uint64_t>(std::lround(fps * 0.25))), noviceParams_(novice), novice_(novice),
      random_(seed) {}

bool Bot::Ready() const { return !releaseNext_ && frame_ >= waitUntil_; }

bool Bot::OnTop(eng::Button* b) {
  if (!b || !b->interactable || !b->gameObject().activeInHierarchy()) return false;
  const auto* rt = b->gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return false;
  eng::Rect r = eng::UISystem::ScreenRect(*rt);
  auto it = lastRect_.find(b);
  bool still = it != lastRect_.end() && it->second.x == r.x && it->second.y == r.y && it->second.w == r.w &&
               it->second.h == r.h;
  lastRect_[b] = r;
  if (!still || r.w < 2 || r.h < 2) return false;  // still moving in, or not there yet
  eng::Component* hit = e_.ui().HitTest(e_, r.Center());
  for (const eng::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &b->gameObject()) return true;
  return false;
}

void Bot::PressAt(eng::Button* b) {
  h_.MouseDown(eng::Headless::CentreOf(*b));
  releaseNext_ = true;
}

void Bot::LetGo() { drag_.LetGo(); }

Bot::Screen Bot::Look() {
  if (e_.activeSceneIndex() != game::kGameSceneIndex) return Screen::None;
  if (game::GameStateController::IsGame()) return Screen::Play;
  // The scene's controllers are looked up again after a reload (and now and then until found).
  bool search = frame_ % 15 == 0;
  if (!panel_ && search) panel_ = e_.FindObjectOfType<game::GradePanel>();
  if (!hud_ && search) hud_ = e_.FindObjectOfType<game::InGameUIController>();
  if (!menu_ && search) {
    menu_ = e_.FindObjectOfType<game::MenuUIController>();
    lastRect_.clear();
  }
  if (panel_ && Shown(panel_->_upgradePanel)) return Screen::Choice;
  if (hud_ && (Shown(hud_->_winPanel) || Shown(hud_->_losePanel))) return Screen::End;
  if (menu_ && menu_->_startGameButton) {
    const auto* rt = menu_->_startGameButton->gameObject().GetComponent<eng::RectTransform>();
    const eng::Canvas* c = rt ? rt->canvas() : nullptr;
    if (c && c->enabled && menu_->_startGameButton->gameObject().activeInHierarchy()) return Screen::Menu;
  }
  return Screen::None;
}

void Bot::AfterFrame() {
  ++frame_;
  if (releaseNext_) {
    h_.MouseUp();
    releaseNext_ = false;
    waitUntil_ = frame_ + reaction_;
    return;
  }
  Screen s = Look();
  if (s != last_) {
    waitUntil_ = std::max(waitUntil_, frame_ + reaction_);
    last_ = s;
  }
  switch (s) {
    case Screen::Play:
      ++playFrame_;
      if (steady_) Steer();
      if (style_ == BotStyle::Novice) SteerNovice();
      break;
    case Screen::Menu:
      LetGo();
      Menu();
      break;
    case Screen::Choice:
      LetGo();
      Choice();
      break;
    case Screen::End:
      LetGo();
      End();
      break;
    case Screen::None:
      LetGo();
      break;
  }
}

void Bot::Menu() {
  game::MenuUIController& m = *menu_;
  // A level starts from the menu with no upgrades of its own, and with what the menu shows bought.
  grades_ = Grades{};
  grades_.damageLevel = std::max(1, TextNumber(m._damageUpdaterLevelInUpgradeText));
  grades_.speedLevel = std::max(1, TextNumber(m._speedUpdaterLevelInUpgradeText));
  looks_.clear();
  novice_.Reset();
  meaning_ = false;
  if (!Ready()) return;
  eng::Button* damage = m._upgradeDamageButton.get();
  eng::Button* speed = m._upgradeSpeedButton.get();
  bool canDamage = damage && damage->interactable, canSpeed = speed && speed->interactable;
  if (style_ != BotStyle::Idle && (canDamage || canSpeed)) {
    // The lower level first (it is the cheaper), damage on a tie.
    bool takeDamage = canDamage && (!canSpeed || TextNumber(m._damageUpdaterLevelInUpgradeText) <=
                                                     TextNumber(m._speedUpdaterLevelInUpgradeText));
    eng::Button* buy = takeDamage ? damage : speed;
    if (OnTop(buy))
      PressAt(buy);
    else if (OnTop(m._openUpgradesButton.get()))
      PressAt(m._openUpgradesButton.get());
    return;
  }
  if (OnTop(m._closeUpgradesButton.get())) {
    PressAt(m._closeUpgradesButton.get());
    return;
  }
  if (OnTop(m._startGameButton.get())) PressAt(m._startGameButton.get());
}

void Bot::Choice() {
  if (!Ready()) return;
  game::GradePanel& p = *panel_;
  if (p._continueButton && p._continueButton->gameObject().activeInHierarchy()) {
    if (OnTop(p._continueButton.get())) {
      PressAt(p._continueButton.get());
      // The card pressed last is the one taken.
      if (chosenKind_ >= 0 && chosenKind_ < 6) ++grades_.taken[static_cast<size_t>(chosenKind_)];
      chosenKind_ = -1;
    }
    return;
  }
  size_t pick = 0;
  std::array<int, 3> kinds{-1, -1, -1};
  for (size_t i = 0; i < kinds.size() && i < p._gradeImages.size(); ++i) {
    if (!p._gradeImages[i]) continue;
    // Read the card's picture as a player would: which kind's icon is it?
    auto k = std::find(p._gradeSprites.begin(), p._gradeSprites.end(), p._gradeImages[i]->sprite);
    if (k != p._gradeSprites.end()) kinds[i] = static_cast<int>(k - p._gradeSprites.begin());
  }
  if (steady_) pick = static_cast<size_t>(BestCard(kinds, grades_));
  if (style_ == BotStyle::Novice) pick = static_cast<size_t>(PreferredCard(kinds, noviceParams_.cards));
  if (pick < p._gradeButtons.size() && OnTop(p._gradeButtons[pick].get())) {
    PressAt(p._gradeButtons[pick].get());
    chosenKind_ = kinds[pick];
  }
}

void Bot::End() {
  if (!Ready()) return;
  eng::Button* b = Shown(hud_->_winPanel) ? hud_->_mainMenuInWinButton.get() : hud_->_mainMenuInLoseButton.get();
  if (OnTop(b)) PressAt(b);
}

float Bot::WatchFire(float seconds, float shipX) {
  // New bullets going straight up from the ship's line carry its fire into the cube above (the
  // turrets' bullets fly up other lines). The scene keeps its objects in creation order, so the
  // new ones are at its end.
  double fired = 0;
  const auto& objects = e_.objects();
  uint64_t newest = lastBulletOrder_;
  for (auto it = objects.rbegin(); it != objects.rend() && (*it)->order() > lastBulletOrder_; ++it) {
    newest = std::max(newest, (*it)->order());
    if (!(*it)->activeInHierarchy()) continue;
    auto* b = (*it)->GetComponent<game::Bullet>();
    if (b && std::fabs(b->Horizontal) < 0.2f && b->Vertical > 0 &&
        std::fabs(b->transform().position().x - shipX) < 0.5f)
      fired += b->Damage;
  }
  lastBulletOrder_ = newest;
  double keep = std::exp(-seconds / 2.0);
  firedDamage_ = firedDamage_ * keep + fired;
  firedTime_ = firedTime_ * keep + seconds;
  return firedTime_ > 0.5 ? static_cast<float>(firedDamage_ / firedTime_) : 2.f;
}

Field Bot::ReadField() {
  Field f;
  eng::Camera* cam = eng::Camera::main();
  if (!ship_) ship_ = e_.FindObjectOfType<game::ShipMovement>();
  if (!cam || !ship_) return f;
  const float dt = e_.time().deltaTime > 0 ? e_.time().deltaTime : 1.f / 60.f;
  f.ship = ship_->transform().position().xy();
  if (const auto* box = ship_->gameObject().GetComponent<eng::BoxCollider>()) {
    eng::Rect r = box->WorldBounds();
    f.ship = r.Center();
    f.shipHalf = {r.w / 2, r.h / 2};
  }
  float l = cam->ViewportToWorldPoint({0, 0, 0}).x, r = cam->ViewportToWorldPoint({1, 0, 0}).x;
  float margin = r * 0.1f;
  f.left = l + margin;
  f.right = r - margin;
  f.dps = WatchFire(static_cast<float>(playFrame_ - lastLook_) * dt, f.ship.x);
  lastLook_ = playFrame_;

  std::map<uint64_t, std::pair<float, uint64_t>> seen;
  float measured = 0;
  for (game::Cube* c : e_.FindObjectsOfType<game::Cube>()) {
    if (c->CurrentLifes <= 0) continue;  // already on its way out
    FieldCube fc;
    fc.pos = c->transform().position().xy();
    fc.half = {0.5f, 0.5f};
    if (c->Body) {
      eng::Rect b = c->Body->WorldBounds();
      fc.pos = b.Center();
      fc.half = {b.w / 2, b.h / 2};
    }
    fc.lifes = c->CurrentLifes;
    fc.boss = c->IsBoss;
    uint64_t id = c->gameObject().order();
    fc.vy = -fallSpeed_;
    if (auto it = lastCubeY_.find(id); it != lastCubeY_.end() && it->second.second < playFrame_) {
      fc.vy = (fc.pos.y - it->second.first) / (static_cast<float>(playFrame_ - it->second.second) * dt);
      if (!c->IsBoss) measured = std::max(measured, -fc.vy);
    }
    seen[id] = {fc.pos.y, playFrame_};
    f.cubes.push_back(fc);
  }
  if (measured > 0.1f) fallSpeed_ = measured;
  // The progress bar tells when the stage's boss wave comes; cubes then fall three times as fast.
  if (hud_ && hud_->_progressBar && hud_->_progressBar->_progressSlider) {
    float v = hud_->_progressBar->_progressSlider->value;
    float seconds = static_cast<float>(playFrame_ - sliderFrame_) * dt;
    if (seconds > 0 && v > sliderValue_ && v < 1) sliderRate_ = (v - sliderValue_) / seconds;
    if (v < sliderValue_ - 0.5f) sliderRate_ = 0;  // a new stage
    sliderValue_ = v;
    sliderFrame_ = playFrame_;
    constexpr float kBossAt = 8.f / 9.f;  // the ninth of a stage's nine wave ticks
    if (sliderRate_ > 0 && v < kBossAt) f.speedUpIn = (kBossAt - v) / sliderRate_;
  }
  lastCubeY_ = std::move(seen);
  return f;
}

void Bot::Steer() {
  eng::Camera* cam = eng::Camera::main();
  if (!ship_) ship_ = e_.FindObjectOfType<game::ShipMovement>();
  if (!cam || !ship_) return;
  if (!drag_.dragging() || frame_ % static_cast<uint64_t>(framesPerLook_) == 0) {
    Field f = ReadField();
    targetX_ = pilot_.ChooseX(f);
  }
  Drag(targetX_);
}

void Bot::SteerNovice() {
  eng::Camera* cam = eng::Camera::main();
  if (!ship_) ship_ = e_.FindObjectOfType<game::ShipMovement>();
  if (!cam || !ship_) return;
  if (looks_.empty() || frame_ % static_cast<uint64_t>(framesPerLook_) == 0)
    looks_.push_back({playFrame_, ReadField(), cam->ViewportToWorldPoint({0, noviceParams_.look, 0}).y});
  // It acts on the newest look that is a reaction time old.
  const auto delay = static_cast<uint64_t>(std::lround(noviceParams_.reaction * fps_));
  while (looks_.size() > 1 && looks_[1].playFrame + delay <= playFrame_) looks_.pop_front();
  const Sight& seen = looks_.front();
  if (!meaning_) fingerX_ = meantX_ = aimX_ = ship_->transform().position().x;
  if (seen.playFrame + delay <= playFrame_ && seen.playFrame != decidedOn_) {
    decidedOn_ = seen.playFrame;
    float want = novice_.ChooseX(seen.field, seen.top);
    if (!meaning_ || std::fabs(want - meantX_) > 0.4f) {
      // Each new move ends a little off the place meant; small corrections keep the hand's error.
      meantX_ = want;
      aimX_ = want + noviceParams_.aimError * static_cast<float>(random_.Normal());
    } else {
      aimX_ += want - meantX_;
      meantX_ = want;
    }
    meaning_ = true;
  }
  const float step = noviceParams_.fingerSpeed / static_cast<float>(fps_);
  fingerX_ += std::clamp(aimX_ - fingerX_, -step, step);
  Drag(fingerX_);
}

void Bot::Drag(float x) {
  if (!ship_) return;
  // A new drag of the novice starts from where the ship stands: the finger moves on from there.
  const bool novice = style_ == BotStyle::Novice;
  if (auto shipAtPress = drag_.Toward(x, ship_->transform(), novice); shipAtPress && novice) fingerX_ = *shipAtPress;
}

FieldCount Bot::Count() {
  // One walk over the scene for both kinds.
  FieldCount n;
  for (const auto& o : e_.objects()) {
    if (o->IsDestroyRequested() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* cube = dynamic_cast<const game::Cube*>(c.get())) {
        ++n.cubes;
        n.lifes += std::max(cube->CurrentLifes, 0);
      } else if (dynamic_cast<const game::Bullet*>(c.get())) {
        ++n.bullets;
      }
    }
  }
  return n;
}

}  // namespace app::sim
