/*
 * Plays the game through mouse input alone, one step per frame. AfterFrame decides which screen is
 * showing and passes control to the handler for it: steering in play, button presses elsewhere. A
 * press takes two frames, down and then up, and a reaction pause follows before Ready allows the
 * next one. Steering reads the scene into a Field every few frames, lets a chooser turn it into an
 * x, and drags toward that x on each frame of play. Speeds and fire power are measured by
 * comparing successive looks, so the counters and maps kept between frames must advance together.
 */
#include "app/sim/bot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>


namespace app::sim {

namespace {

// Reads the number at the start of the text: "12" gives 12, while text that does not begin with a
// number, or one too large for an int, leaves 0. Callers raise that to 1 where a level is needed.
int TextNumber(const std::string& t) {
  int v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

}  // namespace

Bot::Bot(eng::Headless& h, bool steady, double fps) : Bot(h, steady ? BotStyle::Steady : BotStyle::Idle, fps) {}

// At 60 fps this gives a look every 3 frames and a reaction of 15 frames. A low frame rate still
// gives one look per frame, since framesPerLook_ is later a divisor and must not be 0. The card
// source gets a seed derived from the same number, so both sequences repeat with it.
Bot::Bot(eng::Headless& h, BotStyle style, double fps, uint64_t seed, const NoviceParams& novice)
    : h_(h), e_(h.engine()), view_(h.engine()), drag_(h), style_(style), steady_(style == BotStyle::Steady), fps_(fps),
      framesPerLook_(std::max(1, static_cast<int>(std::lround(fps / 20)))),
      reaction_(static_cast<uint64_t>(std::lround(fps * 0.25))), noviceParams_(novice), novice_(novice),
      random_(seed), cardRandom_(seed ^ 0x6361726473ull) {}

bool Bot::Ready() const { return !releaseNext_ && frame_ >= waitUntil_; }

bool Bot::OnTop(eng::Button* b) {
  if (!b || !b->interactable || !b->gameObject().activeInHierarchy()) return false;
  const auto* rt = b->gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return false;
  eng::Rect r = eng::UISystem::ScreenRect(*rt);
  // The button must have the same rectangle as at the previous check, so the first check of a
  // button fails and it can be pressed on the second at the earliest.
  auto it = lastRect_.find(b);
  bool still = it != lastRect_.end() && it->second.x == r.x && it->second.y == r.y && it->second.w == r.w &&
               it->second.h == r.h;
  lastRect_[b] = r;
  if (!still || r.w < 2 || r.h < 2) return false;  // still moving in, or not there yet
  eng::Component* hit = e_.ui().HitTest(e_, r.Center());
  // The hit may be on a child of the button, such as its label, so the walk goes up the parents
  // until it meets the button's own object.
  for (const eng::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &b->gameObject()) return true;
  return false;
}

void Bot::PressAt(eng::Button* b) {
  lastProgress_ = frame_;
  h_.MouseDown(eng::Headless::CentreOf(*b));
  releaseNext_ = true;
}

void Bot::LetGo() { drag_.LetGo(); }

// Play is tested first because it needs no lookup of panels. The choice comes before the end
// panels, so cards are answered first if both show. Menu, Choice and End rely on this order of
// tests: each dereferences the sight that was found present here.
Bot::Screen Bot::Look() {
  if (!view_.InGameScene()) return Screen::None;
  if (game::InPlay()) return Screen::Play;
  // The scene's screens are looked up again after a reload (and now and then until found).
  if (frame_ % 15 == 0 && view_.Search()) lastRect_.clear();
  if (auto c = view_.Choice(); c && c->shown) return Screen::Choice;
  if (auto h = view_.Hud(); h && (h->won || h->lost)) return Screen::End;
  if (auto m = view_.Menu(); m && m->shown) return Screen::Menu;
  return Screen::None;
}

// A pending release takes the whole frame, and nothing else is looked at. At 60 fps, a press on
// frame 100 is released on 101 and the next press can start on 116.
void Bot::AfterFrame() {
  ++frame_;
  if (releaseNext_) {
    h_.MouseUp();
    releaseNext_ = false;
    waitUntil_ = frame_ + reaction_;
    return;
  }
  Screen s = Look();
  WatchForDeadEnd(s);
  if (s != last_) {
    // A new screen also costs a reaction time; the max keeps a longer pause that is already
    // running.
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

// The first reason found is kept, and later calls return at once. Outside play, a press is the
// only thing that renews lastProgress_, so at 60 fps 3600 frames without one count as stuck. Cards
// together with an end panel are reported without waiting.
void Bot::WatchForDeadEnd(Screen s) {
  if (!stuck_.empty()) return;
  if (s == Screen::Play) lastProgress_ = frame_;
  if (s != Screen::Choice && s != Screen::End && s != Screen::None && s != Screen::Menu) return;
  auto choice = view_.Choice();
  auto hud = view_.Hud();
  auto menu = view_.Menu();
  const bool cards = choice && choice->shown, won = hud && hud->won, lost = hud && hud->lost;
  const bool both = cards && (won || lost);
  if (!both && frame_ - lastProgress_ < static_cast<uint64_t>(fps_ * 60)) return;
  std::string shown;
  auto add = [&](bool on, const char* name) {
    if (on) shown += (shown.empty() ? "" : ", ") + std::string(name);
  };
  add(cards, "upgrade choice");
  add(won, "win panel");
  add(lost, "lose panel");
  add(menu && menu->shown, "menu");
  if (shown.empty()) shown = "none";
  stuck_ = "frame " + std::to_string(e_.time().frameCount) + ": " +
           (both ? "the upgrade choice and an end panel are shown at once"
                 : "no button could be pressed for a minute outside play") +
           " (panels shown: " + shown + ")";
}

// The reset runs on each menu frame, even before Ready, so a level starts with fresh grades and no
// old looks whatever is pressed here.
void Bot::Menu() {
  const game::MenuSight m = *view_.Menu();
  // A level starts from the menu with no upgrades of its own, and with what the menu shows bought.
  grades_ = Grades{};
  grades_.damageLevel = std::max(1, TextNumber(m.damageLevel));
  grades_.speedLevel = std::max(1, TextNumber(m.speedLevel));
  looks_.clear();
  novice_.Reset();
  meaning_ = false;
  if (!Ready()) return;
  eng::Button* damage = m.buyDamage;
  eng::Button* speed = m.buySpeed;
  bool canDamage = damage && damage->interactable, canSpeed = speed && speed->interactable;
  const bool buys = style_ == BotStyle::Steady || (style_ == BotStyle::Novice && noviceParams_.buys);
  if (buys && (canDamage || canSpeed)) {
    // The lower level first (it is the cheaper), damage on a tie.
    bool takeDamage = canDamage && (!canSpeed || TextNumber(m.damageLevel) <=
                                                     TextNumber(m.speedLevel));
    eng::Button* buy = takeDamage ? damage : speed;
    // If the buy button is covered or still moving, the button that opens the upgrades is tried.
    // The return below keeps Start from being pressed while something can still be bought.
    if (OnTop(buy))
      PressAt(buy);
    else if (OnTop(m.openUpgrades))
      PressAt(m.openUpgrades);
    return;
  }
  if (OnTop(m.closeUpgrades)) {
    PressAt(m.closeUpgrades);
    return;
  }
  if (OnTop(m.start)) PressAt(m.start);
}

// Takes two presses: first a card, whose kind is remembered, then the continue button, which
// counts that kind into grades_.
void Bot::Choice() {
  if (!Ready()) return;
  const game::ChoiceSight p = *view_.Choice();
  if (p.proceedShown) {
    if (OnTop(p.proceed)) {
      PressAt(p.proceed);
      // The card pressed last is the one taken.
      if (chosenKind_ >= 0 && chosenKind_ < 6) ++grades_.taken[static_cast<size_t>(chosenKind_)];
      chosenKind_ = -1;
    }
    return;
  }
  // The idle style keeps this default and takes the first card.
  size_t pick = 0;
  const std::array<int, 3>& kinds = p.kinds;  // read off the cards' pictures
  if (steady_) pick = static_cast<size_t>(BestCard(kinds, grades_));
  if (style_ == BotStyle::Novice)
    pick = noviceParams_.randomCards ? static_cast<size_t>(cardRandom_.Next() % 3)
                                     : static_cast<size_t>(PreferredCard(kinds, noviceParams_.cards));
  if (pick < p.cards.size() && OnTop(p.cards[pick])) {
    PressAt(p.cards[pick]);
    chosenKind_ = kinds[pick];
  }
}

void Bot::End() {
  if (!Ready()) return;
  const game::HudSight hud = *view_.Hud();
  eng::Button* b = hud.won ? hud.winMenu : hud.loseMenu;
  if (OnTop(b)) PressAt(b);
}

float Bot::WatchFire(float seconds, float shipX) {
  // New bullets going straight up from the ship's line carry its fire into the cube above (the
  // turrets' bullets fly up other lines).
  double fired = 0;
  lastBulletOrder_ = view_.BulletsSince(lastBulletOrder_, [&](const game::BulletSight& b) {
    if (std::fabs(b.horizontal) < 0.2f && b.vertical > 0 && std::fabs(b.position.x - shipX) < 0.5f) fired += b.damage;
  });
  // Both sums fade by the same factor, e^-1 over two seconds, so their quotient stays a damage per
  // second that favours recent fire. Until half a second of weighted time has gathered, 2 is
  // returned instead.
  double keep = std::exp(-seconds / 2.0);
  firedDamage_ = firedDamage_ * keep + fired;
  firedTime_ = firedTime_ * keep + seconds;
  return firedTime_ > 0.5 ? static_cast<float>(firedDamage_ / firedTime_) : 2.f;
}

Field Bot::ReadField() {
  Field f;
  eng::Camera* cam = eng::Camera::main();
  const eng::Transform* ship = view_.Ship();
  if (!cam || !ship) return f;
  const float dt = e_.time().deltaTime > 0 ? e_.time().deltaTime : 1.f / 60.f;
  f.ship = ship->position().xy();
  if (auto r = view_.ShipBox()) {
    f.ship = r->Center();
    f.shipHalf = {r->w / 2, r->h / 2};
  }
  float l = cam->ViewportToWorldPoint({0, 0, 0}).x, r = cam->ViewportToWorldPoint({1, 0, 0}).x;
  float margin = r * 0.1f;
  f.left = l + margin;
  f.right = r - margin;
  f.dps = WatchFire(static_cast<float>(playFrame_ - lastLook_) * dt, f.ship.x);
  lastLook_ = playFrame_;

  std::map<uint64_t, std::pair<float, uint64_t>> seen;
  float measured = 0;
  for (const game::CubeSight& c : view_.Cubes()) {
    if (c.lifes <= 0) continue;  // already on its way out
    FieldCube fc;
    fc.pos = c.centre;
    fc.half = c.half;
    fc.lifes = c.lifes;
    fc.boss = c.boss;
    uint64_t id = c.id;
    // A cube seen for the first time has no earlier position, so it gets the last measured fall
    // speed.
    fc.vy = -fallSpeed_;
    if (auto it = lastCubeY_.find(id); it != lastCubeY_.end() && it->second.second < playFrame_) {
      // From y 6 to 5.85 over 3 play frames at 1/60 s is -0.15 / 0.05 = -3. Bosses get their own
      // speed but stay out of the shared fall speed.
      fc.vy = (fc.pos.y - it->second.first) / (static_cast<float>(playFrame_ - it->second.second) * dt);
      if (!c.boss) measured = std::max(measured, -fc.vy);
    }
    seen[id] = {fc.pos.y, playFrame_};
    f.cubes.push_back(fc);
  }
  if (measured > 0.1f) fallSpeed_ = measured;
  // The progress bar tells when the stage's boss wave comes; cubes then fall three times as fast.
  if (auto hud = view_.Hud(); hud && hud->progress) {
    float v = *hud->progress;
    float seconds = static_cast<float>(playFrame_ - sliderFrame_) * dt;
    if (seconds > 0 && v > sliderValue_ && v < 1) sliderRate_ = (v - sliderValue_) / seconds;
    // The bar falling by more than half means it started over, so the old rate no longer applies.
    if (v < sliderValue_ - 0.5f) sliderRate_ = 0;  // a new stage
    sliderValue_ = v;
    sliderFrame_ = playFrame_;
    constexpr float kBossAt = 8.f / 9.f;  // the ninth of a stage's nine wave ticks
    // With the bar at 0.5 and rising 0.02 a second, the boss wave is about 19 seconds off.
    if (sliderRate_ > 0 && v < kBossAt) f.speedUpIn = (kBossAt - v) / sliderRate_;
  }
  // Replacing the map, not adding to it, drops cubes that have gone.
  lastCubeY_ = std::move(seen);
  return f;
}

void Bot::Steer() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam || !view_.Ship()) return;
  // A drag that is not running forces a fresh look; between looks the last target is held.
  if (!drag_.dragging() || frame_ % static_cast<uint64_t>(framesPerLook_) == 0) {
    Field f = ReadField();
    targetX_ = pilot_.ChooseX(f);
  }
  Drag(targetX_);
}

// Looks are queued and acted on late: with a reaction of 0.3 s at 60 fps, a look counts 18 play
// frames after it was taken.
void Bot::SteerNovice() {
  eng::Camera* cam = eng::Camera::main();
  const eng::Transform* ship = view_.Ship();
  if (!cam || !ship) return;
  if (looks_.empty() || frame_ % static_cast<uint64_t>(framesPerLook_) == 0)
    looks_.push_back({playFrame_, ReadField(), cam->ViewportToWorldPoint({0, noviceParams_.look, 0}).y});
  // It acts on the newest look that is a reaction time old.
  const auto delay = static_cast<uint64_t>(std::lround(noviceParams_.reaction * fps_));
  while (looks_.size() > 1 && looks_[1].playFrame + delay <= playFrame_) looks_.pop_front();
  const Sight& seen = looks_.front();
  if (!meaning_) fingerX_ = meantX_ = aimX_ = ship->position().x;
  // Each look is decided on once; without the second test the aim error would be drawn anew on
  // every frame.
  if (seen.playFrame + delay <= playFrame_ && seen.playFrame != decidedOn_) {
    decidedOn_ = seen.playFrame;
    float want = novice_.ChooseX(seen.field, seen.top);
    if (!meaning_ || std::fabs(want - meantX_) > 0.4f) {
      // Each new move ends a little off the place meant; small corrections keep the hand's error.
      meantX_ = want;
      aimX_ = want + noviceParams_.aimError * static_cast<float>(random_.Normal());
    } else {
      // Meaning 1.0 but aiming at 1.2, a new wish of 1.3 moves the aim to 1.5, so the error of 0.2
      // stays.
      aimX_ += want - meantX_;
      meantX_ = want;
    }
    meaning_ = true;
  }
  const float step = noviceParams_.fingerSpeed / static_cast<float>(fps_);
  // The finger moves at most one step a frame: a speed of 6 at 60 fps allows 0.1.
  fingerX_ += std::clamp(aimX_ - fingerX_, -step, step);
  Drag(fingerX_);
}

void Bot::Drag(float x) {
  const eng::Transform* ship = view_.Ship();
  if (!ship) return;
  // A new drag of the novice starts from where the ship stands: the finger moves on from there.
  const bool novice = style_ == BotStyle::Novice;
  if (auto shipAtPress = drag_.Toward(x, *ship, novice); shipAtPress && novice) fingerX_ = *shipAtPress;
}

FieldCount Bot::Count() {
  game::FieldCounts n = view_.Count();
  return {n.cubes, n.bullets, n.lifes};
}

}  // namespace app::sim
